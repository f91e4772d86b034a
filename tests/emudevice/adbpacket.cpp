/*
 * Turns ADB transport packets into bytes and back. encode() writes the six header words
 * little-endian and then the payload. take() removes one whole packet from the front of a buffer
 * that keeps growing, and leaves a partial packet in place for the next read.
 */
#include "adbpacket.h"

#include <QtEndian>

namespace {

void appendWord(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 wordAt(const QByteArray& data, int index)
{
    return qFromLittleEndian<quint32>(data.constData() + index * 4);
}

} // namespace

QByteArray AdbPacket::encode() const
{
    // The checksum is a plain byte sum that wraps modulo 2^32. For example, the payload "AB" gives
    // 65 + 66 = 131.
    quint32 checksum = 0;
    for (char c : payload)
        checksum += static_cast<unsigned char>(c);
    QByteArray out;
    out.reserve(HeaderSize + payload.size());
    appendWord(out, command);
    appendWord(out, arg0);
    appendWord(out, arg1);
    appendWord(out, static_cast<quint32>(payload.size()));
    appendWord(out, checksum);
    // The magic word is the bitwise complement of the command; take() rejects a header whose magic
    // word differs.
    appendWord(out, command ^ 0xffffffffu);
    out.append(payload);
    return out;
}

AdbPacket::Parse AdbPacket::take(QByteArray& buffer, AdbPacket& packet)
{
    if (buffer.size() < HeaderSize)
        return Parse::Incomplete;
    const quint32 command = wordAt(buffer, 0);
    const quint32 length = wordAt(buffer, 3);
    // A length over 16 MiB is reported as Broken at once rather than waited for.
    if (wordAt(buffer, 5) != (command ^ 0xffffffffu) || length > 16 * 1024 * 1024)
        return Parse::Broken;
    // A valid header with a partial payload leaves the buffer untouched. For example, a length of
    // 10 needs 34 bytes in all.
    if (static_cast<quint32>(buffer.size()) < HeaderSize + length)
        return Parse::Incomplete;
    packet.command = command;
    packet.arg0 = wordAt(buffer, 1);
    packet.arg1 = wordAt(buffer, 2);
    packet.payload = buffer.mid(HeaderSize, static_cast<int>(length));
    // Only the consumed packet is removed, so the caller can call take() again on what follows.
    buffer.remove(0, HeaderSize + static_cast<int>(length));
    return Parse::Ok;
}
