#pragma once

#include <QString>
#include <QStringList>

// Kodi's video cache settings, as the cache dialog holds them, and the file
// advancedsettings.xml written from them.
struct CacheSettings {
    // The index in the mode selector: 0 is its empty item, 1 to 4 the modes
    // 0 to 3; the file gets the index minus 1.
    int modeIndex = 1;
    QString memorySize; // bytes, digits only
    QString readFactor;
    // Kodi 16 and older read the cache from a <network> section with other tag names.
    bool legacyFormat = false;
};

enum class CachePreset { PS1, PS2, PS3, Reset };

// settings with the mode, size and factor of a preset; the format stays.
CacheSettings withCachePreset(CacheSettings settings, CachePreset preset);

// The seven lines of advancedsettings.xml, values inserted as they are.
QStringList cacheSettingsLines(const CacheSettings& settings);
// The lines, each ended by a LF: the file's whole text.
QString cacheSettingsText(const CacheSettings& settings);
