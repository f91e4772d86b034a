#pragma once

#include <QString>
#include <QtGlobal>

class AdbLine;

// Kodi's logs grow to gigabytes. The viewer shows a log whole up to this
// size and beyond it only its end, so that neither the transfer nor the
// window's text grows with the log.
constexpr qint64 kodiLogShownBytes = 16 * 1024 * 1024;

// Prints the log's size in bytes on a line of its own, then its last
// kodiLogShownBytes bytes (all of it when it is smaller), with busybox from
// the device work folder.
AdbLine kodiLogReadLine(const AdbLine& head, const QString& logPath);

struct KodiLogText {
    bool found = false;     // the size line came first: the log exists and was read
    qint64 logBytes = 0;    // the whole log's size
    qint64 leftOutBytes = 0;
    QString text;           // what the viewer shows (and Copy takes)
};

// The viewer's text from that output. A log longer than the part read
// starts with a line saying how much was left out, followed by the part from
// its first whole line on. Without the size line (no such log, a lost
// device) the text is the output as it came.
KodiLogText kodiLogText(QString output);

// "The first 84.0 MB of this log (100.0 MB) are not shown; its last 16.0 MB follow."
QString kodiLogNotice(qint64 logBytes, qint64 leftOutBytes, qint64 shownBytes);
