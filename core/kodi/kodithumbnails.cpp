/*
 * Builds the "rm -r" lines that clear Kodi's thumbnail folder and texture databases below a data
 * folder, after isKodiDataFolder has checked that folder.
 */
#include "core/kodi/kodithumbnails.h"

#include "core/adbline.h"

#include <QStringList>

bool isKodiDataFolder(const QString& dataFolder)
{
    if (!dataFolder.startsWith(QLatin1Char('/')) || !dataFolder.endsWith(QLatin1String("/.kodi")))
        return false;
    // The path is split on "/", so ".." is refused only as a whole part: "/a/../.kodi" fails,
    // "/a/b..c/.kodi" passes.
    return !dataFolder.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

AdbLine thumbnailFolderRemoval(const AdbLine& head, const QString& dataFolder)
{
    AdbLine line = head;
    line.shell("rm -r").word(dataFolder + QStringLiteral("/userdata/Thumbnails"));
    return line;
}

AdbLine textureDatabasesRemoval(const AdbLine& head, const QString& dataFolder)
{
    AdbLine line = head;
    line.shell("rm -r").word(dataFolder + QStringLiteral("/userdata/Database/")).glued("Textures*.db");
    return line;
}
