#include "core/files/devicelisting.h"

#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/files/devicepaths.h"
#include "core/targetdevice.h"

#include <QRegularExpression>

#include <algorithm>

QStringList outputLines(const QString& output)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    return output.split(lineEnd, Qt::SkipEmptyParts);
}

FixedText printedPathsEnd()
{
    return "-print0 2>/dev/null; echo";
}

QStringList printedPaths(const QByteArray& output)
{
    const int end = output.lastIndexOf('\0');
    if (end < 0)
        return {};
    // adbd before Android 7 runs a shell command in a terminal, which sends
    // every LF as CR LF: the echo's line break after the last NUL tells, and
    // then each CR LF inside the names stands for an LF.
    const bool terminal = output.mid(end + 1).startsWith("\r\n");
    QStringList paths;
    const QList<QByteArray> pieces = output.left(end).split('\0');
    for (QByteArray piece : pieces) {
        if (terminal)
            piece.replace("\r\n", "\n");
        if (!piece.isEmpty())
            paths.append(QString::fromUtf8(piece));
    }
    return paths;
}

namespace {

QStringList sortedEntries(const QString& folder, const QByteArray& output)
{
    QStringList entries;
    for (const QString& path : printedPaths(output)) {
        // find prints the folder itself and then each entry as the folder
        // followed by its name; a name never holds "/".
        const QString name = path.mid(folder.size());
        if (path.startsWith(folder) && !name.isEmpty() && !name.contains(QLatin1Char('/')))
            entries.append(path);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

QStringList folderEntries(const QString& folder, const QByteArray& foldersOutput, const QByteArray& linksOutput,
                          const QByteArray& filesOutput)
{
    const QString listed = fixDirectory(folder);
    return sortedEntries(listed, foldersOutput) + sortedEntries(listed, linksOutput)
        + sortedEntries(listed, filesOutput);
}

QString shownPath(const QString& path)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    return QString(path).replace(lineBreak, QStringLiteral("\u23CE"));
}

AdbLine busyboxFind(const TargetDevice& device, const QString& path)
{
    return device.line().shell().busybox(deviceWorkFolder, "find").word(path);
}
