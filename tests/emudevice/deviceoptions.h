#pragma once

#include <QByteArray>
#include <QString>

// How the emulated device was started: what its connections answer with.
struct DeviceOptions
{
    QString root;
    // "device", "recovery", "unauthorized" or "offline"; a reboot changes it.
    QString state = QStringLiteral("device");
    // Advertises shell_v2, as adbd does since Android 7; otherwise only the
    // old "shell:" service is known.
    bool shellV2 = true;
    // Without shell_v2: "shell:COMMAND" runs in a terminal, as adbd before
    // Android 7 runs it (every LF sent as CR LF, stderr merged into stdout).
    // Otherwise it runs raw, as a later adbd runs it for an old client.
    bool v1CommandsInTerminal = false;
    int rebootDowntimeMs = 2000;
    // The device's own network address: "ip route" names it, and after
    // "tcpip:PORT" the device also listens there.
    QString wirelessAddress = QStringLiteral("127.0.0.1");
    // When 0 or more: once a push has written that many bytes, the device
    // stops as on SIGTERM, leaving the file cut short where it was.
    qint64 stopDuringPushBytes = -1;
    // The same for a pull: once the device has sent that many bytes.
    qint64 stopDuringPullBytes = -1;
    // When not empty: once a shell command holding this text has run for
    // stopDuringCommandMs, the device stops (power lost mid-command).
    QString stopDuringCommand;
    int stopDuringCommandMs = 0;
};

// What "ip route" prints on a device with that wireless address (the file
// route in /data/emudevice/).
inline QByteArray routeTable(const QString& wirelessAddress)
{
    return QStringLiteral("127.0.0.0/8 dev wlan0 proto kernel scope link src %1\n").arg(wirelessAddress).toUtf8();
}
