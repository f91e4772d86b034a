/*
 * Holds the process-wide WebLimits that webLimits() returns and setWebLimits() replaces, and words
 * the time and size messages that name those limits.
 */
#include "core/net/weblimits.h"

namespace {

// Starts at the struct's default values; WebQuery and FileDownload read it in start(), so a change
// applies only to requests started afterwards.
WebLimits current;

QString seconds(int ms)
{
    // Whole seconds print without a fraction: 15000 gives "15 seconds" and 1500 gives "1.5
    // seconds".
    return QString::number(ms / 1000.0) + QStringLiteral(" seconds");
}

} // namespace

WebLimits webLimits()
{
    return current;
}

void setWebLimits(const WebLimits& limits)
{
    current = limits;
}

QString timedOutText(int ms)
{
    return QStringLiteral("The request timed out: no complete answer within ") + seconds(ms);
}

QString stalledText(int ms)
{
    return QStringLiteral("The download timed out: no data for ") + seconds(ms);
}

QString tooLargeText(qint64 maxBytes)
{
    return QStringLiteral("The reply is larger than %1 bytes").arg(maxBytes);
}
