#include "core/logfiletail.h"

#include <QFile>

LogFileTail readLogFileTail(const QString& path, qint64 maxBytes)
{
    LogFileTail tail;
    QFile file(path);
    // Read as bytes, so that what is left out counts the file's own; the
    // CRs go afterwards, as a text-mode read drops them.
    if (!file.open(QIODevice::ReadOnly))
        return tail;
    tail.opened = true;
    tail.logBytes = file.size();
    if (tail.logBytes <= maxBytes) {
        tail.bytes = file.readAll().replace("\r", "");
        return tail;
    }
    // One byte before the part: whether the part starts a line.
    const qint64 start = tail.logBytes - maxBytes;
    if (!file.seek(start - 1))
        return tail;
    QByteArray part = file.read(maxBytes + 1);
    int from = part.indexOf('\n');
    part.remove(0, from < 0 ? part.size() : from + 1);
    tail.leftOutBytes = tail.logBytes - part.size();
    tail.bytes = part.replace("\r", "");
    return tail;
}
