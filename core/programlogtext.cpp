/*
 * Prepares the program log for the viewer. readProgramLog reads a small log whole and trims only
 * what is shown, through programLogShownText. A larger log is read only as its tail, through
 * readLogFileTail, and is shown and copied alike. Sizes are counted in UTF-8 bytes worked out from
 * UTF-16 characters.
 */
#include "core/programlogtext.h"

#include "core/logfiletail.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

namespace {

QString megabytes(qint64 bytes)
{
    // Megabytes of 1024 × 1024 bytes, to one decimal: 35651584 bytes give "34.0 MB".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// The bytes of c in UTF-8; a surrogate counts for half of its pair's four.
int utf8Bytes(QChar c)
{
    if (c.unicode() < 0x80)
        return 1;
    if (c.unicode() < 0x800)
        return 2;
    return c.isSurrogate() ? 2 : 3;
}

} // namespace

QString programLogNotice(qint64 logBytes, qint64 leftOutBytes, bool copyTakesAll)
{
    return QStringLiteral("The first ") + megabytes(leftOutBytes) + QStringLiteral(" of this log (")
           + megabytes(logBytes) + QStringLiteral(") are not shown; its last ") + megabytes(logBytes - leftOutBytes)
           + (copyTakesAll ? QStringLiteral(" follow. Copy takes the whole log.")
                           : QStringLiteral(" follow. Copy takes what is shown."));
}

ProgramLogContent readProgramLog(const QString& path)
{
    ProgramLogContent content;
    if (QFileInfo(path).size() <= programLogCopiedBytes) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return content;
        content.opened = true;
        QTextStream in(&file);
        content.copied = in.readAll();
        content.shown = programLogShownText(content.copied);
        return content;
    }
    const LogFileTail tail = readLogFileTail(path, programLogShownBytes);
    content.opened = tail.opened;
    content.shown = programLogNotice(tail.logBytes, tail.leftOutBytes, false) + QLatin1Char('\n')
                    + QTextCodec::codecForLocale()->toUnicode(tail.bytes);
    // Copy takes the notice and the tail exactly as shown, which matches the false passed to
    // programLogNotice.
    content.copied = content.shown;
    return content;
}

QString programLogShownText(const QString& log)
{
    // Quick for a log far below the bound: it has at most three bytes a character.
    if (qint64(log.size()) * 3 <= programLogShownBytes)
        return log;
    // Counting runs from the end: logBytes totals the whole log, while partBytes covers the kept
    // suffix that begins at start.
    qint64 logBytes = 0;
    int start = log.size(); // the first character of the part that fits
    qint64 partBytes = 0;
    for (int i = log.size() - 1; i >= 0; --i) {
        const int bytes = utf8Bytes(log.at(i));
        logBytes += bytes;
        // A character joins the kept part only while the part stays contiguous from the end. Once
        // one does not fit, start stops moving, but the loop goes on to finish logBytes.
        if (start == i + 1 && partBytes + bytes <= programLogShownBytes) {
            partBytes += bytes;
            start = i;
        }
    }
    if (start == 0)
        return log;
    // From the first whole line of that part on.
    int from = start;
    // When the part starts mid-line it moves on past the next newline, and the skipped characters
    // are added to the bytes left out.
    if (log.at(start - 1) != QLatin1Char('\n')) {
        const int lineEnd = log.indexOf(QLatin1Char('\n'), start);
        from = lineEnd < 0 ? log.size() : lineEnd + 1;
    }
    qint64 leftOutBytes = logBytes - partBytes;
    for (int i = start; i < from; ++i)
        leftOutBytes += utf8Bytes(log.at(i));
    return programLogNotice(logBytes, leftOutBytes) + QLatin1Char('\n') + log.mid(from);
}
