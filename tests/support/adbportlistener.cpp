/*
 * Plays something else holding the test's adb port. Each accepted connection is routed to serve,
 * which splits length-prefixed requests, records each one, then stays silent or answers as another
 * adb version and closes.
 */
#include "adbportlistener.h"

#include <QTcpSocket>

AdbPortListener::AdbPortListener(Behaviour behaviour, int version, QObject* parent)
    : QObject(parent)
    , m_behaviour(behaviour)
    , m_version(version)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Sockets are owned by the listener, so they close only when it is destroyed.
            socket->setParent(this); // kept open, silent or not, until the listener goes
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

bool AdbPortListener::start()
{
    const quint16 port = quint16(qEnvironmentVariableIntValue("ANDROID_ADB_SERVER_PORT"));
    // Zero (variable unset or not a number) and 5037 are refused before listening.
    return port != 0 && port != 5037 && m_server.listen(QHostAddress::LocalHost, port);
}

void AdbPortListener::serve(QTcpSocket* socket)
{
    // adb's smart-socket requests: four hex digits of length, then the text.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    while (buffer.size() >= 4) {
        bool ok = false;
        // "000chost:version" gives length 12; the request is taken once 16 bytes are buffered.
        const int length = buffer.left(4).toInt(&ok, 16);
        if (!ok || buffer.size() < 4 + length)
            break;
        const QByteArray request = buffer.mid(4, length);
        buffer.remove(0, 4 + length);
        m_requests.append(request);
        if (m_behaviour == Behaviour::Silent)
            continue;
        if (request == "host:version")
            socket->write("OKAY0004" + QByteArray::number(m_version, 16).rightJustified(4, '0'));
        else if (request == "host:kill")
            socket->write("OKAY");
        else
            socket->write("FAIL0007unknown");
        // Each answered request closes the connection; the silent case skips this.
        socket->disconnectFromHost();
    }
    // Bytes of an unfinished request wait here for the socket's next readyRead.
    socket->setProperty("buffer", buffer);
}
