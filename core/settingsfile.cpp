/*
 * Reads, merges and writes the JSON settings object and turns its values into typed settings.
 * Every entry point reads the file through readFileObject, which sorts it into missing, unusable
 * or read. createSettingsFile merges the read object with settingsDefaults at start and rewrites
 * the file only when its keys changed. readSettingsFile lays the defaults under whatever was read,
 * and updateSettingsFile overwrites just the given keys. withDefaults swaps any value whose JSON
 * type differs from its default's, which is what lets the typed readers below rely on the default
 * types.
 */
#include "core/settingsfile.h"

#include "core/programlog.h"
#include "core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTextCodec>

QString settingsFilePath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("morvane.json"));
}

QJsonObject settingsDefaults()
{
    const QString home = QDir::homePath();
    QJsonObject defaults;
    defaults.insert(QStringLiteral("backup"), home);
    defaults.insert(QStringLiteral("checkversion"), true);
    defaults.insert(QStringLiteral("defaultwindow"), 0);
    defaults.insert(QStringLiteral("download"), home);
    defaults.insert(QStringLiteral("dropdown"), QStringLiteral("0"));
    defaults.insert(QStringLiteral("fmfont"), 0);
    defaults.insert(QStringLiteral("install"), home);
    defaults.insert(QStringLiteral("lgfont"), 0);
    defaults.insert(QStringLiteral("localadb"), QString());
    defaults.insert(QStringLiteral("mdfont"), 0);
    defaults.insert(QStringLiteral("scrcpy"), true);
    defaults.insert(QStringLiteral("smfont"), 0);
    defaults.insert(QStringLiteral("startapp"), QStringLiteral("org.xbmc.kodi/org.xbmc.kodi.Splash"));
    defaults.insert(QStringLiteral("startview"), true);
    defaults.insert(QStringLiteral("stopapp"), QStringLiteral("org.xbmc.kodi"));
    return defaults;
}

QJsonObject mergeSettings(const QJsonObject& fromFile, const QJsonObject& defaults,
                          QStringList* obsoleteKeys, bool* changed)
{
    QJsonObject merged;
    bool differs = false;
    // The first pass keeps exactly the default keys: a file of {backup: "/x", old: 1} gives backup
    // "/x" plus the other 14 defaults, and the missing keys set differs.
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (fromFile.contains(it.key())) {
            merged.insert(it.key(), fromFile.value(it.key()));
        } else {
            merged.insert(it.key(), it.value());
            differs = true;
        }
    }
    // Keys the defaults lack are already left out of merged; this pass only lists them, and their
    // presence alone marks the file for rewriting without them.
    for (auto it = fromFile.constBegin(); it != fromFile.constEnd(); ++it) {
        if (!defaults.contains(it.key())) {
            if (obsoleteKeys)
                obsoleteKeys->append(it.key());
            differs = true;
        }
    }
    if (changed)
        *changed = differs;
    return merged;
}

bool writeJsonFile(const QString& path, const QJsonObject& object, QString* error)
{
    QString reason;
    // writeWholeFile fills reason on failure, and that reason goes to both the log and error.
    if (writeWholeFile(path, QJsonDocument(object).toJson(QJsonDocument::Indented), &reason))
        return true;
    logfile(QStringLiteral("Failed to write ") + path + QStringLiteral(": ") + reason);
    if (error)
        *error = reason;
    return false;
}

namespace {

// What the file holds, before any default is put in.
struct FileRead {
    // Missing is the starting state, so a file that does not exist comes back with an empty object
    // and opened false.
    enum class State { Missing, Unusable, Read } state = State::Missing;
    QJsonObject object;
    bool opened = false;
    // Why it cannot be used, and the line the log has kept for that case.
    QString problem;
    QString logLine;
};

FileRead readFileObject(const QString& path)
{
    FileRead read;
    QFile file(path);
    if (!file.exists())
        return read;
    // Every early return from here on leaves the state Unusable; only the end of the function sets
    // Read.
    read.state = FileRead::State::Unusable;
    read.opened = file.open(QIODevice::ReadOnly);
    if (!read.opened) {
        read.problem = QStringLiteral("it cannot be opened (") + file.errorString() + QLatin1Char(')');
        read.logLine = QStringLiteral("Failed to read morvane.json");
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.problem = QStringLiteral("it cannot be read (") + file.errorString() + QLatin1Char(')');
        read.logLine = QStringLiteral("Failed to read morvane.json");
        return read;
    }
    if (bytes.isEmpty()) {
        read.problem = QStringLiteral("it is empty");
        read.logLine = QStringLiteral("Empty JSON file: morvane.json");
        return read;
    }
    // Set before the last three checks because their failures all share this log line; it is
    // cleared on success.
    read.logLine = QStringLiteral("Invalid JSON format in morvane.json");
    QTextCodec::ConverterState state;
    // The converted text is thrown away; the conversion serves only to count invalid UTF-8
    // sequences.
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0) {
        read.problem = QStringLiteral("it is not UTF-8 text");
        return read;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        read.problem = QStringLiteral("it is not valid JSON (") + error.errorString() + QLatin1Char(')');
        return read;
    }
    // A valid JSON document whose top level is an array ends here.
    if (!document.isObject()) {
        read.problem = QStringLiteral("it holds a list, not an object of settings");
        return read;
    }
    read.state = FileRead::State::Read;
    read.object = document.object();
    read.logLine.clear();
    return read;
}

