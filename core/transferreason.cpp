/*
 * Turns the output of a failed adb pull or push into a reason for the user. reasonLines drops
 * blank and progress lines, and transferErrorText prefers the last "adb: error: " line. The
 * device-aware transferFailureReason asks whatStoppedTheCopy only when mayHaveBeenCutOff finds no
 * reason, or one of a broken connection, and then joins both.
 */
#include "core/transferreason.h"

#include "core/adbanswers.h"
#include "core/deviceproof.h"
#include "core/devices/devicelist.h"
#include "core/runners.h"
#include "core/targetdevice.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// adb ends a progress line with CR, so that the next one covers it.
QStringList reasonLines(const QString& output)
{
    // Splitting on CR as well as LF separates the progress lines that adb overwrote in place, so
    // "a\rb\n" gives two lines.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    QStringList lines;
    for (const QString& line : output.split(lineBreaks, Qt::SkipEmptyParts)) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !isProgressLine(text))
            lines << text;
    }
    return lines;
}

} // namespace

QString transferErrorText(const QString& output)
{
    const QStringList lines = reasonLines(output);
    // The search runs from the end, so the last error wins; mid(12) drops the 12 characters of
    // "adb: error: ".
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).startsWith(QLatin1String("adb: error: ")))
            return lines.at(i).mid(12);
    }
    if (lines.isEmpty())
        return QString();
    // Without an adb error line, all the remaining lines go to failureReason as one text.
    return failureReason(lines.join(QLatin1Char('\n')));
}

bool failedOnThePc(const QString& output)
{
    // The pattern is anchored at the line start, so only adb's own errors about creating or
    // writing on the PC count.
    static const QRegularExpression pcSide(
        QStringLiteral("^adb: error: (cannot write|cannot create|failed to create directory|cannot create directory)"));
    for (const QString& line : reasonLines(output)) {
        if (pcSide.match(line).hasMatch())
            return true;
    }
    return false;
}

QString whatStoppedTheCopy(const TargetDevice& device, quint64 serverStopsBefore)
{
    // A changed count means this program stopped the server during the copy, which is known
    // without listing the devices.
    if (adbServerStops() != serverStopsBefore)
        return QStringLiteral("the adb server was stopped");
    // A server that is gone is started again by this listing, which says so.
    const DeviceList listed = readDeviceList();
    if ((listed.run.output + listed.run.errorOutput).contains(QLatin1String("daemon not running")))
        return QStringLiteral("the adb server was stopped");
    // Only a list that was read counts; a failed read leaves the state unknown and gives an empty
    // result.
    if (listed.read && listed.state(device.serial) != QLatin1String("device"))
        return QStringLiteral("the device went away");
    return QString();
}

QString transferFailureReason(const QString& output, const QString& stopped)
{
    const QString error = transferErrorText(output);
    if (stopped.isEmpty())
        return error.isEmpty() ? QStringLiteral("adb ended the copy without a reason") : error;
    return error.isEmpty() ? stopped : stopped + QStringLiteral(" (") + error + QLatin1Char(')');
}

bool mayHaveBeenCutOff(const QString& output)
{
    const QString error = transferErrorText(output);
    // No error text at all also counts as possibly cut off.
    if (error.isEmpty())
        return true;
    // adb's words for a connection that broke under it.
    static const QRegularExpression broken(QStringLiteral("protocol fault|failed to read copy response|"
                                                          "[Cc]onnection reset|couldn't read from device|"
                                                          "[Bb]roken pipe|^closed$|cannot connect to daemon"));
    // "^closed$" matches only an error that is exactly that word.
    return broken.match(error).hasMatch();
}

QString transferFailureReason(const TargetDevice& device, const QString& output, quint64 serverStopsBefore)
{
    return transferFailureReason(output,
                                 mayHaveBeenCutOff(output) ? whatStoppedTheCopy(device, serverStopsBefore) : QString());
}
