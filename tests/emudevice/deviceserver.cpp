#include "deviceserver.h"

#include "deviceconnection.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

DeviceServer::DeviceServer(const DeviceOptions& options, DeviceRecord* record, QObject* parent)
    : QObject(parent), m_options(options), m_record(record)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(&m_server); });
    connect(&m_wireless, &QTcpServer::newConnection, this, [this] { accept(&m_wireless); });
}

DeviceServer::~DeviceServer()
{
    // Taking the list first and disconnecting each connection keeps its closed signal from editing
    // m_connections while they are deleted.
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
    // Up to 200 random tries in 15001-60999 (bounded leaves out its upper end); a port another
    // process holds just fails listen and the next candidate is tried.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto candidate = static_cast<quint16>(QRandomGenerator::global()->bounded(15001, 61000));
        if (m_server.listen(QHostAddress::LocalHost, candidate)) {
            m_port = candidate;
            return true;
        }
    }
    return false;
}

void DeviceServer::accept(QTcpServer* server)
{
    // Drains every pending socket, since one newConnection signal can stand for several.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        auto* connection = new DeviceConnection(socket, m_options, m_record, this);
        m_connections.append(connection);
        connect(connection, &DeviceConnection::rebootRequested, this, &DeviceServer::reboot);
        connect(connection, &DeviceConnection::tcpipRequested, this, &DeviceServer::listenWireless);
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
    // With the listener closed, new connections are refused for the whole downtime, as on a
    // rebooting device.
    m_server.close();
    // The TCP mode of "adb tcpip" lasts until the next boot.
    m_wireless.close();
    const QList<DeviceConnection*> connections = m_connections;
    m_connections.clear();
    for (DeviceConnection* c : connections) {
        // Disconnected first so that a closed signal it may still emit cannot reach the lambda and
        // delete it a second time.
        c->disconnect(this);
        c->drop();
        c->deleteLater();
    }
    // "adb reboot recovery" comes back in recovery; anything else as a device.
    m_options.state = target == QLatin1String("recovery") ? QStringLiteral("recovery") : QStringLiteral("device");
    // After rebootDowntimeMs, relisten tries the same port up to 51 times, 100 ms apart, so a
    // client holding the old serial finds the device again.
    QTimer::singleShot(m_options.rebootDowntimeMs, this, [this] { relisten(50); });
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

void DeviceServer::listenWireless(int port)
{
    setProp("service.adb.tcp.port", QByteArray::number(port));
    // adbd restarts in TCP mode; the connection it came through stays here,
    // since this device speaks TCP already. It listens on its own address
    // as well, except where adb's emulator scan (ports 5555-5585 of
    // 127.0.0.1) or adb's own server would meet it.
    const QHostAddress address(m_options.wirelessAddress);
    if (address == QHostAddress::LocalHost && (port <= 15000 || port == m_port))
        return;
    if (m_wireless.isListening()) {
        // A second tcpip with the same port keeps the listener; another port replaces it.
        if (m_wireless.serverPort() == port)
            return;
        m_wireless.close();
    }
    if (!m_wireless.listen(address, static_cast<quint16>(port)))
        qWarning("emudevice: cannot listen on %s:%d: %s", qPrintable(m_options.wirelessAddress), port,
                 qPrintable(m_wireless.errorString()));
}

void DeviceServer::setProp(const QByteArray& key, const QByteArray& value)
{
    // Rewrites the props file in the same sorted key=value form as EmulatedDevice::editKeyValue:
    // blank lines and any old line for the key go, the new line is appended and all are sorted; a
    // missing file yields one holding just that line.
    QFile file(m_options.root + QStringLiteral("/data/emudevice/props"));
    QList<QByteArray> lines;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty() && !line.startsWith(key + '='))
                lines.append(line);
        }
        file.close();
    }
    lines.append(key + '=' + value);
    std::sort(lines.begin(), lines.end());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join('\n') + '\n');
}
