#pragma once

#include <QByteArray>
#include <QString>

// The Kodi versions the version check compares, and the names of the APK
// that the download fetches.

// "Unknown": a version that could not be read.
QString unknownKodiVersion();

// The installed version in the answer of "dumpsys package ... | grep
// versionName": the value of the first "versionName=" line, trimmed;
// "Unknown" when there is none (Kodi missing, or an adb error instead).
QString installedKodiVersion(const QString& dumpsysOutput);

// The text of a release JSON document's field (the version check reads
// "tag_name"; the download reads "name", and "tag_name" when that is
// empty), with every lower-case "v" removed. *isObject tells whether the
// body was a JSON object at all; the result is "Unknown" when it was not,
// or when the field is missing or empty.
enum class ReleaseField { TagName, NameElseTagName };
QString latestKodiVersion(const QByteArray& releaseJson, ReleaseField field, bool* isObject = nullptr);

// Whether the installed version is at least the latest: by major and minor
// number when both texts have two parts or more ("21.0-Omega" has minor 0),
// otherwise only when the texts are equal.
bool isKodiUpToDate(const QString& installed, const QString& latest);

// The version up to its first "-": "21.0-Omega" gives "21.0".
QString shortKodiVersion(const QString& latest);

enum class KodiArchitecture { ArmV7a, Arm64V8a };

// "kodi-" + version + "-armeabi-v7a.apk" or "-arm64-v8a.apk".
QString kodiApkName(const QString& version, KodiArchitecture architecture);

// The APK on the mirror: host + "/releases/android/" + the architecture's
// folder + the APK's name, the version used as it is.
QString kodiApkUrl(const QString& mirrorHost, const QString& version, KodiArchitecture architecture);
