#include "core/kodilogtext.h"

#include "core/adbline.h"
#include "core/appinfo.h"

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

AdbLine kodiLogReadLine(const AdbLine& head, const QString& logPath)
{
    const QString busybox = deviceWorkFolder + QStringLiteral("busybox");
    AdbLine line = head;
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

KodiLogText kodiLogText(const QString& output)
{
    KodiLogText log;
    const int lineEnd = output.indexOf(QLatin1Char('\n'));
    bool isSize = false;
    const qint64 size = lineEnd < 0 ? 0 : output.left(lineEnd).trimmed().toLongLong(&isSize);
    if (!isSize || size < 0) {
        log.text = output;
        return log;
    }
    log.found = true;
    log.logBytes = size;
    const QString content = output.mid(lineEnd + 1);
    if (size <= kodiLogShownBytes) {
        log.text = content;
        return log;
    }
    // The part read starts inside a line; the notice takes its place.
    const int firstWholeLine = content.indexOf(QLatin1Char('\n')) + 1;
    const QString shown = content.mid(firstWholeLine);
    const qint64 shownBytes = shown.toUtf8().size();
    log.leftOutBytes = size - shownBytes;
    log.text = kodiLogNotice(size, log.leftOutBytes, shownBytes) + QLatin1Char('\n') + shown;
    return log;
}
