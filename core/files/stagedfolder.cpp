/*
 * Replaces a PC folder or file whole by renaming within one parent folder, so no content is ever
 * copied. The constructor makes a hidden, randomly named staging folder beside the target, and the
 * caller fills path(). commit() moves the old target aside under a second fresh name, renames the
 * staging folder into its place, then removes the aside copy. merge() instead moves entry by entry
 * through replaceWithFile(), which does the same aside-and-rename for each entry. An empty m_path
 * means nothing is staged; discard() and the destructor remove whatever is.
 */
#include "core/files/stagedfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

// A name in parent that does not exist yet.
QString freshName(const QString& parent, const QString& kind)
{
    // Draws random names until one is free: the first 12 characters of a UUID's bare 32-hex-digit
    // form, behind a leading dot so the entry is hidden on Unix-like systems.
    for (;;) {
        const QString name = QStringLiteral(".morvane-%1-%2").arg(kind, QUuid::createUuid().toString(QUuid::Id128).left(12));
        if (!QFileInfo::exists(QDir(parent).filePath(name)))
            return QDir(parent).filePath(name);
    }
}

void removeAside(const QString& aside)
{
    // Empty means nothing was moved aside, as when the target did not exist before.
    if (aside.isEmpty())
        return;
    const QFileInfo old(aside);
    // A link is removed as itself and never followed, so the content of a linked folder survives;
    // only a real folder is emptied recursively.
    if (old.isDir() && !old.isSymLink())
        QDir(aside).removeRecursively();
    else
        QFile::remove(aside);
}

// Moves the entries of from into into, one by one, on one file system.
bool mergeEntries(const QString& from, const QString& into, QString* error)
{
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(into).filePath(entry.fileName());
        const QFileInfo there(target);
        // Only a real folder meeting a real folder is merged level by level. Any other pair, such
        // as a file over a folder or a link to a folder, replaces the target whole.
        if (entry.isDir() && !entry.isSymLink() && there.isDir() && !there.isSymLink()) {
            if (!mergeEntries(entry.filePath(), target, error))
                return false;
            continue;
        }
        // A failure stops at this entry, and the entries moved before it stay in the target.
        if (!replaceWithFile(entry.filePath(), target, error))
            return false;
    }
    return true;
}

} // namespace

StagedFolder::StagedFolder(const QString& target)
    : m_target(QDir::cleanPath(QFileInfo(target).absoluteFilePath()))
{
    const QString parent = QFileInfo(m_target).absolutePath();
    // The staging folder must share the target's parent. A missing parent therefore ends here with
    // m_path empty, so isValid() is false and m_error says why.
    if (!QFileInfo(parent).isDir()) {
        m_error = QStringLiteral("Folder does not exist: ") + parent;
        return;
    }
    const QString staging = freshName(parent, QStringLiteral("staging"));
    if (!QDir().mkdir(staging)) {
        m_error = QStringLiteral("Cannot create a folder in ") + parent;
        return;
    }
    m_path = staging;
}

StagedFolder::~StagedFolder()
{
    discard();
}

void StagedFolder::discard()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
    m_path.clear();
}

bool StagedFolder::commit(QString* error)
{
    if (m_path.isEmpty()) {
        if (error)
            *error = m_error.isEmpty() ? QStringLiteral("Nothing to put in place") : m_error;
        return false;
    }
    const QString parent = QFileInfo(m_target).absolutePath();
    QString aside;
    // exists() follows links and so misses a dangling one; isSymLink() is asked too, since the
    // link would otherwise still hold the target's name when the rename comes.
    if (QFileInfo::exists(m_target) || QFileInfo(m_target).isSymLink()) {
        aside = freshName(parent, QStringLiteral("old"));
        if (!QDir().rename(m_target, aside)) {
            if (error)
                *error = QStringLiteral("Cannot move aside ") + m_target;
            return false;
        }
    }
    // When this rename fails, the old target is renamed back from its aside name.
    if (!QDir().rename(m_path, m_target)) {
        if (!aside.isEmpty())
            QDir().rename(aside, m_target);
        if (error)
            *error = QStringLiteral("Cannot rename ") + m_path + QStringLiteral(" to ") + m_target;
        return false;
    }
    // Cleared before the old content is removed, so isValid() turns false and a second commit()
    // reports that there is nothing to put in place.
    m_path.clear();
    removeAside(aside);
    return true;
}

bool StagedFolder::merge(QString* error)
{
    const QFileInfo target(m_target);
    // If nothing is staged, or the target is not a real folder, the work falls to commit(), which
    // either replaces the target whole or reports why not.
    if (m_path.isEmpty() || !target.isDir() || target.isSymLink())
        return commit(error);
    if (!mergeEntries(m_path, m_target, error))
        return false;
    // After the merge, the staging folder holds at most the emptied folders of merged levels, and
    // discard() removes them.
    discard();
    return true;
}

bool replaceWithFile(const QString& fresh, const QString& target, QString* error)
{
    const QString parent = QFileInfo(target).absolutePath();
    QString aside;
    // Same order as commit(): the target moves aside first, which frees its name for the rename
    // and lets the old one be put back.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        aside = freshName(parent, QStringLiteral("old"));
        if (!QDir().rename(target, aside)) {
            if (error)
                *error = QStringLiteral("Cannot move aside ") + target;
            return false;
        }
    }
    if (!QDir().rename(fresh, target)) {
        if (!aside.isEmpty())
            QDir().rename(aside, target);
        if (error)
            *error = QStringLiteral("Cannot rename ") + fresh + QStringLiteral(" to ") + target;
        return false;
    }
    removeAside(aside);
    return true;
}
