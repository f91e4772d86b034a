#pragma once

#include "emulateddevice.h"

#include <QVector>
#include <QtTest>

Q_DECLARE_METATYPE(EmulatedDevice::ShellProtocol)

// A shell protocol with the words that name it in a row.
struct ShellProtocolName {
    EmulatedDevice::ShellProtocol protocol;
    const char* name;
};

// The protocols this run takes: both, or the one MORVANE_E2E_SHELL names
// ("v1", "v2"), so that CTest can run a long program once per protocol,
// side by side.
inline bool shellProtocolWanted(EmulatedDevice::ShellProtocol protocol)
{
    const QByteArray shell = qgetenv("MORVANE_E2E_SHELL");
    return shell.isEmpty() || shell == (protocol == EmulatedDevice::ShellProtocol::V1 ? "v1" : "v2");
}

inline QVector<ShellProtocolName> shellProtocols()
{
    QVector<ShellProtocolName> wanted;
    for (const ShellProtocolName& shell : {ShellProtocolName{EmulatedDevice::ShellProtocol::V2, "shell v2"},
                                          ShellProtocolName{EmulatedDevice::ShellProtocol::V1, "shell v1"}}) {
        if (shellProtocolWanted(shell.protocol))
            wanted << shell;
    }
    return wanted;
}

// The rows of a test that runs against the emulated device in both shell
// protocols, in the column "protocol": adb's answers differ between them.
inline void addShellProtocolRows()
{
    QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
    for (const ShellProtocolName& shell : shellProtocols())
        QTest::newRow(shell.name) << shell.protocol;
}

// A row whose first column is its protocol, left out when this run does not
// take that protocol: protocolRow("full, shell v1", V1) << more << columns.
class ProtocolRow {
public:
    ProtocolRow(const char* tag, EmulatedDevice::ShellProtocol protocol)
        : data_(shellProtocolWanted(protocol) ? &(QTest::newRow(tag) << protocol) : nullptr)
    {
    }
    template <typename T>
    ProtocolRow& operator<<(const T& value)
    {
        if (data_)
            *data_ << value;
        return *this;
    }

private:
    QTestData* data_;
};
