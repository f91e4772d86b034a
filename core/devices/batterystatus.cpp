/*
 * Turns the text of "dumpsys battery" into a short battery line by scanning its "key: value" lines
 * for presence, level and status, with status codes mapped to words.
 */
#include "core/devices/batterystatus.h"

#include <QStringList>

QString batteryStatusWord(const QString& code)
{
    if (code == QLatin1String("1"))
        return QStringLiteral(" (unknown)");
    if (code == QLatin1String("2"))
        return QStringLiteral(" (charging)");
    if (code == QLatin1String("3"))
        return QStringLiteral(" (discharging)");
    if (code == QLatin1String("4"))
        return QStringLiteral(" (not charging)");
    if (code == QLatin1String("5"))
        return QStringLiteral(" (full)");
    // Any other code, for example 7, gives " (status: 7)".
    return QStringLiteral(" (status: ") + code + QLatin1Char(')');
}

QString batteryText(const QString& dumpsysOutput)
{
    // Empty output has no lines and gives "Unknown" at once.
    const QStringList lines = dumpsysOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return QStringLiteral("Unknown");

    QString level = QStringLiteral("Unknown");
    QString status;
    bool present = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString value = line.mid(colon + 1).trimmed();
        // Keys match by substring and without regard to case, so a later line whose key holds
        // "level" or "status" overwrites the earlier value; presence needs the value to be exactly
        // "true".
        if (line.contains(QLatin1String("present"), Qt::CaseInsensitive) && value == QLatin1String("true"))
            present = true;
        if (line.contains(QLatin1String("level"), Qt::CaseInsensitive))
            level = value;
        if (line.contains(QLatin1String("status"), Qt::CaseInsensitive))
            status = batteryStatusWord(value);
    }
    // Without a present line the level is not used. For example, present true, level 85 and status
    // 2 give "85 (charging)", and without a status line the level stands alone.
    return present ? level + status : QStringLiteral("Unknown");
}
