#include "core/files/emptyfolders.h"

#include "core/commandline.h"
#include "core/deviceproof.h"

#include <QDir>
#include <QDirIterator>

namespace {

// adbd before Android 7 takes a request of at most 4096 bytes, "shell:" and
// the command and a NUL; an adb server that meets a longer one gives up.
// This leaves room for the request's own words.
constexpr int maxDeviceCommandBytes = 4000;

constexpr FixedText mkdirCommand = "mkdir -p";

// What one word adds to the device command, counted on its command-line form,
// which is never shorter than what reaches the device.
int wordBytes(const QString& path)
{
    return 1 + deviceShellArg(path).toUtf8().size();
}

} // namespace

QStringList emptyFoldersBelow(const QString& root)
{
    const QDir base(root);
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QStringList folders;
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isSymLink() && QDir(path).isEmpty(everything))
            folders << base.relativeFilePath(path);
    }
    folders.sort();
    return folders;
}

QList<AdbLine> makeFoldersLines(const AdbLine& head, const QString& deviceRoot, const QStringList& folders)
{
    // Each line ends with the marker of its success (core/deviceproof.h).
    const int mkdirCommandBytes = QString(mkdirCommand).size() + AdbLine(QString()).thenDone().text().size();
    QList<AdbLine> lines;
    int bytes = 0;
    for (const QString& folder : folders) {
        const QString path = deviceRoot + QLatin1Char('/') + folder;
        const int added = wordBytes(path);
        // Every line holds at least one folder, however long its path.
        if (lines.isEmpty() || bytes + added > maxDeviceCommandBytes) {
            AdbLine line = head;
            lines << line.shell(mkdirCommand);
            bytes = mkdirCommandBytes;
        }
        lines.last().word(path);
        bytes += added;
    }
    for (AdbLine& line : lines)
        line.thenDone();
    return lines;
}
