#pragma once

#include <QString>

#include <functional>

// What adb's own refusal to reach a device tells about the device's state,
// and where the program learns of it. adb names the state in its error:
// "error: device unauthorized." (the device has not accepted this
// computer's key), "error: device offline", "error: device 'S' not found".
// Every command line that names a device with -s is judged here by the
// runners, so the device table shows the state an action found, whichever
// action it was.

// The device table's status for adb's refusal in output: "Unauthorized",
// "Offline", or "Disconnected" for a serial adb does not know; empty when
// the output is no such refusal.
QString statusOfAdbRefusal(const QString& output);

// The serial after -s in a command line; empty when it names none.
QString serialOfCommandLine(const QString& commandLine);

// Gets the serial and the status whenever adb refused to reach a device.
using DeviceStateListener = std::function<void(const QString& serial, const QString& status)>;
// The main window installs the one listener; an empty one removes it.
void setDeviceStateListener(const DeviceStateListener& listener);
// Called by the runners with each line they ran and its output (the
// beginning is enough: adb's refusal is its first line).
void noteDeviceReach(const QString& commandLine, const QString& output);
