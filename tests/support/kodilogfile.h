#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Kodi's own lines: about 70 bytes, some of them not ASCII.
inline const QByteArray kodiLogLine = "2024-05-01 10:00:00.000 T:1234 debug <general>: CCurlFile::Open n ";
inline const QByteArray kodiLogOtherLine = "2024-05-01 10:00:00.000 T:1234 info <general>: Ouverture café n ";

// Writes a log of numbered lines, every eighth one otherLine, the rest line,
// until it holds at least bytes; then last. Written a megabyte at a time.
inline bool writeKodiLog(const QString& path, qint64 bytes, const QByteArray& line = kodiLogLine,
                         const QByteArray& otherLine = kodiLogOtherLine, const QByteArray& last = QByteArray())
{
    QFile log(path);
    if (!QDir().mkpath(QFileInfo(log).path()) || !log.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (qint64 i = 0; log.size() + block.size() < bytes; ++i) {
        block += (i % 8 ? line : otherLine) + QByteArray::number(i) + '\n';
        if (block.size() > 1 << 20) {
            if (log.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    block += last;
    return log.write(block) == block.size() && log.flush();
}
