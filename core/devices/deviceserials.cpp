#include "core/devices/deviceserials.h"

#include <QRegularExpression>

QStringList serialsFromDevicesOutput(const QString& output)
{
    QStringList serials;
    static const QString header = QStringLiteral("List of devices attached");
    const int start = output.indexOf(header);
    if (start < 0)
        return serials;
    // Lines before the header (the daemon's start messages) are no devices,
    // and the state after the tab is no serial.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    const QStringList lines = output.mid(start + header.size()).split(lineBreaks, Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("daemon")))
            continue;
        const QString serial = line.section(QLatin1Char('\t'), 0, 0).trimmed();
        const QString address = serial.section(QLatin1Char(':'), 0, 0);
        if (!address.isEmpty())
            serials.append(address);
    }
    return serials;
}
