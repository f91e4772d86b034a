#pragma once

#include <QString>

class AdbLine;

// Whether an app runs on the device, read from its process lists.
//
// Android 8 and later (toybox ps) list only the caller's own processes with a
// plain "ps" and every process with "ps -A"; Android 7 and earlier (toolbox
// ps) list every process with "ps" and take "-A" for a name to filter by, so
// they list nothing for it. The device is asked for both lists at once.
// The lists end with the marker of core/deviceproof.h, so that a device
// that did not answer is not taken for one that runs nothing.
AdbLine processListLine(const AdbLine& head);

// Whether the listing shows a process of package: a line whose last column
// (the process name) is the package itself or one of its own processes
// ("org.xbmc.kodi:service"). Another app whose name merely starts or ends
// with the same text does not count.
bool processListShowsPackage(const QString& psOutput, const QString& package);
