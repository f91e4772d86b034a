#pragma once

#include "core/kodi/kodiversion.h"

#include <QByteArray>
#include <QString>

class ActionContext;

// The Kodi version on the device against the latest Kodi release, and the
// download of a Kodi APK from Kodi's mirror into the "install" folder.
class KodiRelease
{
public:
    explicit KodiRelease(ActionContext& context);

    void checkVersion();
    // Goes on after it returns: the transfer reports when it ends.
    void download();

private:
    // The latest release's version from the chosen field, or "Unknown" with
    // the reason (logged) in *failure; fetchFailed leads a network failure's line.
    QString latestVersion(ReleaseField field, const QString& fetchFailed, QString* failure);
    // Waits for the latest-release reply while events go on, within the
    // query's bounds; false, with the reason, when there is none.
    bool fetchLatestRelease(QByteArray* body, QString* error);

    ActionContext& m_context;
};
