/*
 * Reads adb's device list within a bounded wait and, after a connect, rereads it while a serial
 * shows offline. readDeviceList marks the list read only when adb started, did not time out and
 * printed its listing; state() looks up a serial's column only in such a list, and
 * settledDeviceList loops on readDeviceList.
 */
#include "core/devices/devicelist.h"

#include "core/adbanswers.h"
#include "core/adbhostproblem.h"
#include "core/adbline.h"
#include "core/programlog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

QString DeviceList::state(const QString& serial) const
{
    return read ? deviceStateInList(run.output, serial) : QString();
}

DeviceList readDeviceList()
{
    DeviceList list;
    list.run = runAdbCommandWithin(AdbLine::withoutDevice().arg("devices"), runnerTimings().serverAnswer);
    list.read = list.run.started && !list.run.timedOut && isDeviceListing(list.run.output);
    if (!list.read) {
        logfile(QStringLiteral("adb devices: no device list. ") + adbHostProblem(adbExecutablePath(), list.run));
        const QString said = (list.run.output + list.run.errorOutput).trimmed();
        if (list.run.started && !said.isEmpty())
            logfile(said);
    }
    return list;
}

DeviceList settledDeviceList(const QString& serial, const DeviceList& first)
{
    DeviceList list = first;
    QElapsedTimer clock;
    clock.start();
    // An unread list or any state other than offline ends the loop at once; a serial offline
    // throughout gives up after connectSettle and returns the last reading.
    while (list.read && list.state(serial) == QLatin1String("offline")
           && clock.elapsed() < runnerTimings().connectSettle) {
        {
            const EventWait waiting;
            QEventLoop loop;
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            loop.exec();
        }
        list = readDeviceList();
    }
    return list;
}
