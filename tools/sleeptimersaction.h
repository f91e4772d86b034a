#pragma once

#include <QString>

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
    QString read(const TargetDevice& device, const TimerSetting& setting);
    // Puts value and reads it back; false, with the reason logged, when there
    // is no value to put or the device reads something else afterwards.
    bool write(const TargetDevice& device, const TimerSetting& setting, const QString& value, const QString& name);

    ActionContext& m_context;
};
