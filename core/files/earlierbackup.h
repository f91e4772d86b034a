#pragma once

#include "core/deviceproof.h"

#include <QString>

class AdbLine;

// Before a new backup of file takes the name backupFile on the device: an
// earlier backup there whose bytes differ from file is moved to the first
// free name of backupFile.1, backupFile.2, ..., so that however many writes
// follow, the file as the user first had it stays on the device. Done when
// there was nothing to keep or it was kept (*keptAs names where, else it is
// emptied); otherwise why not, and the earlier backup is where it was.
// head names the device: device.line().
DeviceProof keepEarlierBackup(const AdbLine& head, const QString& file, const QString& backupFile, QString* keptAs);
