#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include "adbpacket.h"
#include "deviceoptions.h"

class DeviceRecord;
class DeviceStream;
class QTcpSocket;

// The device end of one adb host connection: the handshake for the chosen
// state and the streams the host opens on it.
class DeviceConnection : public QObject
{
    Q_OBJECT

public:
    DeviceConnection(QTcpSocket* socket, const DeviceOptions& options, DeviceRecord* record, QObject* parent);
    ~DeviceConnection() override;

    void send(const AdbPacket& packet);
    quint32 maxPayload() const { return m_maxPayload; }
    // Drops the connection without a word, as a device that goes away does.
    void drop();

signals:
    void rebootRequested(const QString& target);
    void tcpipRequested(int port);
    void closed(DeviceConnection* connection);

private:
    void readSocket();
    void handle(const AdbPacket& packet);
    void answerConnect(const AdbPacket& packet);
    void sendAuthToken();
    void open(const AdbPacket& packet);
    bool openShell(const QString& service, DeviceStream* stream);
    void answerText(quint32 remoteId, const QByteArray& text);
    void refuse(quint32 remoteId);
    QByteArray banner() const;
    DeviceStream* stream(quint32 localId) const;
    void streamEnded(quint32 localId);

    QTcpSocket* m_socket;
    DeviceOptions m_options;
    DeviceRecord* m_record;
    QByteArray m_buffer;
    QHash<quint32, DeviceStream*> m_streams;
    quint32 m_nextId = 1;
    quint32 m_maxPayload = AdbPacket::MaxPayload;
    bool m_connected = false;
};
