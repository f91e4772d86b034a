#pragma once

#include <QString>
#include <QStringList>

class AdbLine;

// The rules by which the program finds Kodi's data folder on a device.
//
// Kodi keeps its data in "files/.kodi" inside its package folder, which lies
// on a storage root in "Android/data/" (or in "kodi_data/" on a device with
// scoped storage). The relocation file on the shared storage can point Kodi
// elsewhere with one line "xbmc.data=" + package folder + "/files".

// "/sdcard/xbmc_env.properties"
QString relocationFilePath();

// The file's text as the program reads it: every CR and LF removed, so the
// lines of a file with several lines are joined into one text.
QString relocationText(const QString& fileText);

// Kodi's data folder that the file designates: the joined text from just
// after the first "xbmc.data=" to its end, followed by "/.kodi". A text
// without the key gives the text from its tenth character on.
QString dataFolderFromRelocation(const QString& fileText);

// The text after the first "=" of the joined text: the value a user finds
// in the file.
QString relocationValue(const QString& fileText);

// The package folder that the file names: the value up to and including the
// first ".kodi" in it (the end of the default package's name). A value with
// no ".kodi" is taken whole, without one trailing "/files", so the folder
// of any other package is found too. Whether the result really is a package
// folder is for isKodiPackageFolder to judge.
QString packageFolderFromRelocation(const QString& fileText);

// Whether the file's text points Kodi anywhere: its joined text holds
// "xbmc.data=" followed by an absolute folder. An empty file, or one whose
// key is missing or names no absolute folder, is no relocation: Kodi then
// uses its default place.
bool isRelocationText(const QString& fileText);

// The line the program writes into the file for a package folder.
QString relocationLine(const QString& packageFolder);

// Reads the relocation file so that the device answers either way: the
// file's text and then the yes marker when it is there and readable, the no
// marker when it is not. head names the device.
AdbLine relocationReadLine(const AdbLine& head);

// Writes the relocation file for a package folder whole or not at all: the
// line goes into a temporary file beside it, which is then moved over it,
// and the done marker comes only when both worked. A write that fails (a
// full or read-only /sdcard) removes the temporary file and leaves the
// relocation file as it was.
AdbLine relocationWriteLine(const AdbLine& head, const QString& packageFolder);

// Removes the relocation file; the done marker comes only when it is gone.
AdbLine relocationRemoveLine(const AdbLine& head);

// root + "kodi_data/" (scoped storage) or root + "Android/data/", then the
// package. The root is used as it is: a root without its final "/" is glued
// to the area.
QString packageFolder(const QString& root, const QString& package, bool scoped);

// packageFolder + "/files/.kodi"
QString dataFolderOf(const QString& packageFolder);

// The package folder of a data folder (dataFolder without "/files/.kodi"),
// or the data folder itself when it does not end so: the place a box names.
QString placeOfDataFolder(const QString& dataFolder);

// Whether two device paths name the same folder, or the second lies inside
// the first, compared as written ("//" and a final "/" aside).
bool isSameFolder(const QString& a, const QString& b);
bool isInsideFolder(const QString& path, const QString& folder);

// The storage volumes in the output of busybox's "find /storage -type d
// -maxdepth 1", in the order printed: every line with its CR and LF removed,
// without empty lines, "/storage" itself, its "emulated" and "self" folders,
// "Android" and "Permission denied".
QStringList storageVolumesFromFind(const QString& findOutput);

// Whether path is a package folder of package that the program may delete
// whole: absolute, free of "..", and ending in "/Android/data/" + package or
// "/kodi_data/" + package, package being a package name (dot-separated
// letters, digits and "_"). The relocation file can name any folder
// ("xbmc.data=/sdcard"), so a restore checks its target with this before it
// removes it.
bool isKodiPackageFolder(const QString& path, const QString& package);
