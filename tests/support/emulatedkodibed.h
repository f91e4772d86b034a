#pragma once

#include "recordingprompt.h"
#include "testenv.h"

#include "adbserverenv.h"
#include "emulateddevice.h"

#include "core/targetdevice.h"
#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

// The program's own adb (adbfiles/ beside it) against the emulated device on
// loopback, through a private adb server, with a record "Emu" for the
// device, connected (shown "Connected") and selected. On request a second
// device on the same address, the neighbour (see startNeighbour).
struct EmulatedKodiBed {
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<AdbServerEnv> adb;
    QTemporaryDir dir;
    EmulatedDevice device;
    EmulatedDevice neighbour;
    std::unique_ptr<RecordingPrompt> prompt;
    std::unique_ptr<MainWindow> window;

    ~EmulatedKodiBed()
    {
        window.reset();
        for (EmulatedDevice* each : {&device, &neighbour}) {
            if (adb && each->port() > 0)
                adb->run({QStringLiteral("disconnect"), each->serial()}, 10000);
            each->stop();
        }
        prompt.reset();
        adb.reset();
        env.reset();
    }

    // Builds the device root; change it before start().
    bool build(EmulatedDevice::ShellProtocol protocol = EmulatedDevice::ShellProtocol::V2)
    {
        device.setShellProtocol(protocol);
        env = std::make_unique<TestEnv>();
        adb = std::make_unique<AdbServerEnv>();
        if (!adb->isValid())
            return false;
        adb->applyToCurrentProcess();
        // The program's data folder stays in the test's own home.
        env->setVariable("HOME", env->home().toUtf8());
        env->writeSettings({{QStringLiteral("checkversion"), false}});
        return device.buildRoot(dir.filePath(QStringLiteral("root")));
    }

    // Starts the device and the window and connects the record.
    bool start()
    {
        if (!device.start())
            return false;
        prompt = std::make_unique<RecordingPrompt>();
        window = std::make_unique<MainWindow>();
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral("INSERT INTO device (description, daddr, port, isusb, data_root, xbmcpackage, "
                                     "filepath, ostype) VALUES ('Emu', '127.0.0.1', ?, 0, '/sdcard/', "
                                     "'org.xbmc.kodi', 'files/.kodi', '0')"));
        query.addBindValue(QString::number(device.port()));
        if (!query.exec())
            return false;
        window->loadDeviceTableX(window->deviceTable);
        window->deviceTable->setCurrentCell(0, 0);
        window->deviceTable->selectRow(0);
        if (!connectByAdb(device))
            return false;
        window->deviceTable->item(0, 2)->setText(QStringLiteral("Connected"));
        return true;
    }

    // After a stop option ended the device (it lost power mid-push, mid-pull
    // or mid-command): it comes back on the same root, without the option,
    // under a new port that the record follows, connected again.
    bool restartDevice()
    {
        adb->run({QStringLiteral("disconnect"), device.serial()}, 10000);
        device.stop();
        device.setStopDuringPush(-1);
        device.setStopDuringPull(-1);
        device.setStopDuringCommand(QString());
        if (!device.start())
            return false;
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral("UPDATE device SET port = ? WHERE description = 'Emu'"));
        query.addBindValue(QString::number(device.port()));
        return query.exec() && connectByAdb(device);
    }

    // A second device on 127.0.0.1 with a port of its own, connected to the
    // same adb server and without a record: to a command that names the
    // address alone, adb then answers "more than one device/emulator". Its
    // state can be changed while it runs. Call after build().
    bool startNeighbour()
    {
        if (!adb || !neighbour.buildRoot(dir.filePath(QStringLiteral("neighbour"))) || !neighbour.start())
            return false;
        return connectByAdb(neighbour);
    }

    // Connected by adb itself: the Connect button's watchdog is not what
    // these tests are about, and a loaded machine can outlast it.
    bool connectByAdb(const EmulatedDevice& which)
    {
        adb->run({QStringLiteral("connect"), which.serial()}, 30000);
        return adb->waitForState(which.serial(), QStringLiteral("device"), 30000);
    }

    TargetDevice target()
    {
        TargetDevice device;
        window->selectDevice(&device);
        return device;
    }
};
