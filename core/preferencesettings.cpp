/*
 * Moves the Preferences dialog's values between a settings object and PreferenceValues. It reads
 * each key through the settingBool, settingInt and settingString helpers and writes the same keys
 * back. The key names in the two functions must be kept in step by hand.
 */
#include "core/preferencesettings.h"

#include "core/settingsfile.h"

namespace {
// Turns an ASCII key name into the QString that the JSON helpers take.
QString key(const char* name)
{
    return QString::fromLatin1(name);
}
} // namespace

PreferenceValues preferencesFromSettings(const QJsonObject& settings)
{
    PreferenceValues values;
    values.checkVersion = settingBool(settings, key("checkversion"), false);
    values.askScrcpy = settingBool(settings, key("scrcpy"), false);
    values.startView = settingBool(settings, key("startview"), false);
    values.defaultWindow = settingInt(settings, key("defaultwindow"));
    // "dropdown" is stored as text, so it is read as a string and converted; text that is not a
    // number gives 0.
    values.terminal = settingString(settings, key("dropdown")).toInt();
    values.download = settingString(settings, key("download"));
    values.install = settingString(settings, key("install"));
    values.backup = settingString(settings, key("backup"));
    values.localAdb = settingString(settings, key("localadb"));
    values.fmFont = settingInt(settings, key("fmfont"));
    values.lgFont = settingInt(settings, key("lgfont"));
    values.mdFont = settingInt(settings, key("mdfont"));
    values.smFont = settingInt(settings, key("smfont"));
    return values;
}

QJsonObject preferenceChanges(const PreferenceValues& values, int platform)
{
    QJsonObject changes;
    if (platform == 0 || platform == 2)
        changes.insert(key("dropdown"), QString::number(values.terminal));
    // The remaining keys are written whatever the platform.
    changes.insert(key("checkversion"), values.checkVersion);
    changes.insert(key("scrcpy"), values.askScrcpy);
    changes.insert(key("startview"), values.startView);
    changes.insert(key("defaultwindow"), values.defaultWindow);
    changes.insert(key("download"), values.download);
    changes.insert(key("install"), values.install);
    changes.insert(key("backup"), values.backup);
    changes.insert(key("localadb"), values.localAdb);
    changes.insert(key("fmfont"), values.fmFont);
    changes.insert(key("lgfont"), values.lgFont);
    changes.insert(key("mdfont"), values.mdFont);
    changes.insert(key("smfont"), values.smFont);
    return changes;
}

int fileManagerFontForIndex(int index)
{
    static const int sizes[] = {12, 16, 18, 22};
    // An index outside 0 to 3, such as 7 or -1, falls back to index 1, which is 16 pixels.
    if (index < 0 || index > 3)
        index = 1;
    return sizes[index];
}
