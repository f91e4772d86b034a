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

    // Busybox in the device work folder: true when it is there, else it is
    // pushed and its applet links installed. A failed install is logged and
    // shown, and gives false; so does a device that did not answer, with
    // unreachableText() and nothing pushed.
    bool is_busybox(const TargetDevice& device);
    // Whether the device lists busybox in the work folder, answered either
    // way: adb's error or silence is Unreachable, no "not there". Nothing is
    // pushed or shown.
    DeviceCheck checkBusybox(const TargetDevice& device);
    void busybox_permissions(const TargetDevice& device);
    // Empties the work folder and installs busybox afresh; true only when
    // the device proved the push, chmod and --install. A failure is logged
    // and shown.
    bool reinstallBusybox(const TargetDevice& device);

    bool isScoped(const TargetDevice& device);
    QString battery(const TargetDevice& device);
    QString manufacturer(const TargetDevice& device);
    QString devicename(const TargetDevice& device);
    QString devicerelease(const TargetDevice& device);
    int getandroid(const TargetDevice& device);
    // getprop, proven: Done with the value in output (empty for a property
    // that is not set), else the reason why the device did not say.
    DeviceProof readProperty(const TargetDevice& device, FixedText property);
    // The Android release as getandroid() reads it, proven: *release is set
    // only when it is Done.
    DeviceProof readAndroidRelease(const TargetDevice& device, int* release);

    // adb install -r through the long-job display; a failure is shown.
    bool installAPK(const TargetDevice& device, const QString& filename);

private:
    QString getprop(const TargetDevice& device, FixedText property);
    bool pushBusybox(const TargetDevice& device);
    // Runs a proven step of the busybox install and logs its output; a step
    // not done is shown (unreachableText() when the device did not answer).
    bool busyboxStep(const AdbLine& line);

    ActionContext& m_context;
};
