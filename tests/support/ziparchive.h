#pragma once

#include <QByteArray>
#include <QtGlobal>

// A zip archive (the form of an APK) with one stored entry, built in the
// test: local header, data, central directory, end record with comment.
// The data may be large, so that the central directory lies far from the
// end of a download.
inline QByteArray storedZip(const QByteArray& name, const QByteArray& data, const QByteArray& comment = {})
{
    const auto le = [](QByteArray& out, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    const auto size = quint32(data.size());
    QByteArray zip;
    le(zip, 0x04034b50, 4);
    le(zip, 10, 2);
    le(zip, 0, 2);
    le(zip, 0, 2);
    le(zip, 0, 4);
    le(zip, crc, 4);
    le(zip, size, 4);
    le(zip, size, 4);
    le(zip, quint32(name.size()), 2);
    le(zip, 0, 2);
    zip += name + data;
    const auto directory = quint32(zip.size());
    le(zip, 0x02014b50, 4);
    le(zip, 20, 2);
    le(zip, 10, 2);
    le(zip, 0, 2);
    le(zip, 0, 2);
    le(zip, 0, 4);
    le(zip, crc, 4);
    le(zip, size, 4);
    le(zip, size, 4);
    le(zip, quint32(name.size()), 2);
    le(zip, 0, 2);
    le(zip, 0, 2);
    le(zip, 0, 2);
    le(zip, 0, 2);
    le(zip, 0, 4);
    le(zip, 0, 4); // local header offset
    zip += name;
    const auto directorySize = quint32(zip.size()) - directory;
    le(zip, 0x06054b50, 4);
    le(zip, 0, 2);
    le(zip, 0, 2);
    le(zip, 1, 2);
    le(zip, 1, 2);
    le(zip, directorySize, 4);
    le(zip, directory, 4);
    le(zip, quint32(comment.size()), 2);
    zip += comment;
    return zip;
}
