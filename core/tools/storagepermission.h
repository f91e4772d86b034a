#pragma once

#include <QString>

class AdbLine;

// The all-files storage permission (MANAGE_EXTERNAL_STORAGE, Android 11 and
// later) of a package, set through appops for the package's uid. appops
// prints nothing when it worked, and so does a device that went away: the
// line ends with the done marker (core/deviceproof.h), which appops' errors
// ("Error: No UID for ...", "Unknown operation string") keep from coming.
AdbLine storagePermissionLine(const AdbLine& head, const QString& package, bool allow);
