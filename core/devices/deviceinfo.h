#pragma once

#include <QString>
#include <QStringList>

class DeviceHelpers;
struct TargetDevice;

// The device block that the log gets after a connect.
struct DeviceInfo {
    // False when the device did not give its values: then none is known,
    // and problem says why, as a box says it.
    bool read = true;
    QString problem;
    QString architecture;
    int android = 0;
    QString name;
    QString release;
    QString manufacturer;
    QString battery;
    bool scoped = false;
};

// Asks the device, every question on this one device. Each property is
// proven; the first that the device does not give ends the reading.
DeviceInfo readDeviceInfo(DeviceHelpers& helpers, const TargetDevice& device);

// The seven values, one line each, as the log and System Info show them.
QStringList deviceInfoValueLines(const DeviceInfo& info);

// The block's lines: a blank line, "Device: " and the description, a rule,
// the seven values, a rule.
QStringList deviceInfoLines(const QString& description, const DeviceInfo& info);

// Reads the device and writes its block to the log; when the device did not
// give its values, "Device: " and the description, then why.
DeviceInfo logDeviceInfo(DeviceHelpers& helpers, const TargetDevice& device);
