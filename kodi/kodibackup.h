#pragma once

#include "core/kodi/kodifolders.h"

#include <QString>

class ActionContext;
struct TargetDevice;

// Backup of Kodi's whole data folder to a folder on the PC, and its restore
// onto the same device or another one.
class KodiBackup
{
public:
    explicit KodiBackup(ActionContext& context);

    void backup();
    void restore();

private:
    bool kodiInstalled(const TargetDevice& device);
    // The storage root, chosen in a restDialog when the device has volumes
    // besides its internal storage; false when the user cancelled.
    bool chooseRoot(const TargetDevice& device, const QString& title, QString* root);
    // Before a restore: Kodi stopped, or the user did not want it stopped.
    bool kodiStopped(const TargetDevice& device);
    // Only a package folder may be removed whole; fileValue is the
    // relocation file's value the target came from, if it did.
    bool restoreTargetAllowed(const TargetDevice& device, const QString& target, const QString* fileValue);
    bool makeKodiDataArea(const TargetDevice& device, const QString& root);
    // Whether the backup fits where it goes: the volume's free space plus
    // what the data it replaces takes. Says why not, with both figures.
    bool restoreFits(const TargetDevice& device, const QString& target, const QString& backupSet);
    // After the restore question: the old data removed, the backup set pushed
    // in its place with its empty folders, the relocation file rewritten. A
    // failure has been shown and logged when this gives false.
    bool replaceKodiData(const TargetDevice& device, const QString& target, const QString& backupSet,
                         const QString& root, bool scoped);
    bool makeRestorePoint(const TargetDevice& device, const QString& target, const QString& backupSet);
    // After the push: the empty folders of the backup set, which adb leaves
    // out on a device without shell_v2, made in the data folder kodi.
    bool makeEmptyFolders(const TargetDevice& device, const QString& backupSet, const QString& kodi);
    void removePushLeftovers(const TargetDevice& device, const QString& kodi);
    // Points Kodi at the restored target (or, for its default place, removes
    // the relocation file), proven on every path; a failure is shown and gives false.
    bool writeRelocationFile(const TargetDevice& device, const QString& target, const QString& root, bool scoped);
    // What a box says once the old data is gone and the new is not all there.
    QString dataIncompleteText(const TargetDevice& device, const QString& backupSet) const;
    // The box and the log line of a restore that failed after the old data
    // was removed; output is the device's, for the log. A device that did
    // not answer is named in the box by its reason, and so is what stopped
    // the push.
    void restoreFailed(const TargetDevice& device, const QString& backupSet, const QString& output,
                       const QString& unreachableReason = QString(), const QString& pushReason = QString());
    // The box and the log line of a device that did not answer.
    void unreachable(const TargetDevice& device, const QString& reason);
    void fail(const QString& box, const QString& logLine);

    ActionContext& m_context;
    KodiFolders m_folders;
};
