#pragma once

#include "core/deviceproof.h"

#include <QString>

class AdbLine;

// Whether a path (a folder: a link to one counts) exists on the device,
// asked so that the device answers either way: Yes, No, or Unreachable
// when adb's error or silence came back (the device went away, is offline
// or unauthorized). An action stops on Unreachable and says why.
// head names the device: device.line().
DeviceCheck checkPathExists(const AdbLine& head, const QString& path);
DeviceCheck checkFolderExists(const AdbLine& head, const QString& path);

// The file that path names on the device: path itself, or, when path is a
// link, the file the link leads to (through every link on the way, relative
// ones too), so that writing it changes that file and leaves the link a
// link. Done with the file's path in *file, else why not.
DeviceProof resolveLinkedFile(const AdbLine& head, const QString& path, QString* file);
