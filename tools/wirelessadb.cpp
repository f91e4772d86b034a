#include "tools/wirelessadb.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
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
    if (address.isEmpty()) {
        // adb would take an empty host for this computer.
        logfile(QStringLiteral("adb connect: no device address found"));
        Prompt::warning(nullptr, QStringLiteral("Failure"), QStringLiteral("Failed to connect over TCP/IP to ") + address);
        return;
    }
    const QString target = address + QStringLiteral(":5555");
    const QString output = runAdbCommand(AdbLine::withoutDevice().arg("connect").token(target));
    logfile(QStringLiteral("adb connect: ") + output);
    if (connectOutcome(output) != ConnectOutcome::Connected) {
        Prompt::warning(nullptr, QStringLiteral("Failure"), QStringLiteral("Failed to connect over TCP/IP to ") + address);
        return;
    }
    Prompt::information(nullptr, QStringLiteral("Success"), QStringLiteral("Wireless ADB enabled for ") + address);
    const QString disconnected = runAdbCommand(AdbLine::withoutDevice().arg("disconnect").token(target));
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
    if (!device.record.isusb) {
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("USB devices only!"));
        return;
    }
    const QString address = routeSourceAddress(runAdbCommand(device.line().shell("ip route")));
    logfile(QStringLiteral("Device IP: ") + address);

    tcpipDialog dialog;
    const QString port = runAdbCommand(device.line().shell("getprop persist.adb.tcp.port"));
    logfile(QStringLiteral("shell getprop persist.adb.tcp.port: ") + port);
    dialog.setLabel(QStringLiteral("Device IP: ") + address);
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    logfile(runAdbCommand(device.line().arg("tcpip 5555")));
    QTimer::singleShot(m_connectDelayMs, m_context.dialogParent(), [address] { connectOverNetwork(address); });
}
