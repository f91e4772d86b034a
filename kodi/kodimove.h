#pragma once

#include "core/deviceproof.h"

#include <QString>

class ActionContext;
struct KodiMovePlan;
struct TargetDevice;

// The two actions that change where Kodi keeps its data and point Kodi
// there with the relocation file: Move Kodi (between the internal storage
// and another volume, both ways) and Create kodi_data (the area Kodi uses
// with scoped storage).
//
// Every step whose success matters is proven by the device's marker, and
// every check answers either way: a device that goes silent stops the
// action and is never read as "absent", "stopped" or "erased".
class KodiMove
{
public:
    explicit KodiMove(ActionContext& context);

    void move();
    void createKodiData();

private:
    // False when Kodi runs and the user does not stop it, or when the device
    // did not say (failureLog logged, the user told).
    bool kodiStopped(const TargetDevice& device, const QString& question, const QString& failureLog,
                     const QString& job);
    // The move never puts another copy over the data Kodi uses (kodiUses, a
    // data folder), and names that data before it copies one Kodi does not
    // use; false when the move goes no further.
    bool leavesKodisDataAlone(const KodiMovePlan& plan, const QString& kodiUses);
    // False, after telling the user, when folder is not one of the record's
    // package: only such a folder is ever removed whole.
    bool isRemovable(const TargetDevice& device, const QString& folder);
    // Removes unfinished copies that a move cut off earlier left beside the
    // plan's two places; false, after telling the user, when that failed.
    bool removeUnfinishedCopies(const TargetDevice& device, const KodiMovePlan& plan);
    // Asks before an old copy at the target is replaced and removes it; false
    // when the move goes no further.
    bool clearTarget(const TargetDevice& device, const KodiMovePlan& plan);
    // Copies the source's data into the hidden folder beside the target's,
    // proves it whole and renames it into place. A copy that fails removes
    // what it wrote (when the device still answers) and tells the user.
    bool copyData(const TargetDevice& device, const KodiMovePlan& plan, QString* copyOutput);
    // Whether the copy's target holds what its source holds, logged with both
    // tallies: Done, Failed (they differ) or Unreachable.
    DeviceProof copyProven(const TargetDevice& device, const QString& source, const QString& target);
    // Points Kodi at packageFolder: the relocation file names it, or, for
    // Kodi's default place, there is none.
    DeviceProof pointKodiAt(const TargetDevice& device, const QString& packageFolder);
    // Erases the plan's old copy once Kodi is proven to read another one, and
    // proves it gone; false, after telling the user, otherwise.
    bool eraseOldCopy(const TargetDevice& device, const KodiMovePlan& plan);
    DeviceProof removePackageFolder(const TargetDevice& device, const QString& folder, const QString& jobName);
    // A box and a log line for a device that did not answer; before starts
    // the box ("File copy failed. ").
    void deviceUnreachable(const TargetDevice& device, const QString& job, const QString& reason,
                           const QString& before = QString());

    ActionContext& m_context;
};
