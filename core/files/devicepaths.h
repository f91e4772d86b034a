#pragma once

#include <QString>

// Device paths as the program handles them. They always use "/", whatever
// the host's own separator is.

// A storage root, root with a leading and a trailing "/": "/sdcard" gives
// "/sdcard/".
QString normalizeStorageRoot(const QString& root);

// dirname with a leading and a trailing "/"; an empty text gives "/".
QString fixDirectory(const QString& dirname);

// The folder one level above folder: "/sdcard/Download/" and
// "/sdcard/Download" both give "/sdcard/"; "/" stays "/".
QString parentFolder(const QString& folder);

// The folder that holds the entry at path, ending in "/": "/sdcard/a" gives
// "/sdcard/".
QString folderOfEntry(const QString& path);

// The text after the last "/".
QString entryName(const QString& path);

// A device name made safe as one plain file name inside a PC folder: the
// host's path separators become "_", and ".", ".." and the empty name get a
// "_" in front, so the result never leads out of that folder.
QString localPlainName(const QString& deviceName);

// Whether a name the user typed for a new file or folder is a plain name:
// not empty, no "/", "\" or "..", and not ".".
bool isPlainTypedName(const QString& name);
