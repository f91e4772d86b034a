#pragma once

#include <QString>

#include "core/deviceproof.h"

class ActionContext;
struct TargetDevice;
struct TimerSetting;

// Reads the device's sleep and screen-saver timeouts, lets the user change
// them in sleepDialog and writes them back.
class SleepTimers
{
public:
    explicit SleepTimers(ActionContext& context);

    void edit();

private:
    // The setting's value, proven (settings prints "null" for one not set).
    DeviceProof read(const TargetDevice& device, const TimerSetting& setting);
    // Puts value (a checked number) and reads it back: Done when the device
    // reads value afterwards; Failed, with the reason logged, when it reads
    // something else; Unreachable when it stopped answering.
    DeviceProof write(const TargetDevice& device, const TimerSetting& setting, const QString& value,
                      const QString& name);
    // Logs and shows why the timers were not read; the dialog does not open.
    void cannotRead(const DeviceProof& proof);

    ActionContext& m_context;
};
