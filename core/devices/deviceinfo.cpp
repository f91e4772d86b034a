/*
 * Reads a device's information block and turns it into log lines. readDeviceInfo fills a
 * DeviceInfo from five proven getprop reads, then the scoped-storage probe and the battery text.
 * deviceInfoLines frames the value lines for logDeviceInfo, which writes either that block or the
 * reason the reading stopped.
 */
#include "core/devices/deviceinfo.h"

#include "core/adbanswers.h"
#include "core/deviceproof.h"
#include "core/devices/devicehelpers.h"
#include "core/programlog.h"
#include "core/targetdevice.h"

DeviceInfo readDeviceInfo(DeviceHelpers& helpers, const TargetDevice& device)
{
    DeviceInfo info;
    QString release;
    // Each property is paired with the field its value lands in, so one loop reads all five in
    // this order; the release goes to a local first because the info keeps only its number.
    const struct {
        FixedText property;
        QString* value;
    } properties[] = {
        {"ro.product.cpu.abi", &info.architecture},  {"ro.build.version.release", &release},
        {"ro.product.device", &info.name},           {"ro.build.display.id", &info.release},
        {"ro.product.manufacturer", &info.manufacturer},
    };
    for (const auto& property : properties) {
        const DeviceProof read = helpers.readProperty(device, property.property);
        // Fields read before the failure keep their values, but read is false, so callers treat
        // none as known; the problem text tells an unreachable device apart from any other
        // failure.
        if (!read.done()) {
            info.read = false;
            info.problem = read.outcome == DeviceProof::Outcome::Unreachable
                ? unreachableText(read.reason)
                : QStringLiteral("The device did not give its information: ") + read.reason;
            return info;
        }
        *property.value = read.output;
    }
    info.android = androidReleaseNumber(release);
    // Scoped storage and battery are asked only after all five properties came back, and without
    // proof: a failure of either leaves read true.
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
    if (!info.read) {
        logfile(QStringLiteral("Device: ") + device.record.description);
        logfile(QStringLiteral("Information of ") + device.serial + QStringLiteral(" not read: ") + info.problem);
        return info;
    }
    for (const QString& line : deviceInfoLines(device.record.description, info))
        logfile(line);
    return info;
}
