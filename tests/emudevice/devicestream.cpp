/*
 * Runs one stream of a host connection: a child process, on pipes or a pseudo-terminal, or a fixed
 * text fills m_pending, and pump sends it as WRTE packets no larger than the connection's max
 * payload, one at a time until hostAcknowledged clears m_inFlight. Once the source is done and
 * m_pending is empty, pump sends CLSE and emits ended; hostClosed ends the stream without that
 * CLSE. For ShellProtocol, host input is cut into shell packets from m_fromHost, output is framed
 * per channel and an exit packet follows the child's end. endChild kills the child's whole process
 * group and waits for it.
 */
#include "devicestream.h"

#include "adbpacket.h"
#include "deviceconnection.h"
#include "devicerecord.h"
#include "shellpacket.h"
#include "terminalprocess.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// adbd's shell buffer: a packet and its header fit one transport message.
constexpr int ShellChunk = 4096 - 5;
} // namespace

DeviceStream::DeviceStream(DeviceConnection* connection, quint32 localId, quint32 remoteId, DeviceRecord* record)
    : QObject(connection), m_connection(connection), m_localId(localId), m_remoteId(remoteId), m_record(record)
{
}

DeviceStream::~DeviceStream()
{
    // No more slots of a stream that is going away (waiting for the killed
    // child would call them).
    if (m_child)
        m_child->disconnect(this);
    // Kills the child's group and waits up to 3 s, so no process of the stream outlives it.
    endChild();
}

bool DeviceStream::startChild(const QString& program, const QStringList& arguments, Kind kind, bool terminal)
{
    m_kind = kind;
    if (terminal) {
        m_terminal = new TerminalProcess(this);
        // If no pseudo-terminal can be opened the stream keeps no child and the caller gets false.
        if (!m_terminal->openTerminal()) {
            delete m_terminal;
            m_terminal = nullptr;
            return false;
        }
        m_child = m_terminal;
    } else {
        m_child = new QProcess(this);
        // Raw merges standard error into output as a v1 shell does; the other kinds keep them
        // apart so errors can be framed or parsed as reports.
        m_child->setProcessChannelMode(kind == Kind::Raw ? QProcess::MergedChannels : QProcess::SeparateChannels);
        connect(m_child, &QProcess::readyReadStandardOutput, this, &DeviceStream::readOutput);
        // A Raw child needs no error slot since its errors are merged; for ShellProtocol they
        // become Stderr packets, for Sync NUL-ended request reports.
        if (kind == Kind::ShellProtocol)
            connect(m_child, &QProcess::readyReadStandardError, this, &DeviceStream::readErrors);
        else if (kind == Kind::Sync)
            connect(m_child, &QProcess::readyReadStandardError, this, &DeviceStream::readReports);
    }
    // finished is connected for pipe and terminal children alike; childFinished takes what is left
    // and queues the close.
    connect(m_child, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &DeviceStream::childFinished);
    if (!m_environment.isEmpty())
        m_child->setProcessEnvironment(m_environment);
    m_child->start(program, arguments);
    // Deleting m_child also deletes the TerminalProcess when it is that object, so m_terminal is
    // only cleared.
    if (!m_child->waitForStarted(5000)) {
        delete m_child;
        m_child = nullptr;
        m_terminal = nullptr;
        return false;
    }
    // The pid is kept because QProcess reports 0 once the process has ended, and endChild still
    // needs it to kill the group.
    m_childPid = m_child->processId();
    if (m_terminal) {
        // Closing this process's copy of the slave lets a read on the master see EIO or end once
        // the child and its descendants have all let go of it.
        m_terminal->closeSlave();
        m_terminalRead = new QSocketNotifier(m_terminal->masterFd(), QSocketNotifier::Read, this);
        connect(m_terminalRead, &QSocketNotifier::activated, this, &DeviceStream::readTerminal);
        // The write notifier stays off until a write to the master would block; writeTerminal
        // turns it on then and off once the buffer is through.
        m_terminalWrite = new QSocketNotifier(m_terminal->masterFd(), QSocketNotifier::Write, this);
        m_terminalWrite->setEnabled(false);
        connect(m_terminalWrite, &QSocketNotifier::activated, this, &DeviceStream::writeTerminal);
    }
    return true;
}

