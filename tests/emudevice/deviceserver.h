#pragma once

#include "deviceoptions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class DeviceConnection;
class DeviceRecord;

// The listening side of the emulated device on 127.0.0.1, its reboot (all
// connections drop and the port refuses new ones for a while) and its
// "tcpip" restart, after which it also listens on its wireless address.
class DeviceServer : public QObject
{
    Q_OBJECT

public:
    DeviceServer(const DeviceOptions& options, DeviceRecord* record, QObject* parent = nullptr);
    ~DeviceServer() override;

    // Port 0 picks a free port above 15000 (adb itself probes 5555-5585).
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_server.errorString(); }

private:
    void accept(QTcpServer* server);
    void reboot(const QString& target);
    void relisten(int attemptsLeft);
    void listenWireless(int port);
    void setProp(const QByteArray& key, const QByteArray& value);

    QTcpServer m_server;
    QTcpServer m_wireless;
    DeviceOptions m_options;
    DeviceRecord* m_record;
    QList<DeviceConnection*> m_connections;
    quint16 m_port = 0;
};
