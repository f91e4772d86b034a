#pragma once

#include <QString>

// Fixed facts about this build of the program.
extern const QString programName;
extern const QString programVersion;
extern const QString versionSuffix;
// 1 Windows, 2 macOS, 0 Linux; set by the build host.
extern const int platformCode;

// "Windows", "macOS", "Linux" or "Unknown OS".
QString platformName(int code = platformCode);

// "adb.exe" on Windows, "adb" elsewhere.
QString adbExecutableName(int code = platformCode);

// The per-user data folder, ending in "/": home + "/AppData/Roaming/.travik/"
// on Windows, home + "/.travik/" elsewhere. Read from the current home folder
// on every call.
QString dataDirectory(int code = platformCode);

// The device work folder that holds busybox and its applet links.
extern const QString deviceWorkFolder;
