#include "core/devices/connectverdict.h"

#include "core/adbanswers.h"
#include "core/adbhostproblem.h"
#include "core/devices/devicelist.h"
#include "core/runners.h"

bool ConnectVerdict::connected() const
{
    return status == connectStatusText(ConnectOutcome::Connected);
}

namespace {

ConnectVerdict failed(const QString& box)
{
    ConnectVerdict verdict;
    verdict.status = connectStatusText(ConnectOutcome::Failed);
    verdict.box = box;
    return verdict;
}

ConnectVerdict dropped(ConnectOutcome outcome, const QString& box = QString())
{
    ConnectVerdict verdict;
    verdict.status = connectStatusText(outcome);
    verdict.dropTransport = true;
    verdict.box = box;
    return verdict;
}

} // namespace

ConnectVerdict connectVerdict(const QString& adbPath, const QString& target, const AdbRun& connect,
                              const DeviceList& list)
{
    // A connect that the watchdog ended says nothing about the server: adb
    // waits longer for a device's handshake than the watchdog does.
    if (!connect.started || !connect.timedOut) {
        const QString problem = adbHostProblem(adbPath, connect);
        if (!problem.isEmpty())
            return failed(problem);
    }
    if (!list.read) {
        const QString problem = adbHostProblem(adbPath, list.run);
        return failed(problem.isEmpty() ? QStringLiteral("Unable to connect to: ") + target : problem);
    }

    const ConnectOutcome answer = connect.timedOut ? ConnectOutcome::Failed : connectOutcome(connect.output);
    const QString state = list.state(target);
    if (state == QLatin1String("device")) {
        ConnectVerdict verdict;
        verdict.status = listedStatusText(state);
        return verdict;
    }
    if (state == QLatin1String("unauthorized"))
        return dropped(ConnectOutcome::Unauthorized);
    if (state == QLatin1String("offline") && connectFoundTransport(connect.output)) {
        // adb had the address before this connect: a device that has just
        // come back stays offline until adb's own reconnect reaches it, and
        // a disconnect would end that reconnect.
        ConnectVerdict verdict;
        verdict.status = connectStatusText(ConnectOutcome::Offline);
        verdict.box = target
            + QStringLiteral(" is still offline: adb keeps trying to reach it, but no adb answer has come yet. Press "
                             "Connect again in a moment; if it stays offline, press Reset ADB, then Connect.");
        return verdict;
    }
    if (state == QLatin1String("offline")) {
        // adb lists an address offline from the moment its port accepts
        // until the handshake comes. Without one, whatever listens there
        // does not speak adb (a web server, a TLS port) or the device's adb
        // is stuck.
        if (answer == ConnectOutcome::Connected || answer == ConnectOutcome::Offline)
            return dropped(ConnectOutcome::Offline);
        return dropped(ConnectOutcome::Offline,
                       target
                           + QStringLiteral(" does not speak adb: the port is open, but no adb answer came "
                                            "(another program listens there, or the device's adb is stuck)."));
    }
    // Gone from the list already: adb's own word still tells an
    // unauthorized device.
    if (state.isEmpty() && answer == ConnectOutcome::Unauthorized)
        return dropped(ConnectOutcome::Unauthorized);
    // adb's reason, when it gave one: a name that does not resolve, a port
    // that refuses.
    const QString reason = connect.timedOut || answer != ConnectOutcome::Failed
        ? QString()
        : firstAdbLine(connect.output);
    return failed(QStringLiteral("Unable to connect to: ") + target
                  + (reason.isEmpty() ? QString() : QStringLiteral("\nadb: ") + reason));
}
