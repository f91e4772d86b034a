#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class AdbLine;
class QTextDecoder;

// Kodi's logs grow to gigabytes. The viewer shows a log whole up to this
// size and beyond it only its end, so that neither the transfer nor the
// window's text grows with the log.
constexpr qint64 kodiLogShownBytes = 16 * 1024 * 1024;

// Prints the log's size in bytes on a line of its own, then its last
// kodiLogShownBytes bytes (all of it when it is smaller), with busybox from
// the device work folder.
AdbLine kodiLogReadLine(const AdbLine& head, const QString& logPath);

// "The first 84.0 MB of this log (100.0 MB) are not shown; its last 16.0 MB follow."
QString kodiLogNotice(qint64 logBytes, qint64 leftOutBytes, qint64 shownBytes);

// Reads the output of kodiLogReadLine piece by piece, as it arrives, into
// the text the viewer shows. A log longer than the part read starts with a
// line saying how much was left out, followed by the part from its first
// whole line on. Without the size line first (no such log, a lost device)
// the output is no log, and its text comes whole at the end. The output is
// UTF-8; each run of NUL bytes in it reads as one U+FFFD.
class KodiLogReader
{
public:
    KodiLogReader();
    ~KodiLogReader();

    // The text to show for the next bytes of the output (often empty).
    QString read(const QByteArray& bytes);
    // The text that remains once the output has ended.
    QString finish();

    bool isLog() const { return m_stage == Stage::Content || m_stage == Stage::PartialLine; }
    qint64 logBytes() const { return m_logBytes; }
    qint64 leftOutBytes() const { return m_leftOutBytes; }

private:
    enum class Stage { SizeLine, PartialLine, Content, NoLog };
    QString take(QString text);
    QString noticeLine();

    std::unique_ptr<QTextDecoder> m_decoder;
    Stage m_stage = Stage::SizeLine;
    bool m_inNulRun = false; // the last byte read was a NUL
    QString m_pending;    // the size line so far, or all of an output that is no log
    qint64 m_logBytes = 0;
    qint64 m_leftOutBytes = 0;
    qint64 m_partialBytes = 0;
};

struct KodiLogText {
    bool found = false; // the size line came first: the log exists and was read
    qint64 logBytes = 0;
    qint64 leftOutBytes = 0;
    QString text;
};

// The whole output at once, through a KodiLogReader.
KodiLogText kodiLogText(const QByteArray& output);
