/*
 * Applies one of four cache presets to a CacheSettings and renders it as an advancedsettings cache
 * block, either in a "cache" section or, for the legacy format, in a "network" section with the
 * older tag names. withCachePreset overwrites only the mode, memory size and read factor, so
 * fields such as legacyFormat pass through unchanged. cacheSettingsLines writes them, and
 * cacheSettingsText joins those lines into one text.
 */
#include "core/kodicache.h"

CacheSettings withCachePreset(CacheSettings settings, CachePreset preset)
{
    switch (preset) {
    case CachePreset::PS1:
        // The memory sizes are kept as the text written into the file: 104857600 is 100 × 1024 ×
        // 1024 bytes, 52428800 is half that, and 20971520 is 20 × 1024 × 1024.
        settings.modeIndex = 1;
        settings.memorySize = QStringLiteral("0");
        settings.readFactor = QStringLiteral("10");
        break;
    case CachePreset::PS2:
        settings.modeIndex = 2;
        settings.memorySize = QStringLiteral("104857600");
        settings.readFactor = QStringLiteral("1");
        break;
    case CachePreset::PS3:
        settings.modeIndex = 2;
        settings.memorySize = QStringLiteral("52428800");
        settings.readFactor = QStringLiteral("1");
        break;
    case CachePreset::Reset:
        settings.modeIndex = 2;
        settings.memorySize = QStringLiteral("20971520");
        settings.readFactor = QStringLiteral("1");
        break;
    }
    return settings;
}

QStringList cacheSettingsLines(const CacheSettings& settings)
{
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
