#pragma once

#include <QByteArray>
#include <QtGlobal>

// One message of the ADB transport: a header of six little-endian 32-bit
// words (command, arg0, arg1, payload length, payload checksum, magic) and the
// payload.
struct AdbPacket
{
    enum Command : quint32 {
        Cnxn = 0x4e584e43,
        Open = 0x4e45504f,
        Okay = 0x59414b4f,
        Wrte = 0x45545257,
        Clse = 0x45534c43,
        Auth = 0x48545541,
    };

    // AUTH arg0 values.
    enum AuthType : quint32 { AuthToken = 1, AuthSignature = 2, AuthRsaPublicKey = 3 };

    // The version that lets both sides leave the checksum at zero.
    static constexpr quint32 Version = 0x01000001;
    static constexpr quint32 MaxPayload = 256 * 1024;
    static constexpr int HeaderSize = 24;

    quint32 command = 0;
    quint32 arg0 = 0;
    quint32 arg1 = 0;
    QByteArray payload;

    QByteArray encode() const;

    enum class Parse { Incomplete, Ok, Broken };
    // Takes one packet from the front of buffer when it is complete.
    static Parse take(QByteArray& buffer, AdbPacket& packet);
};
