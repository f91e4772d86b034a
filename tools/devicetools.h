#pragma once

#include "core/deviceproof.h"

#include <QString>

class ActionContext;
struct TargetDevice;

// Screenshot, reboot, system information, the package name of an APK file
// and the remount of the system partition.
class DeviceTools
{
public:
    explicit DeviceTools(ActionContext& context);

    // How long a reboot command may take before adb is ended: "adb reboot"
    // often hangs until the device is gone.
    static constexpr int rebootWaitTimeout = 5000;
    void setRebootWait(int ms) { m_rebootWaitMs = ms; }

    void screenshot();
    void reboot();
    // Runs "adb reboot" for the device, ending it after the reboot wait.
    void rebootDevice(const TargetDevice& device);
    void systemInformation();
    void apkPackageName();

    // mode "ro" or "rw". Each step answers either way: a device that did not
    // answer is neither unrooted nor remounted.
    void mountSystem(const QString& mode);
    DeviceCheck checkSu(const TargetDevice& device);
    bool is_su(const TargetDevice& device);
    DeviceProof remount(const TargetDevice& device, const QString& mode);
    bool mount_system(const TargetDevice& device, const QString& mode);

private:
    ActionContext& m_context;
    int m_rebootWaitMs = rebootWaitTimeout;
};
