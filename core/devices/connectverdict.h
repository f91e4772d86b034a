#pragma once

#include <QString>

struct AdbRun;
struct DeviceList;

// What a network connect came to. adb's connect prints its client's view
// (older clients print "connected to S" while S waits for authorization),
// so the state column of "adb devices" read after it decides; what keeps
// adb from working on this computer is named before anything else.
struct ConnectVerdict {
    QString status; // the row's status text
    // Unauthorized or offline: adb keeps the address until it is
    // disconnected again.
    bool dropTransport = false;
    // What the user is told in a box; empty when the row says it all.
    QString box;

    bool connected() const;
};

// connect: "adb connect target" as runConnect ran it; list: "adb devices"
// read after it (not read when adb did not start), and after the wait of
// settledDeviceList when adb had the address already.
ConnectVerdict connectVerdict(const QString& adbPath, const QString& target, const AdbRun& connect,
                              const DeviceList& list);
