/*
 * Holds the build's fixed facts and maps a platform code (1 Windows, 2 macOS, 0 Linux) to its
 * name, its adb executable name and its per-user data folder.
 */
#include "core/appinfo.h"

#include <QDir>

#ifndef MORVANE_PLATFORM_CODE
// A build that defines no platform code counts as Linux (0).
#define MORVANE_PLATFORM_CODE 0
#endif

const QString programName = QStringLiteral("morvane");
const QString programVersion = QStringLiteral("7.2DEZO");
const QString versionSuffix;
const int platformCode = MORVANE_PLATFORM_CODE;
const QString deviceWorkFolder = QStringLiteral("/data/local/tmp/morvane/");

QString platformName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Windows");
    case 2:
        return QStringLiteral("macOS");
    case 0:
        return QStringLiteral("Linux");
    default:
        return QStringLiteral("Unknown OS");
    }
}

QString adbExecutableName(int code)
{
    return code == 1 ? QStringLiteral("adb.exe") : QStringLiteral("adb");
}

QString dataDirectory(int code)
{
    // Only code 1 takes the AppData path; macOS and any unknown code share the Linux path.
    if (code == 1)
        return QDir::homePath() + QStringLiteral("/AppData/Roaming/.travik/");
    return QDir::homePath() + QStringLiteral("/.travik/");
}
