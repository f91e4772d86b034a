#include "core/settingsfile.h"

#include "core/programlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#endif

QString settingsFilePath(const QString& dataDir)
{
    return dataDir + QStringLiteral("/morvane.json");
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

bool writeJsonFile(QFile& file, const QJsonObject& object)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        logfile(QStringLiteral("Failed to write ") + file.fileName());
        return false;
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written)
        logfile(QStringLiteral("Failed to write ") + file.fileName());
    return written;
}

bool replaceFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

QJsonObject createSettingsFile(const QString& dataDir)
{
    const QString path = settingsFilePath(dataDir);
    QDir().mkpath(dataDir);
    const QJsonObject defaults = settingsDefaults();

    QFile file(path);
    if (!file.exists()) {
        writeJsonFile(file, defaults);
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
    if (changed) {
        // Write the merged settings beside the file, then rename them over it
        // in one step: the old file stays whole until the new one is complete.
        QFile temporary(dataDir + QStringLiteral("/morvane.json.tmp"));
        if (writeJsonFile(temporary, merged) && !replaceFile(temporary.fileName(), path))
            logfile(QStringLiteral("Failed to replace morvane.json with morvane.json.tmp"));
    }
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

bool updateSettingsFile(const QString& dataDir, const QJsonObject& changes)
{
    const QString path = settingsFilePath(dataDir);
    QJsonObject settings;
    if (QFileInfo::exists(path)) {
        bool ok = false;
        settings = readSettingsFile(dataDir, &ok);
        if (!ok) {
            logfile(QStringLiteral("Settings not saved: morvane.json cannot be read or is not a JSON object"));
            return false;
        }
    }
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        settings.insert(it.key(), it.value());
    QFile file(path);
    return writeJsonFile(file, settings);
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
