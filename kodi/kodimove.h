#pragma once

#include <QString>

class ActionContext;
class DeviceHelpers;
struct TargetDevice;

// The two actions that change where Kodi keeps its data and point Kodi
// there with the relocation file: Move Kodi (between the internal storage
// and another volume, both ways) and Create kodi_data (the area Kodi uses
// with scoped storage).
class KodiMove
{
public:
    explicit KodiMove(ActionContext& context);

    void move();
    void createKodiData();

private:
    // False when Kodi runs and the user does not stop it (failureLog logged).
    bool kodiStopped(const TargetDevice& device, const QString& question, const QString& failureLog);
    // Removes a package folder with "rm -r"; false, after telling the user,
    // when the folder is not one of the record's package.
    bool removePackageFolder(const TargetDevice& device, const QString& folder, const QString& jobName);
    // Whether the copy's target holds what its source holds, logged with both tallies.
    bool copyProven(const TargetDevice& device, const QString& source, const QString& target);
    // Points Kodi at packageFolder: the relocation file names it, or, for
    // Kodi's default place, there is none. Read back to tell whether it worked.
    bool pointKodiAt(const TargetDevice& device, const QString& packageFolder, QString* output);

    ActionContext& m_context;
};
