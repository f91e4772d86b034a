#pragma once

#include "emulateddevice.h"

#include <QtTest>

Q_DECLARE_METATYPE(EmulatedDevice::ShellProtocol)

// The rows of a test that runs against the emulated device in both shell
// protocols, in the column "protocol": adb's answers differ between them.
inline void addShellProtocolRows()
{
    QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
    QTest::newRow("shell v2") << EmulatedDevice::ShellProtocol::V2;
    QTest::newRow("shell v1") << EmulatedDevice::ShellProtocol::V1;
}
