#include "core/instancelock.h"

#include "core/prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace {
std::unique_ptr<QLockFile>& heldLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
} // namespace

QString InstanceLock::lockFilePath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("morvane.lock"));
}

bool InstanceLock::claimForThisCopy(const QString& dataDir)
{
    QDir().mkpath(dataDir);
    const QString path = lockFilePath(dataDir);
    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its process has ended, never by age: a copy may run
    // for days.
    lock->setStaleLockTime(0);
    // A lock file that names no process (the PC went off while it was being
    // written) would otherwise never count as stale. A young one may be
    // another copy's that is being written right now.
    qint64 pid = 0;
    QString host;
    QString program;
    const QFileInfo file(path);
    if (file.exists() && !lock->getLockInfo(&pid, &host, &program)
        && file.lastModified().secsTo(QDateTime::currentDateTime()) > 5)
        lock->removeStaleLockFile();
    if (lock->tryLock(0)) {
        heldLock() = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        qWarning("Cannot make %s; morvane runs without it", qPrintable(path));
        return true;
    }
    // Also on the terminal, for a copy started from one.
    qWarning("morvane is already running.");
    Prompt::warning(nullptr, QString(), QStringLiteral("morvane is already running."));
    return false;
}

void InstanceLock::release()
{
    if (heldLock())
        heldLock()->unlock();
    heldLock().reset();
}
