#pragma once

#include "windowbed.h"

#include "adbserverenv.h"
#include "emulateddevice.h"

#include <QTemporaryDir>

#include <memory>

// A WindowBed on the program's own adb (adbfiles/ beside it) against the
// emulated device on loopback, through a private adb server. Each test
// opens the window and makes its record in its own way.
struct EmulatedWindowBed {
    std::unique_ptr<WindowBed> window;
    std::unique_ptr<AdbServerEnv> adb;
    QTemporaryDir dir;
    EmulatedDevice device;

    ~EmulatedWindowBed()
    {
        if (window)
            window->close();
        if (adb && device.port() > 0)
            adb->run({QStringLiteral("disconnect"), device.serial()}, 10000);
        device.stop();
        adb.reset();
        window.reset();
    }

    // The window bed and the adb server, with the program's data folder in
    // the bed's own home, and the device root built: change the device
    // before it starts.
    bool build(EmulatedDevice::ShellProtocol protocol = EmulatedDevice::ShellProtocol::V2)
    {
        device.setShellProtocol(protocol);
        window = std::make_unique<WindowBed>(WindowBed::Adb::Bundled);
        adb = std::make_unique<AdbServerEnv>();
        if (!adb->isValid())
            return false;
        adb->applyToCurrentProcess();
        window->env().setVariable("HOME", window->env().home().toUtf8());
        return device.buildRoot(dir.filePath(QStringLiteral("root")));
    }

    // Connected by adb itself, not through the program's Connect.
    bool connectByAdb()
    {
        return adb->run({QStringLiteral("connect"), device.serial()}).text().contains(QLatin1String("connected to"))
            && adb->waitForState(device.serial(), QStringLiteral("device"), 10000);
    }
};
