/*
 * Switches a USB-attached device's adb daemon to TCP/IP. enable reads the device's network address
 * from "ip route", asks for confirmation and runs "tcpip 5555". It then schedules
 * connectOverNetwork, which tries "adb connect" to that address on the same port. Each failure
 * before the switch stops the action with a message, so the device is switched only when an
 * address is known and the user agreed.
 */
#include "tools/wirelessadb.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
#include "core/deviceproof.h"
#include "core/devices/iproute.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "tools/tcpipdialog.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace {

// The connect after "tcpip 5555"; it runs from the event loop, after the
// action has returned.
void connectOverNetwork(const QString& address)
{
    // Port 5555 matches the "tcpip 5555" that enable sends.
    const QString target = address + QStringLiteral(":5555");
    // The connect's own watchdog bounds it, as every connect of the program.
    const QString output = runConnectProcess(adbExecutablePath(), {QStringLiteral("connect"), target});
    logfile(QStringLiteral("adb connect: ") + output);
    if (connectOutcome(output) != ConnectOutcome::Connected) {
        Prompt::warning(nullptr, QStringLiteral("Failure"), QStringLiteral("Failed to connect over TCP/IP to ") + address);
        return;
    }
    // The connection only proves that the switch worked; it is dropped again right after the
    // success message.
    Prompt::information(nullptr, QStringLiteral("Success"), QStringLiteral("Wireless ADB enabled for ") + address);
    const QString disconnected = runConnectProcess(adbExecutablePath(), {QStringLiteral("disconnect"), target});
    logfile(QStringLiteral("adb disconnect: ") + disconnected);
}

} // namespace

WirelessAdb::WirelessAdb(ActionContext& context)
    : m_context(context)
{
}

void WirelessAdb::enable()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    // Only devices whose record has isusb set are switched; others get a message and nothing is
    // sent.
    if (!device.record.isusb) {
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("USB devices only!"));
        return;
    }
    QWidget* parent = m_context.dialogParent();
    const DeviceProof routes = runProven(device.line().shell("ip route").thenDone());
    if (!routes.done()) {
        const QString text = routes.outcome == DeviceProof::Outcome::Unreachable
            ? unreachableText(routes.reason)
            : QStringLiteral("The network routes of the device cannot be read: ") + routes.reason;
        logfile(text);
        Prompt::critical(parent, QString(), text);
        return;
    }
    const QString address = routeSourceAddress(routes.output);
    logfile(QStringLiteral("Device IP: ") + address);
    if (address.isEmpty()) {
        // Switched to TCP/IP without an address to connect to, the device
        // would only be cut off from USB debugging's normal mode.
        logfile(QStringLiteral("No network address in ip route: ") + routes.output);
        Prompt::critical(parent, QString(),
                         QStringLiteral("The device has no network address, so it was not switched to TCP/IP.\n"
                                        "Connect it to Wi-Fi first."));
        return;
    }

    tcpipDialog dialog;
    // The current tcp port property is only logged; it changes neither the dialog nor the port
    // used.
    const QString port = runAdbCommand(device.line().shell("getprop persist.adb.tcp.port"));
    logfile(QStringLiteral("shell getprop persist.adb.tcp.port: ") + port);
    dialog.setLabel(QStringLiteral("Device IP: ") + address);
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    int exitCode = -1;
    const QString switched = runAdbCommand(device.line().arg("tcpip 5555"), &exitCode);
    logfile(switched);
    // A non-zero exit code or an adb device error in the output both count as failure.
    if (exitCode != 0 || isAdbDeviceError(switched)) {
        const QString reason = failureReason(switched);
        Prompt::critical(parent, QString(),
                         QStringLiteral("Wireless ADB not enabled.\n")
                             + (isAdbDeviceError(switched) || switched.trimmed().isEmpty() ? unreachableText(reason)
                                                                                           : reason));
        return;
    }
    // The connect waits m_connectDelayMs and is tied to dialogParent, so Qt drops the call if that
    // widget is destroyed first. address is captured by value because enable has returned by then.
    QTimer::singleShot(m_connectDelayMs, m_context.dialogParent(), [address] { connectOverNetwork(address); });
}
