#pragma once

#include <QString>
#include <QStringList>

// The serials offered by the device-record editor, taken from the output of
// "adb devices": the first field of each line after the header "List of
// devices attached", without the daemon's messages, a network device by its
// address without the port. Output without the header gives no serials.
QStringList serialsFromDevicesOutput(const QString& output);
