#pragma once

#include "emulateddevice.h"

#include <QString>

// The ways a push fails on a real device, as the emulated device plays them,
// with the reason adb 29 gives on its error line.
struct FailingPush {
    const char* condition;
    const char* reason;
};

// The volume is read-only, the volume is full, the device stops mid-push.
inline constexpr FailingPush failingPushes[] = {
    {"read-only", "remote couldn't create file: Read-only file system"},
    {"full", "remote write failed: No space left on device"},
    {"stopped", "couldn't read from device"},
};

// Sets the device up so that a push of a megabyte onto volume fails as
// condition says; false when the device could not be set up.
inline bool makePushesFail(EmulatedDevice& device, const QString& volume, const QString& condition)
{
    if (condition == QLatin1String("read-only"))
        return device.setVolumeReadOnly(volume);
    if (condition == QLatin1String("full"))
        return device.setVolumeFree(volume, 64 * 1024);
    device.setStopDuringPush(256 * 1024);
    return true;
}

// Sets the volume up so that even a write of a few bytes fails: read-only,
// or full to the last byte.
inline bool makeSmallWritesFail(EmulatedDevice& device, const QString& volume, bool readOnly)
{
    return readOnly ? device.setVolumeReadOnly(volume) : device.setVolumeFree(volume, 0);
}
