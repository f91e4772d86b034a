#include "core/devicerecord.h"

QString deviceSerial(const DeviceRecord& record)
{
    // The editor stores what was typed; blanks around it are not part of the
    // name adb knows the device by (the connect trims them too).
    const QString address = record.daddr.trimmed();
    if (record.isusb)
        return address;
    const QString port = record.port.trimmed();
    return address + QLatin1Char(':') + (port.isEmpty() ? QStringLiteral("5555") : port);
}

QString connectTarget(const DeviceRecord& record)
{
    if (record.daddr.trimmed().isEmpty())
        return QString();
    DeviceRecord network = record;
    network.isusb = false;
    return deviceSerial(network);
}
