#include "core/devicerecord.h"

QString deviceSerial(const DeviceRecord& record)
{
    if (record.isusb)
        return record.daddr;
    return record.daddr + QLatin1Char(':') + (record.port.isEmpty() ? QStringLiteral("5555") : record.port);
}
