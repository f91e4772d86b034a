#pragma once

#include <QString>

// How the file manager reads the answers of its device commands.

// "rm -r" failed: the device named an error ("exist", "No such file",
// "Permission denied", "Read-only file system", "Directory not empty"), or
// adb itself reported one.
bool deleteFailed(const QString& output);
