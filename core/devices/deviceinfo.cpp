#include "core/devices/deviceinfo.h"

#include "core/devices/devicehelpers.h"
#include "core/programlog.h"
#include "core/targetdevice.h"

DeviceInfo readDeviceInfo(DeviceHelpers& helpers, const TargetDevice& device)
{
    DeviceInfo info;
    info.architecture = helpers.architecture(device);
    info.android = helpers.getandroid(device);
    info.name = helpers.devicename(device);
    info.release = helpers.devicerelease(device);
    info.manufacturer = helpers.manufacturer(device);
    info.scoped = helpers.isScoped(device);
    info.battery = helpers.battery(device);
    return info;
}

QStringList deviceInfoValueLines(const DeviceInfo& info)
{
    return {
        QStringLiteral("Architecture:    ") + info.architecture.trimmed(),
        QStringLiteral("Android version: ") + QString::number(info.android),
        QStringLiteral("Device name:     ") + info.name.trimmed(),
        QStringLiteral("Device release:  ") + info.release.trimmed(),
        QStringLiteral("Manufacturer:   ") + info.manufacturer.trimmed(),
        QStringLiteral("Battery level:   ") + info.battery.trimmed(),
        QStringLiteral("Scoped storage:  ") + (info.scoped ? QStringLiteral("true") : QStringLiteral("false")),
    };
}

QStringList deviceInfoLines(const QString& description, const DeviceInfo& info)
{
    const QString rule(24, QLatin1Char('-'));
    return QStringList{QStringLiteral(" "), QStringLiteral("Device: ") + description, rule}
    + deviceInfoValueLines(info) + QStringList{rule};
}

DeviceInfo logDeviceInfo(DeviceHelpers& helpers, const TargetDevice& device)
{
    const DeviceInfo info = readDeviceInfo(helpers, device);
    for (const QString& line : deviceInfoLines(device.record.description, info))
        logfile(line);
    return info;
}
