#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A log file of `bytes` bytes that takes almost no disk: a hole, then about
// `textBytes` of text lines numbered up to the last one, "the very last
// line". False when the file could not be made.
inline bool writeSparseLog(const QString& path, qint64 bytes, qint64 textBytes = 20 * 1024 * 1024)
{
    QByteArray text;
    text.reserve(int(textBytes) + 100);
    for (int i = 0; text.size() < textBytes; ++i)
        text += "Command: \"adb\" -s 192.168.1.50:5555 shell ls /sdcard/Movies " + QByteArray::number(i) + '\n';
    text += "the very last line\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(bytes - text.size())
        || !file.seek(bytes - text.size()))
        return false;
    return file.write(text) == text.size() && file.flush();
}
