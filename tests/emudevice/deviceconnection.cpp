#include "deviceconnection.h"

#include "devicerecord.h"
#include "devicestream.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {

// The program of every service child, beside this one: it has no Qt to load,
// which makes each device command start sooner.
QString childProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/emudevice_child");
}

} // namespace

DeviceConnection::DeviceConnection(QTcpSocket* socket, const DeviceOptions& options, DeviceRecord* record,
                                   QObject* parent)
    : QObject(parent), m_socket(socket), m_options(options), m_record(record)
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
    if (m_options.state == QLatin1String("offline")) {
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
        if (m_options.state == QLatin1String("unauthorized") && packet.arg0 == AdbPacket::AuthSignature)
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
    if (m_options.state == QLatin1String("unauthorized")) {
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
    QFile file(m_options.root + QStringLiteral("/data/emudevice/props"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                props.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    // The first word is the state "adb devices" shows. shell_v2 is the only
    // feature: adb then speaks the shell protocol (or v1 without it), sync v1
    // and installs by push and "pm install".
    QByteArray text = m_options.state.toLatin1() + "::";
    for (const char* key : {"ro.product.name", "ro.product.model", "ro.product.device"})
        text += key + QByteArray("=") + props.value(key) + ';';
    text += "features=";
    if (m_options.shellV2)
        text += "shell_v2";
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

    if (service.startsWith(QLatin1String("reboot:"))) {
        const quint32 localId = m_nextId++;
        AdbPacket okay;
        okay.command = AdbPacket::Okay;
        okay.arg0 = localId;
        okay.arg1 = packet.arg0;
        send(okay);
        const QString target = service.mid(7);
        // Let the OKAY leave before the connection drops.
        QTimer::singleShot(50, this, [this, target] { emit rebootRequested(target); });
        return;
    }
    if (service.startsWith(QLatin1String("tcpip:"))) {
        // adbd reads the port with sscanf("%d"): a leading number counts.
        static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+)"));
        const QRegularExpressionMatch m = number.match(service.mid(6));
        if (!m.hasMatch()) {
            refuse(packet.arg0);
            return;
        }
        const int port = m.captured(1).toInt();
        if (port <= 0) {
            answerText(packet.arg0, "invalid port " + QByteArray::number(port) + '\n');
            return;
        }
        answerText(packet.arg0, "restarting in TCP mode port: " + QByteArray::number(port) + '\n');
        emit tcpipRequested(port);
        return;
    }

    auto* s = new DeviceStream(this, m_nextId, packet.arg0, m_record);
    bool started = false;
    if (service.startsWith(QLatin1String("shell:")) || service.startsWith(QLatin1String("shell,"))) {
        // --stop-during-command: the device goes while this command runs,
        // and takes the connection with it before any exit code is sent.
        // With 0 ms it goes as the command arrives, before it can run, so
        // that even a quick check gets no answer.
        const bool stops = !m_options.stopDuringCommand.isEmpty()
            && service.mid(service.indexOf(QLatin1Char(':')) + 1).contains(m_options.stopDuringCommand);
        if (stops && m_record)
            m_record->syncRequest(QStringLiteral("STOP"), m_options.stopDuringCommand);
        if (stops && m_options.stopDuringCommandMs == 0) {
            delete s;
            QCoreApplication::quit();
            return;
        }
        started = openShell(service, s);
        if (started && stops)
            QTimer::singleShot(m_options.stopDuringCommandMs, qApp, &QCoreApplication::quit);
    } else if (service.startsWith(QLatin1String("exec:"))) {
        QStringList arguments{QStringLiteral("--in-root"), m_options.root, QStringLiteral("--shell")};
        if (service.size() > 5)
            arguments << service.mid(5);
        started = s->startChild(childProgram(), arguments, DeviceStream::Kind::Raw, false);
    } else if (service == QLatin1String("sync:")) {
        QStringList arguments{QStringLiteral("--in-root"), m_options.root, QStringLiteral("--sync")};
        arguments << QString::number(m_options.stopDuringPushBytes)
                  << QString::number(m_options.stopDuringPullBytes);
        started = s->startChild(childProgram(), arguments, DeviceStream::Kind::Sync, false);
    }
    if (!started) {
        // What adbd does with a service it does not know: close at once,
        // which the host reports as "error: closed".
        delete s;
        refuse(packet.arg0);
        return;
    }
    const quint32 localId = m_nextId++;
    m_streams.insert(localId, s);
    connect(s, &DeviceStream::ended, this, &DeviceConnection::streamEnded);
    AdbPacket okay;
    okay.command = AdbPacket::Okay;
    okay.arg0 = localId;
    okay.arg1 = packet.arg0;
    send(okay);
}

bool DeviceConnection::openShell(const QString& service, DeviceStream* stream)
{
    // "shell[,ARG...]:COMMAND" with the arguments v2 (the shell protocol),
    // raw or pty, and TERM=NAME.
    const int colon = service.indexOf(QLatin1Char(':'));
    const QStringList arguments = service.left(colon).split(QLatin1Char(','));
    const QString command = service.mid(colon + 1);
    // adbd before Android 7 knows the plain "shell:" service only.
    if (arguments.size() > 1 && !m_options.shellV2)
        return false;
    bool protocol = false;
    QString type;
    QString term;
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("v2"))
            protocol = true;
        else if (argument == QLatin1String("raw") || argument == QLatin1String("pty"))
            type = argument;
        else if (argument.startsWith(QLatin1String("TERM=")))
            term = argument.mid(5);
    }
    // Without a type adbd gives an interactive shell a terminal, and adbd
    // before Android 7 every command of the old service.
    const bool terminal = type == QLatin1String("pty")
        || (type.isEmpty() && (command.isEmpty() || (!protocol && m_options.v1CommandsInTerminal)));
    QStringList childArguments{QStringLiteral("--in-root"), m_options.root, QStringLiteral("--shell")};
    if (!command.isEmpty())
        childArguments << command;
    if (terminal) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("EMUDEVICE_TERM"), term.isEmpty() ? QStringLiteral("dumb") : term);
        stream->setEnvironment(environment);
    }
    return stream->startChild(childProgram(), childArguments,
                              protocol ? DeviceStream::Kind::ShellProtocol : DeviceStream::Kind::Raw, terminal);
}

void DeviceConnection::answerText(quint32 remoteId, const QByteArray& text)
{
    const quint32 localId = m_nextId++;
    auto* s = new DeviceStream(this, localId, remoteId, m_record);
    m_streams.insert(localId, s);
    connect(s, &DeviceStream::ended, this, &DeviceConnection::streamEnded);
    AdbPacket okay;
    okay.command = AdbPacket::Okay;
    okay.arg0 = localId;
    okay.arg1 = remoteId;
    send(okay);
    s->sendAndClose(text);
}

void DeviceConnection::refuse(quint32 remoteId)
{
    AdbPacket refuse;
    refuse.command = AdbPacket::Clse;
    refuse.arg1 = remoteId;
    send(refuse);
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
