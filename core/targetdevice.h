#pragma once

#include "core/adbline.h"
#include "core/devicerecord.h"

#include <QString>

// The device an action works on, resolved once when the action starts. The
// runners keep processing events while adb works, so the user may click
// another row in the middle of an action; every command of the action still
// names this device.
struct TargetDevice {
    DeviceRecord record;
    QString serial; // adb's -s value
    QString prefix; // the quoted adb path, "-s" and the quoted serial

    bool isValid() const { return !prefix.isEmpty(); }
    // A command line that names this device.
    AdbLine line() const { return AdbLine(prefix); }
};

// The target for a record and an adb executable. A record without an address
// gives a target with an empty prefix (not valid).
TargetDevice targetDevice(const DeviceRecord& record, const QString& adbPath);
