/*
 * Builds the device command that prints a Kodi log's size and then its end, and turns that
 * command's output into the viewer's text. kodiLogText takes the first line as the size. A log of
 * at most kodiLogShownBytes keeps everything after that line. For a longer one, the partial first
 * line is replaced by a notice from kodiLogNotice, and the figures left out and shown are worked
 * out in bytes.
 */
#include "core/kodilogtext.h"

#include "core/adbline.h"
#include "core/appinfo.h"

namespace {

QString megabytes(qint64 bytes)
{
    // Uses one decimal in units of 1024 × 1024 bytes, so 16777216 prints "16.0 MB".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

AdbLine kodiLogReadLine(const AdbLine& head, const QString& logPath)
{
    const QString busybox = deviceWorkFolder + QStringLiteral("busybox");
    AdbLine line = head;
    // stat and tail are joined by &&, so tail runs only after stat printed the size; output
    // without a leading number is treated as holding no log.
    line.shell(busybox + QStringLiteral(" stat -c %s"))
        .word(logPath)
        .arg(QStringLiteral("&& ") + busybox + QStringLiteral(" tail -c ") + QString::number(kodiLogShownBytes))
        .word(logPath);
    return line;
}

QString kodiLogNotice(qint64 logBytes, qint64 leftOutBytes, qint64 shownBytes)
{
    return QStringLiteral("The first ") + megabytes(leftOutBytes) + QStringLiteral(" of this log (")
           + megabytes(logBytes) + QStringLiteral(") are not shown; its last ") + megabytes(shownBytes)
           + QStringLiteral(" follow.");
}

KodiLogText kodiLogText(QString output)
{
    KodiLogText log;
    const int lineEnd = output.indexOf(QLatin1Char('\n'));
    bool isSize = false;
    // With no newline there is no size line: isSize stays false and the output is shown as it
    // came.
    const qint64 size = lineEnd < 0 ? 0 : output.leftRef(lineEnd).trimmed().toLongLong(&isSize);
    if (!isSize || size < 0) {
        log.text = std::move(output);
        return log;
    }
    log.found = true;
    log.logBytes = size;
    // Megabytes of text: cut in place rather than copied.
    log.text = std::move(output);
    if (size <= kodiLogShownBytes) {
        log.text.remove(0, lineEnd + 1);
        return log;
    }
    // The part read starts inside a line; the notice takes its place.
    const int firstWholeLine = log.text.indexOf(QLatin1Char('\n'), lineEnd + 1) + 1;
    // If the part read holds no further newline, the notice replaces all of it.
    const int cut = firstWholeLine > 0 ? firstWholeLine : log.text.size();
    // The cut line is counted in UTF-8 bytes to match kodiLogShownBytes. If it held 40 bytes,
    // shownBytes is 16777216 − 40, and leftOutBytes is the log size minus that.
    const qint64 partialBytes = log.text.midRef(lineEnd + 1, cut - lineEnd - 1).toUtf8().size();
    const qint64 shownBytes = qMax<qint64>(0, kodiLogShownBytes - partialBytes);
    log.leftOutBytes = size - shownBytes;
    log.text.replace(0, cut, kodiLogNotice(size, log.leftOutBytes, shownBytes) + QLatin1Char('\n'));
    return log;
}
