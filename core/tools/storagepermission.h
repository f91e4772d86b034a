#pragma once

#include <QString>

class AdbLine;

// The all-files storage permission (MANAGE_EXTERNAL_STORAGE, Android 11 and
// later) of a package, set through appops for the package's uid.
AdbLine storagePermissionLine(const AdbLine& head, const QString& package, bool allow);

// appops set prints nothing when it worked; its errors ("Error: No UID for
// ...", "Unknown operation string") and adb's own come as text. The exit
// code cannot tell on a shell v1 device.
bool storagePermissionSet(const QString& output);
