#pragma once

#include <QString>

class AdbLine;

// The removal of Kodi's thumbnail cache: the folder userdata/Thumbnails and
// the texture databases userdata/Database/Textures*.db below Kodi's data
// folder. The folder goes into the command as one quoted word; the wildcard
// stays outside the quotes, so that the device shell expands it there and
// nowhere else.

// Whether dataFolder is one that these removals may work in: an absolute
// path free of "..", ending in Kodi's own ".kodi" folder. The relocation file
// can name any folder, and an "rm -r" below a wrong one would take other data.
bool isKodiDataFolder(const QString& dataFolder);

AdbLine thumbnailFolderRemoval(const AdbLine& head, const QString& dataFolder);
AdbLine textureDatabasesRemoval(const AdbLine& head, const QString& dataFolder);
