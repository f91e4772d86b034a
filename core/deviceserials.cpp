/*
 * Turns the text of "adb devices" into serials with one split at line and tab breaks and a filter
 * loop.
 */
#include "core/deviceserials.h"

#include <QRegularExpression>

QStringList serialsFromDevicesOutput(const QString& output)
{
    QStringList serials;
    if (!output.contains(QLatin1String("List of devices attached")))
        return serials;
    static const QRegularExpression separators(QStringLiteral("[\t\r\n]"));
    QStringList pieces = output.split(separators, Qt::SkipEmptyParts);
    // The header check above ensures at least one piece, so removeFirst never runs on an empty
    // list.
    pieces.removeFirst();
    for (const QString& piece : qAsConst(pieces)) {
        if (piece.contains(QLatin1String("daemon")))
            continue;
        const QStringList parts = piece.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            serials.append(parts.first());
    }
    return serials;
}
