/*
 * Mounts a size-limited tmpfs over a folder. Before mounting, it reads the folder's files and
 * subfolders into memory, then recreates them on the new mount. fill() appends 4096-byte blocks to
 * a hidden filler file until a write fails for lack of space, then shortens the file to leave the
 * asked number of free blocks. unfill() deletes the filler, and the destructor detaches the mount
 * only when the mount succeeded.
 */
#include "smalldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
const char fillerName[] = ".smalldisk-filler";
const int blockSize = 4096;
} // namespace

SmallDisk::SmallDisk(const QString& folder, int kilobytes)
    : m_folder(QDir::cleanPath(folder))
{
    QDir().mkpath(m_folder);
    // What the folder holds now, to be put on the new disk: the mount hides it.
    QMap<QString, QByteArray> files;
    QStringList folders;
    // Hidden entries are included so that dotfiles are carried over too. Folders are listed apart
    // from files so that empty ones are recreated as well.
    QDirIterator it(m_folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(m_folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            folders << relative;
            continue;
        }
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(relative, file.readAll());
    }

    // The default of 256 gives the mount option "size=256k".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    // Mounting needs root; on failure the errno text is kept, m_mounted stays false and nothing is
    // copied.
    if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
    for (const QString& folder : qAsConst(folders))
        QDir(m_folder).mkpath(folder);
    for (auto file = files.constBegin(); file != files.constEnd(); ++file) {
        QFile copy(m_folder + QLatin1Char('/') + file.key());
        if (!copy.open(QIODevice::WriteOnly) || copy.write(file.value()) != file.value().size())
            m_error = QStringLiteral("cannot copy ") + file.key();
    }
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts lazily, so files the test still holds open do not make the unmount fail.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::fill(int freeBlocks)
{
    const QByteArray path = QFile::encodeName(m_folder + QLatin1Char('/') + QLatin1String(fillerName));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(blockSize, 'x');
    ssize_t written = 0;
    do
        written = ::write(fd, block.constData(), block.size());
    while (written > 0);
    // fill() only succeeds when the loop stopped on ENOSPC; any other write error makes it false.
    const bool full = written < 0 && errno == ENOSPC;
    // A short last write leaves part of a block: the size is cut back to
    // whole blocks, less the ones given back.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // Suppose the filler holds 65 whole blocks plus 100 bytes: size / blockSize is 65, and with
    // freeBlocks 2, kept is 63 * 4096 = 258048. When freeBlocks exceeds the blocks written, kept
    // is negative, the file is not cut and fill() returns false.
    const off_t kept = (size / blockSize - freeBlocks) * blockSize;
    const bool cut = kept >= 0 && ::ftruncate(fd, kept) == 0;
    ::close(fd);
    return full && cut;
}

void SmallDisk::unfill()
{
    QFile::remove(m_folder + QLatin1Char('/') + QLatin1String(fillerName));
}
