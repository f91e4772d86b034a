#pragma once

#include "core/fixedtext.h"
#include "core/numberfield.h"

#include <QString>

// An Android setting that the timers dialog reads and writes, with the values
// of its "on" and "off" buttons.
struct TimerSetting {
    FixedText nameSpace; // for "settings get/put": system, secure or global
    FixedText key;
    QString onValue;
    QString offValue;
    NumberField field; // the dialog's field for it, and what the device takes there
};

// Android 10 and older keep the sleep timeout; 11 and later only have the
// "stay on while plugged in" switch, whose values run the other way.
TimerSetting sleepTimerSetting(int androidRelease);
TimerSetting screensaverSetting();

// What the timers dialog shows of a value the device read: the whole
// number, or nothing (for "null", or any text that is not a number: the
// field's mask would keep its digits and make another number of them).
QString timerValue(const QString& answer);
