#include "core/targetdevice.h"

#include "core/commandline.h"

TargetDevice targetDevice(const DeviceRecord& record, const QString& adbPath)
{
    TargetDevice device;
    device.record = record;
    device.serial = deviceSerial(record);
    const QString serial = oneToken(device.serial);
    const QString adb = oneToken(adbPath);
    // "-s" with nothing after it would make adb pick any attached device.
    if (!serial.isEmpty() && !adb.isEmpty() && !record.daddr.trimmed().isEmpty())
        device.prefix = adb + QStringLiteral(" -s ") + serial;
    return device;
}
