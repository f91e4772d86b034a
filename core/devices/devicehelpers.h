#pragma once

#include "core/deviceproof.h"
#include "core/fixedtext.h"

#include <QString>
#include <QStringList>

class ActionContext;
struct TargetDevice;

// The checks and small queries that actions of every subsystem share, each
// on the device the action resolved at its start.
class DeviceHelpers
{
public:
    explicit DeviceHelpers(ActionContext& context);

    // Whether package occurs in the device's package list (a substring
    // search), answered either way: Unreachable when adb's error or silence came
    // back (the device is gone, offline or unauthorized), which is no
    // "not installed". A miss is logged as PACKAGE + " not found", no
    // answer as unreachableText().
    DeviceCheck checkPackage(const TargetDevice& device, const QString& package);
    // checkPackage's Yes.
    bool is_package(const TargetDevice& device, const QString& package);

    // Whether a process of package runs on the device, on every release
    // (core/devices/processlist.h says why one plain "ps" is not enough),
    // answered either way: a device that did not answer is not "stopped".
    DeviceCheck checkPackageRunning(const TargetDevice& device, const QString& package);
    bool isPackageRunning(const TargetDevice& device, const QString& package);

    // Busybox in the device work folder: true when it is there, else it is
    // pushed and its applet links installed. A failed push is logged and
    // shown, and gives false.
    bool is_busybox(const TargetDevice& device);
    // Whether the device lists busybox in the work folder; nothing is pushed.
    bool hasBusybox(const TargetDevice& device);
    void busybox_permissions(const TargetDevice& device);
    // Empties the work folder and installs busybox afresh.
    bool reinstallBusybox(const TargetDevice& device);

    bool isScoped(const TargetDevice& device);
    QString battery(const TargetDevice& device);
    QString manufacturer(const TargetDevice& device);
    QString devicename(const TargetDevice& device);
    QString devicerelease(const TargetDevice& device);
    QString architecture(const TargetDevice& device);
    int getandroid(const TargetDevice& device);

    // adb install -r through the long-job display; a failure is shown.
    bool installAPK(const TargetDevice& device, const QString& filename);

private:
    QString getprop(const TargetDevice& device, FixedText property);
    bool pushBusybox(const TargetDevice& device);

    ActionContext& m_context;
};
