#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>

class DeviceConnection;
class DeviceRecord;
class QSocketNotifier;
class TerminalProcess;

// One open stream of a host connection. Its data comes from a child process
// (the chrooted shell or sync server) or from a fixed text, and goes to the
// host as WRTE packets, one at a time: the next only after the host's OKAY.
// Data the host writes goes to the child's standard input.
class DeviceStream : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        // Bytes as they come, standard error merged into output (shell v1,
        // exec).
        Raw,
        // The shell protocol: output and error apart, the exit code at the
        // end, the host's input in packets.
        ShellProtocol,
        // The sync server: its standard error carries request reports for
        // the record.
        Sync,
    };

    DeviceStream(DeviceConnection* connection, quint32 localId, quint32 remoteId, DeviceRecord* record);
    ~DeviceStream() override;

    quint32 localId() const { return m_localId; }

    // The child's environment, when it is not the device program's own.
    void setEnvironment(const QProcessEnvironment& environment) { m_environment = environment; }
    // With terminal, the child runs on a pseudo-terminal (output and error
    // then arrive merged, as from a device's pty shell).
    bool startChild(const QString& program, const QStringList& arguments, Kind kind, bool terminal);
    // Sends text and closes the stream when it is through.
    void sendAndClose(const QByteArray& text);

    void hostWrote(const QByteArray& data);
    void hostAcknowledged();
    // The host closed the stream: the child and its process group end.
    void hostClosed();

signals:
    void ended(quint32 localId);

private:
    void readOutput();
    void readErrors();
    void readTerminal();
    void writeTerminal();
    void readReports();
    void childFinished(int exitCode, QProcess::ExitStatus status);
    void deliver(quint8 shellId, const QByteArray& data);
    void takeHostPackets();
    void toChild(const QByteArray& data);
    void pump();
    void endChild();

    DeviceConnection* m_connection;
    quint32 m_localId;
    quint32 m_remoteId;
    DeviceRecord* m_record;
    Kind m_kind = Kind::Raw;
    QProcessEnvironment m_environment;
    QProcess* m_child = nullptr;
    TerminalProcess* m_terminal = nullptr;
    QSocketNotifier* m_terminalRead = nullptr;
    QSocketNotifier* m_terminalWrite = nullptr;
    QByteArray m_toTerminal;
    qint64 m_childPid = 0;
    QByteArray m_fromHost;
    QByteArray m_pending;
    QByteArray m_reports;
    bool m_inFlight = false;
    bool m_sourceDone = false;
    bool m_closed = false;
};
