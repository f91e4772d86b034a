/*
 * Counts regular files and their bytes below a folder, so that tallies from the two sides of a
 * copy can be compared. On the device this is one busybox find line; on the PC it is a
 * QDirIterator walk. The device tally trusts the output only when it ends with the marker line.
 */
#include "core/files/treetally.h"

#include "core/adbline.h"
#include "core/appinfo.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace {

FixedText endMarker()
{
    return "morvane-tally-end";
}

} // namespace

QString TreeTally::describe() const
{
    if (!valid)
        return QStringLiteral("not readable");
    return QString::number(files) + QStringLiteral(" files, ") + QString::number(bytes) + QStringLiteral(" bytes");
}

AdbLine treeTallyLine(const AdbLine& head, const QString& folder)
{
    AdbLine line = head;
    // find hands files to stat in batches ({} +), which prints one size per line. The && prints
    // the end marker only when find exits 0, so any error of find or stat leaves the marker out.
    line.shell()
        .busybox(deviceWorkFolder, "find")
        .word(folder)
        .arg("-type f -exec")
        .busybox(deviceWorkFolder, "stat -c %s {} + && echo")
        .arg(endMarker());
    return line;
}

TreeTally treeTallyFromOutput(const QString& output)
{
    TreeTally tally;
    QStringList lines = output.split(QLatin1Char('\n'));
    // The output ends with a line break, and a shell v1 device ends lines with CR LF.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    // An empty folder yields just the marker line, which gives a valid tally of 0 files and 0
    // bytes.
    if (lines.isEmpty() || lines.takeLast().trimmed() != endMarker())
        return tally;
    for (const QString& line : qAsConst(lines)) {
        bool isNumber = false;
        const qint64 size = line.trimmed().toLongLong(&isNumber);
        // Any line that is not a non-negative number, such as an error text, voids the whole tally
        // rather than being skipped.
        if (!isNumber || size < 0)
            return TreeTally();
        ++tally.files;
        tally.bytes += size;
    }
    tally.valid = true;
    return tally;
}

TreeTally localTreeTally(const QString& folder)
{
    TreeTally tally;
    if (!QFileInfo(folder).isDir())
        return tally;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Anything the iterator yields that is not a regular file is skipped.
        if (!it.fileInfo().isFile())
            continue;
        ++tally.files;
        tally.bytes += it.fileInfo().size();
    }
    tally.valid = true;
    return tally;
}
