/*
 * Turns the cache dialog's values into the lines of advancedsettings.xml. withCachePreset()
 * overwrites the mode, memory size and read factor from a fixed table. cacheSettingsLines() writes
 * them under the section and tag names of the chosen format, and cacheSettingsText() joins those
 * lines into the file's text.
 */
#include "core/kodi/kodicache.h"

CacheSettings withCachePreset(CacheSettings settings, CachePreset preset)
{
    static const struct {
        CachePreset preset;
        int modeIndex;
        const char* memorySize;
        const char* readFactor;
    } presets[] = {
        {CachePreset::PS1, 1, "0", "10"},
        {CachePreset::PS2, 2, "104857600", "1"},
        {CachePreset::PS3, 2, "52428800", "1"},
        {CachePreset::Reset, 2, "20971520", "1"},
    };
    // Each preset has exactly one row, and a preset without a row would leave settings unchanged.
    // PS2, for instance, sets mode index 2, which the file then writes as buffermode 1.
    for (const auto& values : presets) {
        if (values.preset != preset)
            continue;
        settings.modeIndex = values.modeIndex;
        settings.memorySize = QString::fromLatin1(values.memorySize);
        settings.readFactor = QString::fromLatin1(values.readFactor);
    }
    return settings;
}

QStringList cacheSettingsLines(const CacheSettings& settings)
{
    // legacyFormat changes only the section and the two value tags; buffermode keeps its name in
    // both formats.
    const bool legacy = settings.legacyFormat;
    const QString section = legacy ? QStringLiteral("network") : QStringLiteral("cache");
    const QString size = legacy ? QStringLiteral("cachemembuffersize") : QStringLiteral("memorysize");
    const QString factor = legacy ? QStringLiteral("readbufferfactor") : QStringLiteral("readfactor");
    const auto element = [](const QString& tag, const QString& value) {
        return QStringLiteral("    <") + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
    };
    return {
        QStringLiteral("<advancedsettings>"),
        QStringLiteral("  <") + section + QLatin1Char('>'),
        element(QStringLiteral("buffermode"), QString::number(settings.modeIndex - 1)),
        element(size, settings.memorySize),
        element(factor, settings.readFactor),
        QStringLiteral("  </") + section + QLatin1Char('>'),
        QStringLiteral("</advancedsettings>"),
    };
}

QString cacheSettingsText(const CacheSettings& settings)
{
    QString text;
    for (const QString& line : cacheSettingsLines(settings))
        text += line + QLatin1Char('\n');
    return text;
}
