/*
 * Frames and unframes shell-protocol packets: encode writes the id byte, the little-endian length
 * and the data; take removes one complete packet from the front of a receive buffer.
 */
#include "shellpacket.h"

#include <QtEndian>

namespace {
constexpr int HeaderSize = 5;
}

QByteArray ShellPacket::encode(Id id, const QByteArray& data)
{
    QByteArray out;
    out.reserve(HeaderSize + data.size());
    out.append(static_cast<char>(id));
    char length[4];
    qToLittleEndian(static_cast<quint32>(data.size()), length);
    out.append(length, 4);
    out.append(data);
    return out;
}

bool ShellPacket::take(QByteArray& buffer, ShellPacket& packet)
{
    if (buffer.size() < HeaderSize)
        return false;
    const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 1);
    // An incomplete packet leaves buffer untouched: with 7 bytes buffered and a length of 3, 5 + 3
    // = 8 > 7, so take waits for more.
    if (static_cast<quint32>(buffer.size()) < HeaderSize + length)
        return false;
    packet.id = static_cast<quint8>(buffer.at(0));
    packet.data = buffer.mid(HeaderSize, static_cast<int>(length));
    buffer.remove(0, HeaderSize + static_cast<int>(length));
    return true;
}
