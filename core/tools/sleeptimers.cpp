#include "core/tools/sleeptimers.h"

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
