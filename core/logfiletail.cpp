#include "core/logfiletail.h"

#include <QFile>

LogFileTail readLogFileTail(const QString& path, qint64 maxBytes)
{
    LogFileTail tail;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return tail;
    tail.opened = true;
    tail.logBytes = file.size();
    if (tail.logBytes <= maxBytes) {
        tail.bytes = file.readAll();
        return tail;
    }
    // One byte before the part: whether the part starts a line.
    const qint64 start = tail.logBytes - maxBytes;
    if (!file.seek(start - 1))
        return tail;
    QByteArray part = file.read(maxBytes + 1);
    int from = part.indexOf('\n');
    part.remove(0, from < 0 ? part.size() : from + 1);
    tail.bytes = part;
    tail.leftOutBytes = tail.logBytes - part.size();
    return tail;
}
