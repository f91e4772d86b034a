#include "core/settingsfile.h"

#include "core/programlog.h"
#include "core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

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
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (fromFile.contains(it.key())) {
            merged.insert(it.key(), fromFile.value(it.key()));
        } else {
            merged.insert(it.key(), it.value());
            differs = true;
        }
    }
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
    if (writeWholeFile(path, QJsonDocument(object).toJson(QJsonDocument::Indented), &reason))
        return true;
    logfile(QStringLiteral("Failed to write ") + path + QStringLiteral(": ") + reason);
    if (error)
        *error = reason;
    return false;
}

QJsonObject createSettingsFile(const QString& dataDir)
{
    const QString path = settingsFilePath(dataDir);
    QDir().mkpath(dataDir);
    const QJsonObject defaults = settingsDefaults();

    QFile file(path);
    if (!file.exists()) {
        writeJsonFile(path, defaults);
        return defaults;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        logfile(QStringLiteral("Failed to read morvane.json"));
        return QJsonObject();
    }
    if (file.size() == 0) {
        logfile(QStringLiteral("Empty JSON file: morvane.json"));
        return defaults;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        logfile(QStringLiteral("Invalid JSON format in morvane.json"));
        return defaults;
    }

    QStringList obsolete;
    bool changed = false;
    const QJsonObject merged = mergeSettings(document.object(), defaults, &obsolete, &changed);
    for (const QString& key : qAsConst(obsolete))
        logfile(QStringLiteral("Obsolete key found: ") + key);
    // On a full disk this write fails and the file stays as it was: the
    // merge is made again at the next start.
    if (changed)
        writeJsonFile(path, merged);
    return merged;
}

QJsonObject readSettingsFile(const QString& dataDir, bool* ok, bool* opened)
{
    if (ok)
        *ok = false;
    QFile file(settingsFilePath(dataDir));
    const bool isOpen = file.open(QIODevice::ReadOnly);
    if (opened)
        *opened = isOpen;
    if (!isOpen)
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    if (ok)
        *ok = true;
    return document.object();
}

bool updateSettingsFile(const QString& dataDir, const QJsonObject& changes, QString* error)
{
    const QString path = settingsFilePath(dataDir);
    QJsonObject settings;
    if (QFileInfo::exists(path)) {
        bool ok = false;
        settings = readSettingsFile(dataDir, &ok);
        if (!ok) {
            logfile(QStringLiteral("Settings not saved: morvane.json cannot be read or is not a JSON object"));
            if (error)
                *error = QStringLiteral("The file cannot be read or is not a JSON object, so it is kept as it is.");
            return false;
        }
    }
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
    return value.isDouble() ? value.toInt() : 0;
}

QString settingString(const QJsonObject& settings, const QString& key)
{
    return settings.value(key).toString();
}

int windowSizeMode(const QJsonObject& settings)
{
    const QJsonValue value = settings.value(QStringLiteral("defaultwindow"));
    if (value.isDouble() && value.toDouble() == 1)
        return 1;
    if (value.isDouble() && value.toDouble() == 2)
        return 2;
    return 0;
}

namespace {
int fontForIndex(int index, int size0)
{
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
    return settingString(readSettingsFile(dataDir), QStringLiteral("backup"));
}

void writeBackupFolder(const QString& dataDir, const QString& setFolder)
{
    // The parent is taken from the cleaned path, so "set/" and "set/." keep
    // the folder of sets too.
    const QString set = QDir::cleanPath(QDir(setFolder).absolutePath());
    QDir parent(set);
    const QString folder = parent.cdUp() ? parent.absolutePath() : set;
    updateSettingsFile(dataDir, {{QStringLiteral("backup"), folder}});
}
