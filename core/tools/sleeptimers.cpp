#include "core/tools/sleeptimers.h"

#include "core/commandline.h"

#include <QRegularExpression>

TimerSetting sleepTimerSetting(int androidRelease)
{
    if (androidRelease > 10)
        return {"global", "stay_on_while_plugged_in", QStringLiteral("0"), QStringLiteral("1")};
    return {"secure", "sleep_timeout", QStringLiteral("1200000"), QStringLiteral("0")};
}

TimerSetting screensaverSetting()
{
    return {"system", "screen_off_timeout", QStringLiteral("300000"), QStringLiteral("2147460000")};
}

QString timerValue(const QString& answer)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    const QString value = stripSpaces(answer);
    return number.match(value).hasMatch() ? value : QString();
}
