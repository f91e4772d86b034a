#pragma once

#include <QString>

#include <functional>

// What adb's own refusal to reach a device tells about the device, and where
// the program learns of it. "error: device unauthorized." means that the
// device has stopped accepting this computer's key (its authorizations were
// revoked, or it was reset): nothing works until the user accepts the key
// on the device, so its rows show "Unauthorized" at once. Every command line
// that names a device with -s is judged here by the runners, whichever
// action ran it. An offline or lost device is left to the action's own box:
// adb brings it back by itself, and the row then still works.

// adb refused to reach the device because it is unauthorized.
bool isUnauthorizedRefusal(const QString& output);

// The serial after -s in a command line; empty when it names none.
QString serialOfCommandLine(const QString& commandLine);

// Gets the serial and the status ("Unauthorized") that an action found.
using DeviceStateListener = std::function<void(const QString& serial, const QString& status)>;
// The main window installs the one listener; an empty one removes it.
void setDeviceStateListener(const DeviceStateListener& listener);
// Called by the runners with each line they ran and its output (the
// beginning is enough: adb's refusal is its first line).
void noteDeviceReach(const QString& commandLine, const QString& output);
