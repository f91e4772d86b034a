#pragma once

#include <QString>
#include <QStringList>

class DeviceHelpers;
struct TargetDevice;

// The device block that the log gets after a connect.
struct DeviceInfo {
    QString architecture;
    int android = 0;
    QString name;
    QString release;
    QString manufacturer;
    QString battery;
    bool scoped = false;
};

// Asks the device, every question on this one device.
DeviceInfo readDeviceInfo(DeviceHelpers& helpers, const TargetDevice& device);

// The seven values, one line each, as the log and System Info show them.
QStringList deviceInfoValueLines(const DeviceInfo& info);

// The block's lines: a blank line, "Device: " and the description, a rule,
// the seven values, a rule.
QStringList deviceInfoLines(const QString& description, const DeviceInfo& info);

// Reads the device and writes its block to the log.
DeviceInfo logDeviceInfo(DeviceHelpers& helpers, const TargetDevice& device);
