#include "deviceserver.h"

#include "deviceconnection.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

DeviceServer::DeviceServer(const QString& root, const QString& state, int rebootDowntimeMs,
                           DeviceRecord* record, QObject* parent)
    : QObject(parent), m_root(root), m_state(state), m_rebootDowntimeMs(rebootDowntimeMs), m_record(record)
{
    connect(&m_server, &QTcpServer::newConnection, this, &DeviceServer::accept);
}

DeviceServer::~DeviceServer()
{
    const QList<DeviceConnection*> connections = std::exchange(m_connections, {});
    for (DeviceConnection* c : connections)
        c->disconnect(this);
    qDeleteAll(connections);
}

bool DeviceServer::listen(quint16 port)
{
    if (port != 0) {
        if (!m_server.listen(QHostAddress::LocalHost, port))
            return false;
        m_port = port;
        return true;
    }
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto candidate = static_cast<quint16>(QRandomGenerator::global()->bounded(15001, 61000));
        if (m_server.listen(QHostAddress::LocalHost, candidate)) {
            m_port = candidate;
            return true;
        }
    }
    return false;
}

void DeviceServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* connection = new DeviceConnection(socket, m_root, m_state, m_record, this);
        m_connections.append(connection);
        connect(connection, &DeviceConnection::rebootRequested, this, &DeviceServer::reboot);
        connect(connection, &DeviceConnection::closed, this, [this](DeviceConnection* c) {
            m_connections.removeOne(c);
            c->deleteLater();
        });
    }
}

void DeviceServer::reboot(const QString& target)
{
    if (!m_server.isListening())
        return;
    m_server.close();
    const QList<DeviceConnection*> connections = m_connections;
    m_connections.clear();
    for (DeviceConnection* c : connections) {
        c->disconnect(this);
        c->drop();
        c->deleteLater();
    }
    // "adb reboot recovery" comes back in recovery; anything else as a device.
    m_state = target == QLatin1String("recovery") ? QStringLiteral("recovery") : QStringLiteral("device");
    QTimer::singleShot(m_rebootDowntimeMs, this, [this] { relisten(50); });
}

void DeviceServer::relisten(int attemptsLeft)
{
    if (m_server.listen(QHostAddress::LocalHost, m_port))
        return;
    if (attemptsLeft > 0)
        QTimer::singleShot(100, this, [this, attemptsLeft] { relisten(attemptsLeft - 1); });
    else
        qWarning("emudevice: port %u is taken, the device stays down", m_port);
}
