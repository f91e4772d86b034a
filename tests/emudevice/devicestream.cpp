#include "devicestream.h"

#include "adbpacket.h"
#include "deviceconnection.h"
#include "devicerecord.h"

#include <csignal>
#include <sys/types.h>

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
    endChild();
}

bool DeviceStream::startChild(const QString& program, const QStringList& arguments, bool syncReports)
{
    m_child = new QProcess(this);
    m_child->setProcessChannelMode(syncReports ? QProcess::SeparateChannels : QProcess::MergedChannels);
    connect(m_child, &QProcess::readyReadStandardOutput, this, &DeviceStream::readChild);
    if (syncReports)
        connect(m_child, &QProcess::readyReadStandardError, this, &DeviceStream::readReports);
    connect(m_child, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &DeviceStream::childFinished);
    m_child->start(program, arguments);
    if (!m_child->waitForStarted(5000)) {
        delete m_child;
        m_child = nullptr;
        return false;
    }
    m_childPid = m_child->processId();
    return true;
}

void DeviceStream::sendAndClose(const QByteArray& text)
{
    m_pending += text;
    m_sourceDone = true;
    pump();
}

void DeviceStream::hostWrote(const QByteArray& data)
{
    if (m_child && m_child->state() == QProcess::Running)
        m_child->write(data);
}

void DeviceStream::hostAcknowledged()
{
    m_inFlight = false;
    pump();
}

void DeviceStream::hostClosed()
{
    m_closed = true;
    endChild();
    emit ended(m_localId);
}

void DeviceStream::readChild()
{
    m_pending += m_child->readAllStandardOutput();
    pump();
}

void DeviceStream::readReports()
{
    m_reports += m_child->readAllStandardError();
    int end;
    while ((end = m_reports.indexOf('\0')) >= 0) {
        const QString report = QString::fromUtf8(m_reports.left(end));
        m_reports.remove(0, end + 1);
        if (m_record)
            m_record->syncRequest(report.left(4), report.mid(5));
    }
}

void DeviceStream::childFinished()
{
    readChild();
    if (m_child->processChannelMode() == QProcess::SeparateChannels)
        readReports();
    // Background jobs of the command would outlive the stream: end them.
    endChild();
    m_sourceDone = true;
    pump();
}

void DeviceStream::pump()
{
    if (m_closed || m_inFlight)
        return;
    if (!m_pending.isEmpty()) {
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
    if (m_childPid > 0) {
        // The child made itself a session leader, so its pid names the group.
        ::kill(static_cast<pid_t>(-m_childPid), SIGKILL);
        if (m_child->state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(m_childPid), SIGKILL);
        m_childPid = 0;
    }
    if (m_child->state() != QProcess::NotRunning)
        m_child->waitForFinished(3000);
}
