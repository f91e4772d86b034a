/*
 * Builds the busybox command that prints a Kodi log's size on its own line and then its tail, and
 * turns that output into viewer text. KodiLogReader works as a small state machine. read removes
 * NUL runs and decodes UTF-8, then passes the text to take. take moves from SizeLine to
 * PartialLine or Content, or to NoLog, and finish flushes whatever the last stage still holds.
 * kodiLogText runs a single reader over a whole output, calling read and then finish.
 */
#include "core/kodi/kodilogtext.h"

#include "core/adbline.h"
#include "core/appinfo.h"

#include <QTextCodec>
#include <QTextDecoder>

#include <utility>

namespace {

// Gives one decimal in binary megabytes: 88080384 bytes gives "84.0 MB".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

AdbLine kodiLogReadLine(const AdbLine& head, const QString& logPath)
{
    AdbLine line = head;
    // The "&&" runs tail only when stat printed the size, so a missing log gives output without a
    // size line, and the reader then treats it as no log.
    line.shell()
        .busybox(deviceWorkFolder, "stat -c %s")
        .word(logPath)
        .arg("&&")
        .busybox(deviceWorkFolder, "tail -c")
        .number(kodiLogShownBytes)
        .word(logPath);
    return line;
}

QString kodiLogNotice(qint64 logBytes, qint64 leftOutBytes, qint64 shownBytes)
{
    return QStringLiteral("The first ") + megabytes(leftOutBytes) + QStringLiteral(" of this log (")
           + megabytes(logBytes) + QStringLiteral(") are not shown; its last ") + megabytes(shownBytes)
           + QStringLiteral(" follow.");
}

KodiLogReader::KodiLogReader()
    : m_decoder(QTextCodec::codecForMib(106)->makeDecoder()) // UTF-8, its state kept between pieces
{
}

KodiLogReader::~KodiLogReader() = default;

// The decoder is kept across calls so that a UTF-8 character whose bytes arrive in two pieces
// still decodes as one character.
QString KodiLogReader::read(const QByteArray& bytes)
{
    // A crash can leave a run of NUL bytes in the log, and Kodi writes on
    // after it. Each run shows as one replacement character.
    QString text;
    int from = 0;
    // Each pass decodes the bytes up to the next NUL and then skips the whole NUL run.
    // "ab\0\0\0cd" gives "ab", one U+FFFD, then "cd".
    while (from < bytes.size()) {
        int nul = bytes.indexOf('\0', from);
        if (nul < 0)
            nul = bytes.size();
        if (nul > from) {
            text += m_decoder->toUnicode(bytes.constData() + from, nul - from);
            // Real text ends a run, so a later NUL starts a new replacement character.
            m_inNulRun = false;
        }
        // m_inNulRun survives between calls, so a run split across two pieces still yields only
        // one U+FFFD.
        if (nul < bytes.size() && !m_inNulRun) {
            text += QChar::ReplacementCharacter;
            m_inNulRun = true;
        }
        from = nul + 1;
        while (from < bytes.size() && bytes.at(from) == '\0')
            ++from;
    }
    return take(text);
}

QString KodiLogReader::take(QString text)
{
    // Output that is no log is kept whole and handed out by finish.
    if (m_stage == Stage::NoLog) {
        m_pending += text;
        return QString();
    }
    if (m_stage == Stage::SizeLine) {
        // The size line may arrive in several pieces, so text gathers here until its line break
        // comes.
        m_pending += text;
        const int lineEnd = m_pending.indexOf(QLatin1Char('\n'));
        if (lineEnd < 0)
            return QString();
        bool isSize = false;
        m_logBytes = m_pending.leftRef(lineEnd).trimmed().toLongLong(&isSize);
        // Text that is not a number, or a negative size, means stat did not print first; m_pending
        // then already holds the whole output so far for finish.
        if (!isSize || m_logBytes < 0) {
            m_logBytes = 0;
            m_stage = Stage::NoLog;
            return QString();
        }
        // The text after the size line goes on through the later stages in this same call.
        text = m_pending.mid(lineEnd + 1);
        m_pending.clear();
        // The part read starts inside a line when the log is longer.
        m_stage = m_logBytes > kodiLogShownBytes ? Stage::PartialLine : Stage::Content;
    }
    if (m_stage == Stage::PartialLine) {
        const int lineEnd = text.indexOf(QLatin1Char('\n'));
        // The cut first line is dropped, and its UTF-8 bytes, up to and including its line break,
        // are summed over pieces until that break arrives.
        m_partialBytes += (lineEnd < 0 ? text : text.left(lineEnd + 1)).toUtf8().size();
        if (lineEnd < 0)
            return QString();
        m_stage = Stage::Content;
        // The notice comes before the first whole line of the part read.
        return noticeLine() + text.mid(lineEnd + 1);
    }
    return text;
}

QString KodiLogReader::noticeLine()
{
    // For a 104857600-byte log with a 100-byte cut line: shown is 16777216 − 100 = 16777116, so
    // left out is 88080484. qMax keeps shown at 0 or more.
    const qint64 shownBytes = qMax<qint64>(0, kodiLogShownBytes - m_partialBytes);
    m_leftOutBytes = m_logBytes - shownBytes;
    return kodiLogNotice(m_logBytes, m_leftOutBytes, shownBytes) + QLatin1Char('\n');
}

QString KodiLogReader::finish()
{
    switch (m_stage) {
    case Stage::SizeLine:
    case Stage::NoLog:
        // A size line that never ended counts as no log, and its text is returned as it came.
        m_stage = Stage::NoLog;
        return std::exchange(m_pending, QString());
    case Stage::PartialLine:
        // The part read was one line without an end: all of it is left out.
        m_stage = Stage::Content;
        // Here m_partialBytes covers everything read, so shown falls to 0 and the whole log counts
        // as left out.
        return noticeLine();
    case Stage::Content:
        break;
    }
    return QString();
}

KodiLogText kodiLogText(const QByteArray& output)
{
    // finish must run before isLog is read, because it moves an unfinished SizeLine stage to
    // NoLog.
    KodiLogReader reader;
    KodiLogText log;
    log.text = reader.read(output);
    log.text += reader.finish();
    log.found = reader.isLog();
    log.logBytes = reader.logBytes();
    log.leftOutBytes = reader.leftOutBytes();
    return log;
}
