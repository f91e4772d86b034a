/*
 * Parses df and du output from a device into kilobytes, with -1 for output it cannot read, and
 * adds up the sizes of a local folder's files so that a restore can compare need against space.
 */
#include "core/kodi/restorespace.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

qint64 dfAvailableKilobytes(const QString& dfOutput)
{
    const QStringList lines = dfOutput.split(QLatin1Char('\n'));
    int header = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().startsWith(QLatin1String("Filesystem"))) {
            header = i;
            break;
        }
    }
    if (header < 0)
        return -1;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The first row after the header, joined again when its name wrapped.
    QStringList fields;
    // When a long filesystem name sits alone on its line, the numbers follow on the next one, and
    // gathering fields across lines rejoins them: "/dev/block/dm-0" then "1000 500 400 50% /data"
    // gives 400 at index 3.
    for (int i = header + 1; i < lines.size() && fields.size() < 6; ++i)
        fields += lines.at(i).split(blanks, Qt::SkipEmptyParts);
    if (fields.size() < 6)
        return -1;
    bool ok = false;
    const qint64 available = fields.at(3).toLongLong(&ok);
    return ok && available >= 0 ? available : -1;
}

qint64 duKilobytes(const QString& duOutput)
{
    static const QRegularExpression size(QStringLiteral("^\\s*([0-9]+)\\s"));
    // The added line break lets a bare "123" still match the digits-then-whitespace pattern.
    const QRegularExpressionMatch match = size.match(duOutput + QLatin1Char('\n'));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    // Hidden and system files count too, in every subfolder; folder entries themselves add
    // nothing.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}
