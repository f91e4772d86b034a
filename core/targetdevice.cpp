#include "core/targetdevice.h"


TargetDevice targetDevice(const DeviceRecord& record, const QString& adbPath)
{
    TargetDevice device;
    device.record = record;
    device.serial = deviceSerial(record);
    // "-s" with nothing after it would make adb pick any attached device.
    const AdbLine prefix = AdbLine::forProgram(adbPath).arg("-s").token(device.serial);
    if (prefix.isValid() && !record.daddr.trimmed().isEmpty())
        device.prefix = prefix.text();
    return device;
}
