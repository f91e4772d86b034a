#pragma once

#include <QString>

// A folder of the PC that is replaced whole or not at all. The new content
// goes into a fresh staging folder beside the target (same parent, so the
// same file system); only commit() puts it in the target's place. Until
// then, and after any failure, the target stays byte for byte as it was.
// Without a commit the staging folder is removed.
//
//   StagedFolder staged(backupFolder);
//   pull into staged.path() ...
//   if (!pulledOk || !staged.commit(&error)) report ...
class StagedFolder
{
public:
    // target: the folder that is to hold the new content (it may not exist
    // yet). The staging folder is made at once; isValid() tells.
    explicit StagedFolder(const QString& target);
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // Why the staging folder could not be made.
    QString errorString() const { return m_error; }
    // The staging folder: fill it with what the target is to hold.
    QString path() const { return m_path; }
    QString target() const { return m_target; }

    // Puts the staging folder in the target's place: the old target is moved
    // aside, the staging folder renamed to the target, the old one removed.
    // When a step fails the old target is put back and error says why.
    bool commit(QString* error);
    // Puts the staging folder's content into the target as a copy into an
    // existing folder does: an entry of the same name is replaced (a folder
    // merged in turn), every other entry of the target stays. A target that
    // is no folder yet is taken by commit(). When a step fails, error says
    // which entry; what was merged before it stays merged.
    bool merge(QString* error);
    // Removes the staging folder and what it holds.
    void discard();

private:
    QString m_target;
    QString m_path;
    QString m_error;
};

// Puts the file fresh in the place of target (a file, a folder or nothing
// yet), on the same file system: the old target is moved aside first and
// put back when the rename fails, so that it is replaced whole or not at
// all. error says why it was not.
bool replaceWithFile(const QString& fresh, const QString& target, QString* error);
