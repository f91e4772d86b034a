#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The settings file "morvane.json" in the data folder: one JSON object.
// Nothing is cached: readers parse the file for each value they need, and
// writers rewrite it whole with their own keys changed.

QString settingsFilePath(const QString& dataDir);

// The built-in defaults of the 15 keys; the folder keys default to home.
QJsonObject settingsDefaults();

// The merge done at start: every default key takes the file's value when the
// file has it (whatever its type), else the default; keys that are not
// defaults are dropped and listed in obsoleteKeys. changed tells whether the
// result differs in its keys from the file.
QJsonObject mergeSettings(const QJsonObject& fromFile, const QJsonObject& defaults,
                          QStringList* obsoleteKeys, bool* changed);

// Creates or brings the file up to date with the defaults, logging what it
// finds, and returns the settings as readers see them (readSettingsFile).
// The file is written only when it is missing or its keys changed, and then
// whole or not at all. A file that cannot be used (unreadable, empty, not
// UTF-8, not JSON, not an object) is kept as it is: the defaults are used,
// and unusable gets why ("it is not valid JSON (unterminated object)").
QJsonObject createSettingsFile(const QString& dataDir, QString* unusable = nullptr);

// The text of the box at start for a file that cannot be used.
QString unusableSettingsText(const QString& path, const QString& problem);

// Writes object as indented JSON, whole or not at all (the old file stays
// when it fails). A failure is logged as "Failed to write " with the path
// and the reason, which error also gets.
bool writeJsonFile(const QString& path, const QJsonObject& object, QString* error = nullptr);

// The settings as every reader sees them: the file's values over the
// defaults. A key that the file lacks, or holds with another type than its
// default's, reads as its default, and so does every key of a file that is
// missing or cannot be used; one place thus decides what a setting is when
// the file does not say. ok is true only when the file was read as a JSON
// object; opened tells whether it could be opened at all. Logs nothing: the
// adb lookup reads it on every command.
QJsonObject readSettingsFile(const QString& dataDir, bool* ok = nullptr, bool* opened = nullptr);

// Sets the given keys and rewrites the file whole, keeping every other key.
// A missing file is created with just these keys. A file that exists but
// cannot be read or is not a JSON object is left as it is (the other keys
// would be lost). Either failure is logged, the result is false, and error
// gets the reason in words a box can show after the file's path.
bool updateSettingsFile(const QString& dataDir, const QJsonObject& changes, QString* error = nullptr);

// The "backup" key: the folder that holds the Kodi backup sets.
QString readBackupFolder(const QString& dataDir);
// Remembers the folder that holds the backup set setFolder: the absolute
// path of its parent (of setFolder itself when it has none). A set's folder
// may end in a separator or in "/.".
void writeBackupFolder(const QString& dataDir, const QString& setFolder);

// Readers of one value. In what readSettingsFile returns, every key of the
// defaults has its default's type, so the fallbacks (the given bool, 0, an
// empty text) apply only to other keys and other objects.
bool settingBool(const QJsonObject& settings, const QString& key, bool fallback);
int settingInt(const QJsonObject& settings, const QString& key);
QString settingString(const QJsonObject& settings, const QString& key);

// The window-size mode stored under "defaultwindow": the JSON number 1
// gives 1 (Medium), 2 gives 2 (Large), anything else 0 (Small).
int windowSizeMode(const QJsonObject& settings);

// Point sizes of the window body's fonts by index (0 to 3; other indexes give
// the size of index 1).
int largeFontForIndex(int index);
int mediumFontForIndex(int index);
int smallFontForIndex(int index);
