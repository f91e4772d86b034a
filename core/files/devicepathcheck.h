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
