/*
 * Decides whether a file is a whole zip archive. It scans backwards for the last
 * end-of-central-directory record whose comment runs exactly to the end of the tail. It then
 * checks that record's fields against the record's own position in the file. readLe and
 * signatureAt read little-endian fields and four-byte signatures inside the tail, with bounds
 * checks.
 */
#include "core/net/zipcheck.h"

namespace {

constexpr int endRecordBytes = 22;
constexpr int zip64LocatorBytes = 20;

quint32 readLe(const QByteArray& data, int at, int bytes)
{
    quint32 value = 0;
    // The highest byte is shifted in first, so the bytes 0x16 0x00 at at read as 22.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(data.at(at + i));
    return value;
}

bool signatureAt(const QByteArray& data, qint64 at, const char* signature)
{
    return at >= 0 && at + 4 <= data.size() && data.mid(int(at), 4) == QByteArray(signature, 4);
}

} // namespace

bool isWholeZipArchive(const QByteArray& tail, qint64 size)
{
    if (size < endRecordBytes || tail.size() > size || tail.size() < qMin<qint64>(size, zipTailBytes))
        return false;
    const qint64 tailStart = size - tail.size();
    // The last record whose comment runs exactly to the end of the file.
    for (int at = tail.size() - endRecordBytes; at >= 0; --at) {
        if (!signatureAt(tail, at, "PK\x05\x06"))
            continue;
        // The comment length at offset 20 must end the record exactly at the tail's end: a record
        // at 100 with a 10-byte comment needs a 132-byte tail.
        if (at + endRecordBytes + int(readLe(tail, at + 20, 2)) != tail.size())
            continue;
        const quint32 disk = readLe(tail, at + 4, 2);
        const quint32 directoryDisk = readLe(tail, at + 6, 2);
        const quint32 entriesHere = readLe(tail, at + 8, 2);
        const quint32 entries = readLe(tail, at + 10, 2);
        const quint32 directorySize = readLe(tail, at + 12, 4);
        const quint32 directoryOffset = readLe(tail, at + 16, 4);
        const qint64 recordOffset = tailStart + at;
        if (directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu || entries == 0xFFFFu) {
            // A zip64 archive: its locator stands right before the record.
            return signatureAt(tail, at - zip64LocatorBytes, "PK\x06\x07");
        }
        if (disk != 0 || directoryDisk != 0 || entriesHere != entries)
            return false;
        // The directory must end exactly where this record starts, so nothing lies between them.
        if (qint64(directoryOffset) + qint64(directorySize) != recordOffset)
            return false;
        if (entries == 0)
            return directorySize == 0;
        const qint64 directoryInTail = qint64(directoryOffset) - tailStart;
        // A directory that starts before the tail is out of reach, so the offset check alone
        // decides for it.
        return directoryInTail < 0 || signatureAt(tail, directoryInTail, "PK\x01\x02");
    }
    return false;
}
