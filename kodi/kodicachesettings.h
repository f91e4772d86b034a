#pragma once

#include <QString>

class ActionContext;

// Edit Cache: Kodi's cache settings chosen in cacheDialog, written into
// advancedsettings.xml in the scripts folder and pushed into Kodi's
// userdata folder, after keeping a copy of the file that was there.
class KodiCacheSettings
{
public:
    explicit KodiCacheSettings(ActionContext& context);

    void edit();

private:

    ActionContext& m_context;
};
