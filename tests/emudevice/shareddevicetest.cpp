/*
 * Manages two emulated devices shared by many tests, one on the default shell protocol and one on
 * v1, both attached to a private adb server. startShared checks the tools, starts that server,
 * then builds, starts and connects each device, and stopShared later disconnects and stops them.
 * Before each use, shared() resets a device to a known state. The adb helpers all go through
 * m_adb, so startShared must run first.
 */
#include "shareddevicetest.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// Each QVERIFY returns from this function on failure, so later steps never run against a
// half-built setup.
void SharedDeviceTest::startShared()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral("/bin/busybox")), "install busybox-static");
    m_adb = std::make_unique<AdbServerEnv>();
    QVERIFY2(QFileInfo(m_adb->adbPath()).isExecutable(), "install adb");
    QVERIFY(m_adb->isValid());
    // Keeps the tests away from adb's default port, where a user's own server may be running.
    QVERIFY(m_adb->serverPort() != 5037);
    const AdbServerEnv::Result started = m_adb->run({QStringLiteral("start-server")});
    QVERIFY2(started.exitCode == 0, started.output.constData());
    // Only m_v1 changes protocol; m_v2 keeps the device's default.
    m_v1.setShellProtocol(Protocol::V1);
    for (EmulatedDevice* device : {&m_v2, &m_v1}) {
        // 240 seconds: the devices end by themselves even if stopShared never runs.
        device->setLifetime(240);
        QVERIFY2(device->buildRoot(m_sharedDir.filePath(device == &m_v2 ? QStringLiteral("v2") : QStringLiteral("v1"))),
                 qPrintable(device->errorString()));
        QVERIFY2(device->start(), qPrintable(device->errorString()));
        connectDevice(device->serial());
    }
}

void SharedDeviceTest::stopShared()
{
    for (EmulatedDevice* device : {&m_v2, &m_v1}) {
        // A device that never started has no port, so there is nothing to disconnect.
        if (m_adb && device->port() > 0)
            m_adb->run({QStringLiteral("disconnect"), device->serial()}, 10000);
        QVERIFY(device->stop());
        // Polls for up to 5 s until no process whose root lies in the device root is left.
        QTRY_VERIFY_WITH_TIMEOUT(processesIn(device->rootPath()).isEmpty(), 5000);
    }
    m_adb.reset();
}

void SharedDeviceTest::connectDevice(const QString& serial)
{
    const AdbServerEnv::Result connected = m_adb->run({QStringLiteral("connect"), serial});
    // adb's output must match exactly, trailing newline included.
    QCOMPARE(connected.text(), QStringLiteral("connected to %1\n").arg(serial));
    QVERIFY(m_adb->waitForState(serial, QStringLiteral("device"), 10000));
}

EmulatedDevice& SharedDeviceTest::shared(Protocol protocol)
{
    EmulatedDevice& device = protocol == Protocol::V2 ? m_v2 : m_v1;
    // setKodiLayout runs only when the layout differs. QTest::qFail only records the failure, so
    // the device is still returned.
    if (!device.resetState()
        || (device.kodiLayout() != EmulatedDevice::KodiLayout::AndroidData
            && !device.setKodiLayout(EmulatedDevice::KodiLayout::AndroidData)))
        QTest::qFail(qPrintable(QStringLiteral("cannot reset the shared device: ") + device.errorString()), __FILE__,
                     __LINE__);
    return device;
}

AdbServerEnv::Result SharedDeviceTest::adbShell(const EmulatedDevice& device, const QStringList& words,
                                                AdbServerEnv::Streams streams, int timeoutMs)
{
    return m_adb->run(QStringList{QStringLiteral("-s"), device.serial(), QStringLiteral("shell")} + words, timeoutMs,
                      streams);
}

AdbServerEnv::Result SharedDeviceTest::adbOn(const EmulatedDevice& device, const QStringList& args)
{
    return m_adb->run(QStringList{QStringLiteral("-s"), device.serial()} + args);
}

QList<qint64> SharedDeviceTest::processesIn(const QString& rootPath)
{
    // Canonical, since the /proc/PID/root links name resolved paths.
    const QString root = QFileInfo(rootPath).canonicalFilePath();
    QList<qint64> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        // Entries such as "self" are not numbers and are skipped.
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/root").arg(entry)).symLinkTarget() == root)
            pids.append(pid);
    }
    return pids;
}
