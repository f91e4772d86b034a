#pragma once

#include <QString>

class ActionContext;
struct TargetDevice;

// The Projectivy Launcher's accessibility service: enable or disable it in
// the device's secure settings and report whether Android lists it, fetch
// the launcher's newest APK and offer to install it, or open its releases
// page.
class LauncherService
{
public:
    explicit LauncherService(ActionContext& context);

    void run();

private:
    // The id of the choice, or -1 when the dialog was cancelled.
    int askChoice(const QString& warning);
    void setServiceEnabled(const TargetDevice& device, bool enable);
    void downloadApk(const QString& folder);

    ActionContext& m_context;
};
