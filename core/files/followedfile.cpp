#include "core/files/followedfile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <chrono>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// How much is read at a time, and how often the file is looked at while
// nothing new is there.
constexpr qint64 partBytes = 1024 * 1024;
constexpr std::chrono::milliseconds lookAgain(2);

// Whether the open file is the one now at path and has exactly size bytes.
bool isFileAtPath(QFile& file, const QString& path, qint64 size)
{
#ifdef Q_OS_UNIX
    struct stat opened {};
    struct stat named {};
    if (::fstat(file.handle(), &opened) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino && qint64(named.st_size) == size;
#else
    return file.size() == size && QFileInfo(path).size() == size;
#endif
}

} // namespace

FollowedFile::FollowedFile(const QString& path, const std::function<bool(const char*, qint64)>& take)
    : m_path(path)
    , m_take(take)
    , m_thread(&FollowedFile::follow, this)
{
}

FollowedFile::~FollowedFile()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == State::Following)
            m_state = State::Stopping;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool FollowedFile::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_state = State::Finishing;
    }
    m_changed.notify_all();
    m_thread.join();
    return m_whole;
}

bool FollowedFile::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, lookAgain, [this] { return m_state != State::Following; });
    return m_state != State::Stopping;
}

void FollowedFile::follow()
{
    QFile file(m_path);
    QByteArray part(int(partBytes), Qt::Uninitialized);
    qint64 read = 0;
    bool taking = true;
    for (;;) {
        const State state = [this] {
            const std::lock_guard<std::mutex> lock(m_mutex);
            return m_state;
        }();
        if (state == State::Stopping)
            return;
        if (!file.isOpen() && !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            if (state == State::Finishing)
                return; // the writer ended without a file
            if (!wait())
                return;
            continue;
        }
        const qint64 size = file.read(part.data(), partBytes);
        if (size < 0)
            return;
        if (size > 0) {
            read += size;
            taking = taking && m_take(part.constData(), size);
            continue;
        }
        // At the end of what is there: once the writer has ended, that is
        // the end of the file.
        if (state == State::Finishing) {
            m_whole = isFileAtPath(file, m_path, read);
            return;
        }
        if (!wait())
            return;
    }
}
