#pragma once

#include <QString>
#include <QStringList>

// The PC folder that a backup of Kodi's data goes to. It may be replaced
// only when it is empty or holds an earlier backup set: Kodi's own top
// entries ("addons", "userdata", ...) and nothing else. The new set is
// pulled into a hidden stage inside the folder, so on the folder's own
// volume (the top folder of a stick works as any other), and takes the
// older set's place only once it is judged whole; until then the older set
// stays byte for byte.
//
//   BackupSetFolder set(destination);
//   if (!set.foreignEntries().isEmpty()) refuse ...
//   if (!set.prepare(&error)) fail ...
//   pull into set.stagePath() ...
//   if (!pulledOk || !set.commit(&error)) fail ...   // the stage goes with set
class BackupSetFolder
{
public:
    explicit BackupSetFolder(const QString& folder);
    ~BackupSetFolder();
    BackupSetFolder(const BackupSetFolder&) = delete;
    BackupSetFolder& operator=(const BackupSetFolder&) = delete;

    // The names in the folder that belong to no backup set, sorted; a
    // backup must not replace a folder that holds any.
    QStringList foreignEntries() const;
    // The folder holds entries of an earlier set.
    bool holdsBackupSet() const;

    // Clears what a backup that was cut off left here: an older set that it
    // had put aside gets its names back, and its stage goes. Then makes a
    // fresh, empty stage. error says why not.
    bool prepare(QString* error);
    QString stagePath() const;
    // Puts the stage's entries in the place of the older set's entries; when
    // a step fails the older set is put back and error says why.
    bool commit(QString* error);
    // Removes the stage and what it holds.
    void discard();

private:
    bool tidy(QString* error);

    QString m_folder;
    bool m_staged = false;
};
