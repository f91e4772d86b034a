#pragma once

#include <QString>

// Whether folder may be deleted with everything in it when the user asks to
// initialize the program: it must be exactly the program's own data folder
// (expected), and that must lie strictly inside a home folder that is not the
// file-system root. An empty folder (which would mean the current folder), a
// relative one, home itself or anything else is refused. Only the paths are
// compared; the caller checks the folder on disk.
bool isErasableDataFolder(const QString& folder, const QString& expected, const QString& home);
