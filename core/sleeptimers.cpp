/*
 * Gives the Android settings table, key and two values for the sleep-timer and screensaver
 * actions; releases above 10 use another table and key.
 */
#include "core/sleeptimers.h"

TimerSetting sleepTimerSetting(int androidRelease)
{
    if (androidRelease > 10)
        return {QStringLiteral("global"), QStringLiteral("stay_on_while_plugged_in"), QStringLiteral("0"),
                QStringLiteral("1")};
    return {QStringLiteral("secure"), QStringLiteral("sleep_timeout"), QStringLiteral("1200000"), QStringLiteral("0")};
}

TimerSetting screensaverSetting()
{
    return {QStringLiteral("system"), QStringLiteral("screen_off_timeout"), QStringLiteral("300000"),
            QStringLiteral("2147460000")};
}
