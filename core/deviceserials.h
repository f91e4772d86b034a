#pragma once

#include <QString>
#include <QStringList>

// The serials offered by the device-record editor, taken from the output of
// "adb devices". The output is cut at every tab, carriage return and line
// feed; the first piece (the header) is dropped, pieces that mention the adb
// daemon are skipped, and each other piece contributes its text before the
// first ":", so a network device is listed by its address without the port.
// Output without the header "List of devices attached" gives no serials.
QStringList serialsFromDevicesOutput(const QString& output);
