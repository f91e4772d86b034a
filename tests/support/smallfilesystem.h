#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

// A real small file system (tmpfs) mounted on a folder of the test, so
// that a write meets a full disk as the user would; unmounted when it goes.
// Mounting needs root, which CI has.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString& folder, qint64 bytes)
        : m_folder(QDir(folder).absolutePath())
    {
        QDir().mkpath(m_folder);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_error = QStringLiteral("cannot mount a tmpfs on %1: %2").arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    QString errorString() const { return m_error; }

    qint64 freeBytes() const
    {
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(m_folder).constData(), &info) != 0)
            return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }

    // Fills it with a file of its own until `room` bytes (whole blocks of
    // 4 KB) are left free, as another program would.
    bool fill(qint64 room)
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::Append))
            return false;
        const qint64 bytes = freeBytes() - room;
        if (bytes > 0 && filler.write(QByteArray(int(bytes), 'f')) != bytes)
            return false;
        return filler.flush() && freeBytes() == room;
    }
    bool unfill() { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_folder + QStringLiteral("/.filler"); }

    QString m_folder;
    bool m_mounted = false;
    QString m_error;
};
