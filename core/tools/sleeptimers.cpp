/*
 * Describes the two timer settings that the timers dialog reads and writes, and cleans up a value
 * read from the device. The sleep setting depends on the release it is given; timerValue keeps
 * only a whole number.
 */
#include "core/tools/sleeptimers.h"

#include "core/commandline.h"

#include <QRegularExpression>

TimerSetting sleepTimerSetting(int androidRelease)
{
    const QString name = QStringLiteral("Sleep");
    // The switch is a sum of power sources: 1 AC, 2 USB, 4 wireless, 8 dock.
    if (androidRelease > 10)
        return {"global", "stay_on_while_plugged_in", QStringLiteral("0"), QStringLiteral("1"),
                {name, 0, 15, QStringLiteral("0 lets the device sleep; 1 to 15 keep it awake while it charges")}};
    return {"secure", "sleep_timeout", QStringLiteral("1200000"), QStringLiteral("0"),
            {name, -1, androidIntMaximum, QStringLiteral("milliseconds; -1 never sleeps")}};
}

TimerSetting screensaverSetting()
{
    return {"system", "screen_off_timeout", QStringLiteral("300000"), QStringLiteral("2147460000"),
            {QStringLiteral("Screensaver"), 0, androidIntMaximum, QStringLiteral("milliseconds")}};
}

QString timerValue(const QString& answer)
{
    // The anchors reject "12 ms" or "null" whole, so that no digits are taken out of them.
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    const QString value = stripSpaces(answer);
    return number.match(value).hasMatch() ? value : QString();
}
