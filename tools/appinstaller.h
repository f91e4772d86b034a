#pragma once

class ActionContext;

// Install APK and Uninstall APK on the selected device.
class AppInstaller
{
public:
    explicit AppInstaller(ActionContext& context);

    // APK files chosen on this computer, installed one after the other.
    void install();
    // A package picked from the device's list, removed (optionally keeping
    // its data).
    void uninstall();

private:
    ActionContext& m_context;
};
