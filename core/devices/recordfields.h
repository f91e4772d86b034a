#pragma once

#include <QString>

// Checks on what the device-record editor stores. The address and the port
// end up in adb command lines (after -s, and in "connect"), so each must stay
// a single plain word that adb reads as a value, never as an option.

// Empty, or a port number (isPortNumber).
bool isValidPort(const QString& port);

// Empty, or one word without white space or double quotes that does not
// start with "-".
bool isPlainAddress(const QString& address);
