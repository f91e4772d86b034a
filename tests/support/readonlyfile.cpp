/*
 * Bind-mounts the file over itself, then remounts that bind read-only; the destructor detaches the
 * bind whenever it was made.
 */
#include "readonlyfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

ReadOnlyFile::ReadOnlyFile(const QString& path)
    : m_path(QFile::encodeName(path))
{
    m_bound = ::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) == 0;
    m_readOnly = m_bound
        && ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    // errno comes from whichever mount call failed, the bind or the remount.
    if (!m_readOnly)
        m_error = QString::fromLocal8Bit(std::strerror(errno));
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_bound)
        ::umount2(m_path.constData(), MNT_DETACH);
}
