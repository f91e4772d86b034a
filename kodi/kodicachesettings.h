#pragma once

#include <QString>

class ActionContext;
struct TargetDevice;

// Edit Cache: Kodi's cache settings chosen in cacheDialog, written into
// advancedsettings.xml in the scripts folder and pushed into Kodi's
// userdata folder, after keeping a copy of the file that was there.
class KodiCacheSettings
{
public:
    explicit KodiCacheSettings(ActionContext& context);

    void edit();

private:
    // Before the copy of deviceFile replaces backupFile: an earlier backup
    // whose bytes differ (the user's own file, after a second write) moves
    // to the first free name backupFile + ".N". False when it could not, and
    // the user was told.
    bool keepEarlierBackup(const TargetDevice& device, const QString& deviceFile, const QString& backupFile);

    ActionContext& m_context;
};
