/*
 * Keeps a backup folder holding at most one Kodi data set, swapped by renames inside the folder
 * itself. prepare() first calls tidy() to undo what an interrupted run left, then makes the hidden
 * stage, which the caller fills. commit() moves every older top entry into a hidden aside folder,
 * moves the stage's entries up, and only then deletes the aside folder. Both hidden names are
 * fixed, so a later prepare() can find them. m_staged records that this object made the stage, and
 * only then do discard() and the destructor remove it.
 */
#include "core/kodi/backupsetfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString stageName = QStringLiteral(".morvane-backup-stage");
const QString asideName = QStringLiteral(".morvane-backup-older");

// The top entries of Kodi's data folder.
bool isKodiTopEntry(const QString& name)
{
    // Matching is exact and case-sensitive: "Thumbnails" counts, while "thumbnails" would be a
    // foreign entry.
    static const QSet<QString> names{QStringLiteral("addons"), QStringLiteral("cache"), QStringLiteral("media"),
                                     QStringLiteral("system"), QStringLiteral("temp"), QStringLiteral("userdata"),
                                     QStringLiteral("Thumbnails")};
    return names.contains(name);
}

QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Sorted so that foreignEntries() comes out sorted and commit() moves entries in a fixed
    // order.
    names.sort();
    return names;
}

bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool exists(const QString& path)
{
    // Also counts a dangling link, which QFileInfo::exists() alone misses because it follows
    // links.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Moves the named entries from one folder into another; on a failure the
// ones moved go back and error names the entry.
bool moveEntries(const QStringList& names, const QString& from, const QString& into, QString* error)
{
    QStringList moved;
    for (const QString& name : names) {
        // On a failure, only the entries this call already moved go back; the names after the
        // failing one were never touched.
        if (QDir().rename(QDir(from).filePath(name), QDir(into).filePath(name))) {
            moved << name;
            continue;
        }
        if (error)
            *error = QStringLiteral("Cannot move ") + QDir(from).filePath(name) + QStringLiteral(" to ") + into;
        for (const QString& back : qAsConst(moved))
            QDir().rename(QDir(into).filePath(back), QDir(from).filePath(back));
        return false;
    }
    return true;
}

} // namespace

BackupSetFolder::BackupSetFolder(const QString& folder)
    : m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
{
}

BackupSetFolder::~BackupSetFolder()
{
    discard();
}

QStringList BackupSetFolder::foreignEntries() const
{
    QStringList foreign;
    for (const QString& name : entriesOf(m_folder)) {
        // The stage and aside names belong to this class, so what a cut-off run left behind does
        // not make the folder look foreign.
        if (!isKodiTopEntry(name) && name != stageName && name != asideName)
            foreign << name;
    }
    return foreign;
}

bool BackupSetFolder::holdsBackupSet() const
{
    for (const QString& name : entriesOf(m_folder)) {
        if (isKodiTopEntry(name))
            return true;
    }
    // An aside folder on its own also counts, because a commit cut off after moving the older set
    // aside still leaves a set here.
    return exists(QDir(m_folder).filePath(asideName));
}

QString BackupSetFolder::stagePath() const
{
    return QDir(m_folder).filePath(stageName);
}

bool BackupSetFolder::tidy(QString* error)
{
    const QString aside = QDir(m_folder).filePath(asideName);
    // Example: the older set is {addons, userdata}, and a commit was cut off after the new addons
    // came up. aside/addons is removed because addons exists again, and aside/userdata is renamed
    // back, leaving the new addons beside the older userdata.
    if (QFileInfo(aside).isDir()) {
        // A commit that was cut off: what of the older set did not get a
        // newer entry in its place gets its name back.
        for (const QString& name : entriesOf(aside)) {
            const QString top = QDir(m_folder).filePath(name);
            const bool restored = exists(top) ? removeEntry(QDir(aside).filePath(name))
                                              : QDir().rename(QDir(aside).filePath(name), top);
            if (!restored) {
                if (error)
                    *error = QStringLiteral("Cannot put back ") + QDir(aside).filePath(name);
                return false;
            }
        }
    }
    // Also reached when aside is a file or a link, and when the loop above has already emptied it.
    if (exists(aside) && !removeEntry(aside)) {
        if (error)
            *error = QStringLiteral("Cannot remove ") + aside;
        return false;
    }
    // Any leftover stage is dropped whole, since its content was never judged complete.
    if (exists(stagePath()) && !removeEntry(stagePath())) {
        if (error)
            *error = QStringLiteral("Cannot remove ") + stagePath();
        return false;
    }
    return true;
}

bool BackupSetFolder::prepare(QString* error)
{
    if (!QFileInfo(m_folder).isDir()) {
        if (error)
            *error = QStringLiteral("Folder does not exist: ") + m_folder;
        return false;
    }
    // tidy() must come first: mkdir() of the stage fails while an old stage is left, and commit()
    // needs the aside name free.
    if (!tidy(error))
        return false;
    if (!QDir().mkdir(stagePath())) {
        if (error)
            *error = QStringLiteral("Cannot create a folder in ") + m_folder;
        return false;
    }
    m_staged = true;
    return true;
}

bool BackupSetFolder::commit(QString* error)
{
    if (!m_staged) {
        if (error)
            *error = QStringLiteral("Nothing to put in place");
        return false;
    }
    const QString aside = QDir(m_folder).filePath(asideName);
    // Every entry except the stage is moved aside, foreign ones included; refusing a folder with
    // foreign entries is left to the caller's foreignEntries() check.
    QStringList older = entriesOf(m_folder);
    older.removeAll(stageName);
    // mkdir() fails when the aside name is already taken, so commit() relies on the tidy() done in
    // prepare().
    if (!QDir().mkdir(aside)) {
        if (error)
            *error = QStringLiteral("Cannot create a folder in ") + m_folder;
        return false;
    }
    if (!moveEntries(older, m_folder, aside, error)) {
        // rmdir() removes the aside folder only once it is empty again.
        QDir().rmdir(aside);
        return false;
    }
    if (!moveEntries(entriesOf(stagePath()), stagePath(), m_folder, error)) {
        // The failed moveEntries() has already put back the stage entries it moved up, so the
        // older names are free to return.
        moveEntries(older, aside, m_folder, nullptr);
        QDir().rmdir(aside);
        return false;
    }
    // From here on the new set is in place. If removing the aside folder is cut off, the next
    // tidy() removes the aside entries whose names the new set holds and renames the rest back.
    discard();
    removeEntry(aside);
    return true;
}

void BackupSetFolder::discard()
{
    // Only a stage this object made is removed; a stage left by another run stays until tidy()
    // clears it.
    if (m_staged)
        removeEntry(stagePath());
    m_staged = false;
}
