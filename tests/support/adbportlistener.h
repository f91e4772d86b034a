#pragma once

#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// Something on the test's own adb server port (ANDROID_ADB_SERVER_PORT,
// never 5037) that is not the server adb expects: one that accepts and never
// answers, or an adb server of another version. The other version answers
// "host:version" with its number and "host:kill" with OKAY, and stays, as
// a server that another program keeps running does; the real client then
// prints the version clash and fails to start its own server on the port.
// It answers while the test's event loop runs (the program's runners keep
// it running while they wait).
class AdbPortListener : public QObject
{
    Q_OBJECT

public:
    enum class Behaviour { Silent, OtherVersion };

    explicit AdbPortListener(Behaviour behaviour, int version = 32, QObject* parent = nullptr);

    // Listens on 127.0.0.1 at the port ANDROID_ADB_SERVER_PORT names.
    bool start();
    quint16 port() const { return m_server.serverPort(); }
    // The requests received, in order ("host:version", "host:kill").
    QList<QByteArray> requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    Behaviour m_behaviour;
    int m_version;
    QTcpServer m_server;
    QList<QByteArray> m_requests;
};
