#include "deviceconnection.h"

#include "devicerecord.h"
#include "devicestream.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

DeviceConnection::DeviceConnection(QTcpSocket* socket, const QString& root, const QString& state,
                                   DeviceRecord* record, QObject* parent)
    : QObject(parent), m_socket(socket), m_root(root), m_state(state), m_record(record)
{
    m_socket->setParent(this);
    // Sync answers are many small packets; without this every file of a
    // pull waits for a delayed ACK.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &DeviceConnection::readSocket);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { emit closed(this); });
}

DeviceConnection::~DeviceConnection()
{
    m_socket->disconnect(this);
    const QHash<quint32, DeviceStream*> streams = std::exchange(m_streams, {});
    qDeleteAll(streams);
}

void DeviceConnection::send(const AdbPacket& packet)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(packet.encode());
}

void DeviceConnection::drop()
{
    const QHash<quint32, DeviceStream*> streams = std::exchange(m_streams, {});
    qDeleteAll(streams);
    m_socket->abort();
}

void DeviceConnection::readSocket()
{
    m_buffer += m_socket->readAll();
    // An offline device holds the connection and never answers.
    if (m_state == QLatin1String("offline")) {
        m_buffer.clear();
        return;
    }
    AdbPacket packet;
    for (;;) {
        const AdbPacket::Parse result = AdbPacket::take(m_buffer, packet);
        if (result == AdbPacket::Parse::Incomplete)
            return;
        if (result == AdbPacket::Parse::Broken) {
            qWarning("emudevice: broken packet from the host, dropping the connection");
            drop();
            return;
        }
        handle(packet);
    }
}

void DeviceConnection::handle(const AdbPacket& packet)
{
    switch (packet.command) {
    case AdbPacket::Cnxn:
        answerConnect(packet);
        return;
    case AdbPacket::Auth:
        // The unauthorized device refuses every signature and waits forever
        // for the user to accept the public key.
        if (m_state == QLatin1String("unauthorized") && packet.arg0 == AdbPacket::AuthSignature)
            sendAuthToken();
        return;
    case AdbPacket::Open:
        if (m_connected)
            open(packet);
        return;
    case AdbPacket::Wrte:
        if (DeviceStream* s = stream(packet.arg1)) {
            s->hostWrote(packet.payload);
            AdbPacket okay;
            okay.command = AdbPacket::Okay;
            okay.arg0 = packet.arg1;
            okay.arg1 = packet.arg0;
            send(okay);
        }
        return;
    case AdbPacket::Okay:
        if (DeviceStream* s = stream(packet.arg1))
            s->hostAcknowledged();
        return;
    case AdbPacket::Clse:
        if (DeviceStream* s = stream(packet.arg1))
            s->hostClosed();
        return;
    default:
        return;
    }
}

void DeviceConnection::answerConnect(const AdbPacket& packet)
{
    if (m_state == QLatin1String("unauthorized")) {
        sendAuthToken();
        return;
    }
    m_maxPayload = qMin<quint32>(AdbPacket::MaxPayload, qMax<quint32>(packet.arg1, 4096));
    AdbPacket reply;
    reply.command = AdbPacket::Cnxn;
    reply.arg0 = AdbPacket::Version;
    reply.arg1 = AdbPacket::MaxPayload;
    reply.payload = banner();
    send(reply);
    m_connected = true;
}

void DeviceConnection::sendAuthToken()
{
    AdbPacket token;
    token.command = AdbPacket::Auth;
    token.arg0 = AdbPacket::AuthToken;
    token.payload.resize(20);
    for (char& c : token.payload)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    send(token);
}

QByteArray DeviceConnection::banner() const
{
    QHash<QByteArray, QByteArray> props;
    QFile file(m_root + QStringLiteral("/data/emudevice/props"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                props.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    // The first word is the state "adb devices" shows. No features: adb then
    // speaks shell v1, sync v1 and installs by push and "pm install".
    QByteArray text = m_state.toLatin1() + "::";
    for (const char* key : {"ro.product.name", "ro.product.model", "ro.product.device"})
        text += key + QByteArray("=") + props.value(key) + ';';
    text += "features=";
    return text;
}

void DeviceConnection::open(const AdbPacket& packet)
{
    QByteArray raw = packet.payload;
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    const QString service = QString::fromUtf8(raw);
    if (m_record)
        m_record->service(service);

    const quint32 localId = m_nextId++;
    AdbPacket okay;
    okay.command = AdbPacket::Okay;
    okay.arg0 = localId;
    okay.arg1 = packet.arg0;

    const QString helper = QCoreApplication::applicationFilePath();
    QStringList arguments{QStringLiteral("--in-root"), m_root};
    bool syncReports = false;
    if (service.startsWith(QLatin1String("shell:")) || service.startsWith(QLatin1String("exec:"))) {
        const QString command = service.mid(service.indexOf(QLatin1Char(':')) + 1);
        arguments << QStringLiteral("--shell");
        if (!command.isEmpty())
            arguments << command;
    } else if (service == QLatin1String("sync:")) {
        arguments << QStringLiteral("--sync");
        syncReports = true;
    } else if (service.startsWith(QLatin1String("reboot:"))) {
        send(okay);
        const QString target = service.mid(7);
        // Let the OKAY leave before the connection drops.
        QTimer::singleShot(50, this, [this, target] { emit rebootRequested(target); });
        return;
    } else {
        // What adbd does with a service it does not know: close at once,
        // which the host reports as "error: closed".
        AdbPacket refuse;
        refuse.command = AdbPacket::Clse;
        refuse.arg1 = packet.arg0;
        send(refuse);
        return;
    }

    auto* s = new DeviceStream(this, localId, packet.arg0, m_record);
    if (!s->startChild(helper, arguments, syncReports)) {
        delete s;
        AdbPacket refuse;
        refuse.command = AdbPacket::Clse;
        refuse.arg1 = packet.arg0;
        send(refuse);
        return;
    }
    m_streams.insert(localId, s);
    connect(s, &DeviceStream::ended, this, &DeviceConnection::streamEnded);
    send(okay);
}

DeviceStream* DeviceConnection::stream(quint32 localId) const
{
    return m_streams.value(localId, nullptr);
}

void DeviceConnection::streamEnded(quint32 localId)
{
    if (DeviceStream* s = m_streams.take(localId))
        s->deleteLater();
}