void DeviceStream::sendAndClose(const QByteArray& text)
{
    // Queued behind any output still pending; m_sourceDone makes pump send CLSE once all of it is
    // acknowledged.
    m_pending += text;
    m_sourceDone = true;
    pump();
}

void DeviceStream::hostWrote(const QByteArray& data)
{
    // Raw and Sync streams pass host bytes straight to the child; only the shell protocol wraps
    // them in packets.
    if (m_kind != Kind::ShellProtocol) {
        toChild(data);
        return;
    }
    // Host data can split a packet anywhere: m_fromHost keeps the incomplete tail until later
    // writes complete it.
    m_fromHost += data;
    takeHostPackets();
}

void DeviceStream::takeHostPackets()
{
    ShellPacket packet;
    while (ShellPacket::take(m_fromHost, packet)) {
        switch (packet.id) {
        case ShellPacket::Stdin:
            toChild(packet.data);
            break;
        case ShellPacket::CloseStdin:
            // A terminal cannot close its input alone; adbd leaves it open.
            if (!m_terminal && m_child)
                m_child->closeWriteChannel();
            break;
        case ShellPacket::WindowSize: {
            // "ROWSxCOLS,XPIXELSxYPIXELS"
            static const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+),(\\d+)x(\\d+)"));
            // Example: "24x80,0x0" gives 24 rows, 80 columns and 0 by 0 pixels; text that does not
            // match, or a stream without a terminal, changes nothing.
            const QRegularExpressionMatch m = size.match(QString::fromLatin1(packet.data));
            if (m_terminal && m.hasMatch())
                m_terminal->setWindowSize(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                          m.captured(4).toInt());
            break;
        }
        // Any other packet id from the host is ignored.
        default:
            break;
        }
    }
}

void DeviceStream::toChild(const QByteArray& data)
{
    // Input for a child not yet or no longer running is dropped.
    if (!m_child || m_child->state() != QProcess::Running)
        return;
    if (!m_terminal) {
        m_child->write(data);
        return;
    }
    // ::write on the master may take only part of the data; the rest waits in m_toTerminal for the
    // write notifier.
    m_toTerminal += data;
    writeTerminal();
}

void DeviceStream::writeTerminal()
{
    bool blocked = false;
    while (m_terminal && !m_toTerminal.isEmpty()) {
        const ssize_t n = ::write(m_terminal->masterFd(), m_toTerminal.constData(), static_cast<size_t>(m_toTerminal.size()));
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: the terminal's input buffer is full; the write notifier calls back here once
        // there is room.
        if (n < 0 && errno == EAGAIN) {
            blocked = true;
            break;
        }
        if (n <= 0) {
            // The terminal is gone: what was left for it can go as well.
            m_toTerminal.clear();
            break;
        }
        m_toTerminal.remove(0, static_cast<int>(n));
    }
    // Enabled only while data is stuck, since a writable master would otherwise fire the notifier
    // again and again.
    if (m_terminalWrite)
        m_terminalWrite->setEnabled(blocked);
}

void DeviceStream::hostAcknowledged()
{
    // The host's OKAY for the last WRTE: the next chunk may go.
    m_inFlight = false;
    pump();
}

void DeviceStream::hostClosed()
{
    // m_closed comes first so pump sends nothing more, not even a CLSE, while the child is killed
    // and its last output read.
    m_closed = true;
    endChild();
    emit ended(m_localId);
}

void DeviceStream::readOutput()
{
    deliver(ShellPacket::Stdout, m_child->readAllStandardOutput());
}

void DeviceStream::readErrors()
{
    deliver(ShellPacket::Stderr, m_child->readAllStandardError());
}

void DeviceStream::readTerminal()
{
    if (!m_terminal)
        return;
    // Reads in ShellChunk pieces (4091 bytes, so each with its 5-byte shell header fits 4096)
    // until the master has nothing more.
    char buffer[ShellChunk];
    for (;;) {
        const ssize_t n = ::read(m_terminal->masterFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0) {
            deliver(ShellPacket::Stdout, QByteArray(buffer, static_cast<int>(n)));
            continue;
        }
        // EAGAIN: nothing now. EIO or 0: every holder of the slave is gone.
        if (n == 0 || errno != EAGAIN)
            m_terminalRead->setEnabled(false);
        return;
    }
}

