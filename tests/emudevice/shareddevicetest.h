#pragma once

#include "adbserverenv.h"
#include "emulateddevice.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The base of the test bed's own cases: two running devices, one per shell
// protocol, on one private adb server, shared by many cases; each use puts
// the device's state back as built.
class SharedDeviceTest : public QObject
{
protected:
    using Protocol = EmulatedDevice::ShellProtocol;

    // From initTestCase and cleanupTestCase (they verify as they go).
    void startShared();
    void stopShared();
    // adb connects the device of this serial and lists it as "device".
    void connectDevice(const QString& serial);
    // The shared device of that protocol, its state put back.
    EmulatedDevice& shared(Protocol protocol = Protocol::V2);
    AdbServerEnv::Result adbShell(const EmulatedDevice& device, const QStringList& words,
                                  AdbServerEnv::Streams streams = AdbServerEnv::Streams::Merged, int timeoutMs = 20000);
    AdbServerEnv::Result adbOn(const EmulatedDevice& device, const QStringList& args);
    // The processes chrooted into a device root (its services and commands).
    static QList<qint64> processesIn(const QString& rootPath);

    std::unique_ptr<AdbServerEnv> m_adb;
    QTemporaryDir m_sharedDir;
    EmulatedDevice m_v2;
    EmulatedDevice m_v1;
};
