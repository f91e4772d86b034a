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

// Whether a path exists on the device, asked with the device shell's own
// "test -e" that prints a marker when it does. On a shell v1 device adb
// exits 0 whatever the command did, so only the printed text tells; an adb
// error (device gone, offline) prints no marker and counts as "not there".
// head names the device: device.line().
bool devicePathExists(const AdbLine& head, const QString& path);

// Whether path is a folder on the device (a link to one counts), asked the
// same way with "test -d".
bool deviceFolderExists(const AdbLine& head, const QString& path);

// The lines devicePathExists and deviceFolderExists run, and how both
// answers are read.
AdbLine pathExistsLine(const AdbLine& head, const QString& path);
AdbLine folderExistsLine(const AdbLine& head, const QString& path);
bool pathExistsAnswer(const QString& output);
