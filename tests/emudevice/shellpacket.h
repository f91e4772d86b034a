#pragma once

#include <QByteArray>
#include <QtGlobal>

// One packet of adb's shell protocol (the "shell_v2" feature): a one-byte
// stream id, the data's length as a little-endian 32-bit word, the data.
struct ShellPacket
{
    enum Id : quint8 { Stdin = 0, Stdout = 1, Stderr = 2, Exit = 3, CloseStdin = 4, WindowSize = 5 };

    quint8 id = 0;
    QByteArray data;

    static QByteArray encode(Id id, const QByteArray& data);
    // Takes one packet from the front of buffer when it is complete.
    static bool take(QByteArray& buffer, ShellPacket& packet);
};