// The file's values over the defaults, each of its default's type.
QJsonObject withDefaults(QJsonObject settings)
{
    const QJsonObject defaults = settingsDefaults();
    // Types are compared, not presence: "scrcpy": "yes" becomes true, a missing key (Undefined)
    // gets its default, and keys outside the defaults pass through.
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (settings.value(it.key()).type() != it.value().type())
            settings.insert(it.key(), it.value());
    }
    return settings;
}

} // namespace

QJsonObject createSettingsFile(const QString& dataDir, QString* unusable)
{
    const QString path = settingsFilePath(dataDir);
    // The data folder is created first, so that the first write on a fresh machine has a folder to
    // write into.
    QDir().mkpath(dataDir);
    const QJsonObject defaults = settingsDefaults();

    const FileRead read = readFileObject(path);
    if (read.state == FileRead::State::Missing) {
        // The write's result is ignored: the defaults are returned either way, and a failed write
        // leaves the file missing, so it is tried again at the next start.
        writeJsonFile(path, defaults);
        return defaults;
    }
    if (read.state == FileRead::State::Unusable) {
        // The user's settings may still be in it: it stays byte for byte.
        logfile(read.logLine);
        logfile(QStringLiteral("Settings file kept as it is, defaults used: ") + read.problem);
        if (unusable)
            *unusable = read.problem;
        return defaults;
    }

    QStringList obsolete;
    bool changed = false;
    const QJsonObject merged = mergeSettings(read.object, defaults, &obsolete, &changed);
    for (const QString& key : qAsConst(obsolete))
        logfile(QStringLiteral("Obsolete key found: ") + key);
    // On a full disk this write fails and the file stays as it was: the
    // merge is made again at the next start.
    if (changed)
        writeJsonFile(path, merged);
    // The merge keeps the file's values whatever their type, so withDefaults is applied here to
    // give the caller the types that readSettingsFile would give.
    return withDefaults(merged);
}

QString unusableSettingsText(const QString& path, const QString& problem)
{
    return QStringLiteral("The settings file\n") + path + QStringLiteral("\ncannot be used: ") + problem
        + QStringLiteral(".\nmorvane uses its default settings and keeps the file as it is. Settings are saved "
                         "again once the file is repaired or moved away.");
}

QJsonObject readSettingsFile(const QString& dataDir, bool* ok, bool* opened)
{
    const FileRead read = readFileObject(settingsFilePath(dataDir));
    if (ok)
        *ok = read.state == FileRead::State::Read;
    if (opened)
        *opened = read.opened;
    // For a missing or unusable file the object is empty, so this yields all 15 defaults.
    return withDefaults(read.object);
}

bool updateSettingsFile(const QString& dataDir, const QJsonObject& changes, QString* error)
{
    const QString path = settingsFilePath(dataDir);
    const FileRead read = readFileObject(path);
    // Only an unusable file blocks the write; for a missing one read.object is empty and the new
    // file holds only the changes.
    if (read.state == FileRead::State::Unusable) {
        logfile(QStringLiteral("Settings not saved: morvane.json cannot be read or is not a JSON object"));
        if (error)
            *error = QStringLiteral("The file cannot be read or is not a JSON object, so it is kept as it is.");
        return false;
    }
    QJsonObject settings = read.object;
    // insert replaces existing values without checking them against the defaults' types.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        settings.insert(it.key(), it.value());
    return writeJsonFile(path, settings, error);
}

bool settingBool(const QJsonObject& settings, const QString& key, bool fallback)
{
    const QJsonValue value = settings.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

int settingInt(const QJsonObject& settings, const QString& key)
{
    const QJsonValue value = settings.value(key);
    // Only a JSON number is read; any other type gives 0.
    return value.isDouble() ? value.toInt() : 0;
}

QString settingString(const QJsonObject& settings, const QString& key)
{
    return settings.value(key).toString();
}

int windowSizeMode(const QJsonObject& settings)
{
    const QJsonValue value = settings.value(QStringLiteral("defaultwindow"));
    // The double is compared exactly, so 1.5 or the string "1" gives 0.
    if (value.isDouble() && value.toDouble() == 1)
        return 1;
    if (value.isDouble() && value.toDouble() == 2)
        return 2;
    return 0;
}

namespace {
int fontForIndex(int index, int size0)
{
    // An index out of range falls back to 1; each step adds 2 points, so with base 14 index 3
    // gives 20 and index 7 gives 16.
    if (index < 0 || index > 3)
        index = 1;
    return size0 + 2 * index;
}
} // namespace

int largeFontForIndex(int index)
{
    return fontForIndex(index, 14);
}

int mediumFontForIndex(int index)
{
    return fontForIndex(index, 12);
}

int smallFontForIndex(int index)
{
    return fontForIndex(index, 10);
}

QString readBackupFolder(const QString& dataDir)
{
    // The file is parsed again on every call; an unusable file gives the home folder default.
    return settingString(readSettingsFile(dataDir), QStringLiteral("backup"));
}

void writeBackupFolder(const QString& dataDir, const QString& setFolder)
{
    // The parent is taken from the cleaned path, so "set/" and "set/." keep
    // the folder of sets too.
    const QString set = QDir::cleanPath(QDir(setFolder).absolutePath());
    QDir parent(set);
    // When cdUp fails (at a root, or when the parent is not an existing folder) the set's own path
    // is stored; "/home/u/sets/a/" stores "/home/u/sets".
    const QString folder = parent.cdUp() ? parent.absolutePath() : set;
    // The result is ignored; updateSettingsFile has already logged any failure.
    updateSettingsFile(dataDir, {{QStringLiteral("backup"), folder}});
}
