/*
 * Spots adb's unauthorized refusal in a command's output and hands the serial named by -s to the
 * one installed listener, kept in a function-local static so it exists before its first use.
 */
#include "core/devices/devicereach.h"

#include "core/adbanswers.h"
#include "core/commandline.h"

#include <QStringList>

namespace {

DeviceStateListener& listener()
{
    static DeviceStateListener installed;
    return installed;
}

} // namespace

bool isUnauthorizedRefusal(const QString& output)
{
    return firstAdbLine(output).startsWith(QLatin1String("error: device unauthorized"));
}

QString serialOfCommandLine(const QString& commandLine)
{
    const QStringList tokens = splitCommandLine(commandLine);
    // The first token stands for adb; its options come before the command.
    for (int i = 1; i + 1 < tokens.size(); ++i) {
        // Scanning stops at the first token that is no option, so "adb shell -s x" gives no
        // serial; i + 1 < size keeps a trailing -s without a value from reading past the end.
        if (tokens.at(i) == QLatin1String("-s"))
            return tokens.at(i + 1);
        if (!tokens.at(i).startsWith(QLatin1Char('-')))
            break;
    }
    return QString();
}

void setDeviceStateListener(const DeviceStateListener& newListener)
{
    listener() = newListener;
}

void noteDeviceReach(const QString& commandLine, const QString& output)
{
    if (!listener() || !output.contains(QLatin1String("error: device unauthorized")) || !isUnauthorizedRefusal(output))
        return;
    const QString serial = serialOfCommandLine(commandLine);
    if (!serial.isEmpty())
        listener()(serial, listedStatusText(QStringLiteral("unauthorized")));
}
