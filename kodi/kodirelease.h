#pragma once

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
    // Waits for the latest-release reply while events go on; false, with
    // the reply's error, when the request failed.
    bool fetchLatestRelease(QByteArray* body, QString* error);

    ActionContext& m_context;
};
