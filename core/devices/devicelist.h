#pragma once

#include "core/runners.h"

#include <QString>

// One reading of "adb devices", its wait bounded: a server that accepts
// and never answers must not hold up the device table, the start or a
// connect.
struct DeviceList {
    AdbRun run;
    // adb answered with its list ("List of devices attached").
    bool read = false;

    // The state column for exactly this serial ("device", "unauthorized",
    // "offline", ...); empty when the list does not hold it.
    QString state(const QString& serial) const;
};

// Runs "adb devices", waiting at most runnerTimings().serverAnswer. A list
// that was not read is logged with what adb said or why it gave nothing.
DeviceList readDeviceList();

// After a connect that found adb holding the address already: while the
// list shows the serial offline, reads it again, twice a second, for at
// most runnerTimings().connectSettle. adb brings a device that has come
// back online by itself some seconds later. Events are processed meanwhile.
DeviceList settledDeviceList(const QString& serial, const DeviceList& first);
