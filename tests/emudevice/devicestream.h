#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>

class DeviceConnection;
class DeviceRecord;

// One open stream of a host connection. Its data comes from a child process
// (the chrooted shell or sync server) or from a fixed text, and goes to the
// host as WRTE packets, one at a time: the next only after the host's OKAY.
// Data the host writes goes to the child's standard input.
class DeviceStream : public QObject
{
    Q_OBJECT

public:
    DeviceStream(DeviceConnection* connection, quint32 localId, quint32 remoteId, DeviceRecord* record);
    ~DeviceStream() override;

    quint32 localId() const { return m_localId; }

    // Starts the child; in sync mode its standard error carries request
    // reports for the record, otherwise both outputs go to the host.
    bool startChild(const QString& program, const QStringList& arguments, bool syncReports);
    // Sends text and closes the stream when it is through.
    void sendAndClose(const QByteArray& text);

    void hostWrote(const QByteArray& data);
    void hostAcknowledged();
    // The host closed the stream: the child and its process group end.
    void hostClosed();

signals:
    void ended(quint32 localId);

private:
    void readChild();
    void readReports();
    void childFinished();
    void pump();
    void endChild();

    DeviceConnection* m_connection;
    quint32 m_localId;
    quint32 m_remoteId;
    DeviceRecord* m_record;
    QProcess* m_child = nullptr;
    qint64 m_childPid = 0;
    QByteArray m_pending;
    QByteArray m_reports;
    bool m_inFlight = false;
    bool m_sourceDone = false;
    bool m_closed = false;
};
