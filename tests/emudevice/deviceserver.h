#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class DeviceConnection;
class DeviceRecord;

// The listening side of the emulated device on 127.0.0.1, and its reboot:
// all connections drop and the port refuses new ones for a while.
class DeviceServer : public QObject
{
    Q_OBJECT

public:
    DeviceServer(const QString& root, const QString& state, int rebootDowntimeMs, DeviceRecord* record,
                 QObject* parent = nullptr);
    ~DeviceServer() override;

    // Port 0 picks a free port above 15000 (adb itself probes 5555-5585).
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_server.errorString(); }

private:
    void accept();
    void reboot(const QString& target);
    void relisten(int attemptsLeft);

    QTcpServer m_server;
    QString m_root;
    QString m_state;
    int m_rebootDowntimeMs;
    DeviceRecord* m_record;
    QList<DeviceConnection*> m_connections;
    quint16 m_port = 0;
};