void DeviceStream::deliver(quint8 shellId, const QByteArray& data)
{
    // An empty read produces nothing, so no empty Stdout or Stderr packet comes from here.
    if (data.isEmpty())
        return;
    if (m_kind != Kind::ShellProtocol) {
        m_pending += data;
    } else {
        // Example: 10000 bytes of output become packets of 4091, 4091 and 1818 bytes, each with
        // its own header.
        for (int at = 0; at < data.size(); at += ShellChunk)
            m_pending += ShellPacket::encode(static_cast<ShellPacket::Id>(shellId), data.mid(at, ShellChunk));
    }
    pump();
}

void DeviceStream::readReports()
{
    // Reports end with a NUL and may arrive in pieces; the incomplete tail stays in m_reports.
    m_reports += m_child->readAllStandardError();
    int end;
    while ((end = m_reports.indexOf('\0')) >= 0) {
        // A report is a four-letter request id, a separator, then the path: "SEND /sdcard/a"
        // records id SEND and path /sdcard/a.
        const QString report = QString::fromUtf8(m_reports.left(end));
        m_reports.remove(0, end + 1);
        if (m_record)
            m_record->syncRequest(report.left(4), report.mid(5));
        // The push has written what it may (--stop-during-push): the whole
        // device goes, as on SIGTERM, and takes the connection with it.
        if (report.startsWith(QLatin1String("STOP ")))
            QCoreApplication::quit();
    }
}

void DeviceStream::childFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_terminal) {
        // Background jobs may still hold the terminal: end them, then take
        // what the terminal still holds.
        endChild();
        readTerminal();
    } else {
        // Output still in the pipes is read before the close, so the last things the child printed
        // are not lost.
        readOutput();
        if (m_kind == Kind::ShellProtocol)
            readErrors();
        else if (m_kind == Kind::Sync)
            readReports();
        // Background jobs of the command would outlive the stream: end them.
        endChild();
    }
    if (m_kind == Kind::ShellProtocol) {
        // A crash or kill reports 255; a normal exit sends the low byte of its code, so exit code
        // 256 arrives as 0.
        const char code = static_cast<char>(status == QProcess::NormalExit ? exitCode : 255);
        m_pending += ShellPacket::encode(ShellPacket::Exit, QByteArray(1, code));
    }
    m_sourceDone = true;
    pump();
}

void DeviceStream::pump()
{
    // Nothing goes out after the stream closed or while a WRTE waits for its OKAY.
    if (m_closed || m_inFlight)
        return;
    if (!m_pending.isEmpty()) {
        // Example: with a max payload of 4096 and 10000 bytes pending, packets carry 4096, 4096
        // and 1808 bytes, each sent only after the previous one's OKAY.
        const int size = qMin(m_pending.size(), static_cast<int>(m_connection->maxPayload()));
        AdbPacket packet;
        packet.command = AdbPacket::Wrte;
        packet.arg0 = m_localId;
        packet.arg1 = m_remoteId;
        packet.payload = m_pending.left(size);
        m_pending.remove(0, size);
        m_inFlight = true;
        m_connection->send(packet);
        return;
    }
    // Reached only with nothing in flight, so CLSE follows the acknowledgement of the last WRTE.
    if (m_sourceDone) {
        AdbPacket packet;
        packet.command = AdbPacket::Clse;
        packet.arg0 = m_localId;
        packet.arg1 = m_remoteId;
        m_connection->send(packet);
        m_closed = true;
        emit ended(m_localId);
    }
}

void DeviceStream::endChild()
{
    if (!m_child)
        return;
    // m_childPid is zeroed so a later call (childFinished, then hostClosed or the destructor)
    // sends no signal to a pid that may have been reused.
    if (m_childPid > 0) {
        // The child made itself a session leader, so its pid names the group.
        ::kill(static_cast<pid_t>(-m_childPid), SIGKILL);
        // If no group of that id exists yet, the group kill misses; a child still seen as running
        // is then killed by its pid as well.
        if (m_child->state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(m_childPid), SIGKILL);
        m_childPid = 0;
    }
    // waitForFinished emits finished, which reaches childFinished unless the destructor
    // disconnected it; with m_closed set, pump then sends nothing.
    if (m_child->state() != QProcess::NotRunning)
        m_child->waitForFinished(3000);
}
