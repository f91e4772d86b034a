/*
 * Turns the output of busybox find runs on the device into a sorted folder listing. outputLines
 * and isFindErrorLine clean the raw output, and sortedEntries keeps only the direct children of
 * the folder. folderEntries joins the folders, links and files groups in that order, and
 * busyboxFind builds the command the caller extends.
 */
#include "core/devicelisting.h"

#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/devicepaths.h"
#include "core/targetdevice.h"

#include <QRegularExpression>

#include <algorithm>

QStringList outputLines(const QString& output)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    return output.split(lineEnd, Qt::SkipEmptyParts);
}

bool isFindErrorLine(const QString& line)
{
    // A real path starts with the listed folder, so an error line is told apart by the find or
    // busybox prefix or the permission suffix.
    return line.startsWith(QLatin1String("find:")) || line.startsWith(deviceWorkFolder + QStringLiteral("busybox"))
        || line.endsWith(QLatin1String(": Permission denied"));
}

namespace {

QStringList sortedEntries(const QString& folder, const QString& output)
{
    QStringList entries;
    for (const QString& line : outputLines(output)) {
        // find prints the folder itself and then each entry as the folder
        // followed by its name; a name never holds "/".
        if (!line.startsWith(folder) || isFindErrorLine(line))
            continue;
        // With folder "/sdcard/", "/sdcard/Music" gives name "Music" and is kept;
        // "/sdcard/Music/a" holds a slash and "/sdcard/" gives an empty name, so both are dropped.
        const QString name = line.mid(folder.size());
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')))
            entries.append(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

QStringList folderEntries(const QString& folder, const QString& foldersOutput, const QString& linksOutput,
                          const QString& filesOutput)
{
    // The prefix compared in sortedEntries must have the same form as the path the finds were
    // given, so the folder goes through the same fixDirectory.
    const QString listed = fixDirectory(folder);
    return sortedEntries(listed, foldersOutput) + sortedEntries(listed, linksOutput)
        + sortedEntries(listed, filesOutput);
}

AdbLine busyboxFind(const TargetDevice& device, const QString& path)
{
    return device.line().shell(deviceWorkFolder + QStringLiteral("busybox find")).word(path);
}
