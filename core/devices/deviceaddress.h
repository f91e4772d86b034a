#pragma once

#include <QString>

// Address text as the user gives it: a record's address field or the ad hoc
// row ("address" or "address:port").

// A dotted IPv4 address or a dotted host name, blanks around it ignored,
// letter case ignored. A port, a name without a dot and IPv6 are refused.
bool isValidDeviceAddress(const QString& text);

// A port as adb reads it: one to five decimal digits (leading zeros
// allowed within the five) with a value from 1 to 65535. No sign, blank or
// other digit forms: adb reads the port text itself.
bool isPortNumber(const QString& text);

struct AdhocAddress {
    QString address; // trimmed
    QString port;    // trimmed, as typed; "5555" when the text has no ":"
    bool portValid = false;
};

// Splits the ad hoc text at its first ":" (both parts trimmed). The port is
// valid when it is a port number (isPortNumber).
AdhocAddress parseAdhocAddress(const QString& text);
