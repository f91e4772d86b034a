/*
 * Builds the combined process-list command and scans such output for a package's processes, as
 * checkPackageRunning pairs them.
 */
#include "core/devices/processlist.h"

#include "core/adbline.h"

#include <QRegularExpression>
#include <QStringList>

AdbLine processListLine(const AdbLine& head)
{
    AdbLine line = head;
    line.shell("ps -A; ps;").echoDone();
    return line;
}

bool processListShowsPackage(const QString& psOutput, const QString& package)
{
    if (package.isEmpty())
        return false;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString ownProcess = package + QLatin1Char(':');
    const QStringList lines = psOutput.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList columns = line.trimmed().split(blanks, Qt::SkipEmptyParts);
        // A process line has at least a user, a PID and a name.
        if (columns.size() < 3)
            continue;
        const QString& name = columns.last();
        // For package "org.xbmc.kodi", "org.xbmc.kodi:service" counts but "org.xbmc.kodi2" does
        // not: only the exact name or the name followed by ':' matches.
        if (name == package || name.startsWith(ownProcess))
            return true;
    }
    return false;
}
