#pragma once

#include "adbstubscenario.h"

#include "core/deviceproof.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Pushes as the program makes them, for the tests against the adb stand-in:
// a push of the file to a temporary name in the target's folder, then the
// device shell's move of it over the target. The answers are the words of
// adb 29 (Debian's) as the emulated device gets them from it.

// adb's answer to a push of local that worked.
inline QString adbPushedAnswer(const QString& local)
{
    return local + QStringLiteral(": 1 file pushed, 0 skipped. 0.8 MB/s (12 bytes in 0.001s)\n");
}

// adb's answer to a push of local to remote that failed (it exits 1): the
// error line with its reason, then the summary it prints all the same.
// Reasons: "remote couldn't create file: Read-only file system", "remote
// write failed: No space left on device", "couldn't read from device" (the
// device went away).
inline QString adbFailedPushAnswer(const QString& local, const QString& remote, const QString& reason)
{
    return QStringLiteral("adb: error: failed to copy '%1' to '%2': %3\n"
                          "%1: 0 files pushed, 0 skipped. 0.9 MB/s (12 bytes in 0.001s)\n")
        .arg(local, remote, reason);
}

// The rule by which the device answers the move of a pushed file into
// place, for the calls that start with callStart ("^-s SERIAL "). Give it
// the move effect where the stand-in has a device root.
inline AdbStubScenario::Rule& scriptMovesIntoPlace(AdbStubScenario& scenario, const QString& callStart)
{
    return scenario.addRegex(callStart + QStringLiteral("shell if \\[ -d '[^']*' \\]; then echo is a folder; elif mv "),
                             QLatin1String(doneMarker) + QLatin1Char('\n'));
}

// The rule by which the device proves the steps of a busybox install after
// the push (the work folder made, chmod, --install), for the calls that start
// with callStart.
inline AdbStubScenario::Rule& scriptBusyboxSteps(AdbStubScenario& scenario, const QString& callStart)
{
    return scenario.addRegex(callStart + QStringLiteral("shell (mkdir -p|chmod 755|/data/local/tmp/morvane/busybox "
                                                        "--install -s) [^&]*&& echo morvane-done \\|\\| echo morvane-failed:\\$\\?$"),
                             QStringLiteral("morvane-done\n"));
}

// The temporary name beside deviceFile (in its folder) that call pushes
// local to; empty when call is no such push.
inline QString pushedBeside(const QStringList& call, const QString& local, const QString& deviceFile)
{
    QString folder = deviceFile.left(deviceFile.lastIndexOf(QLatin1Char('/')));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QRegularExpression pushed(QStringLiteral("^") + QRegularExpression::escape(folder)
                                    + QStringLiteral("\\.morvane-push-[0-9a-f]{32}$"));
    if (call.size() != 3 || call.at(0) != QLatin1String("push") || call.at(1) != local
        || !pushed.match(call.at(2)).hasMatch())
        return QString();
    return call.at(2);
}

// Empty when calls[at] pushes local to a temporary name beside deviceFile
// and calls[at + 1] moves that name over deviceFile; else what is wrong,
// for QVERIFY2.
inline QString pushIntoPlaceProblem(const QList<QStringList>& calls, int at, const QString& local,
                                    const QString& deviceFile)
{
    const QString temporary = pushedBeside(calls.value(at), local, deviceFile);
    if (temporary.isEmpty())
        return QStringLiteral("not a push of %1 beside %2: %3").arg(local, deviceFile, calls.value(at).join(QLatin1Char(' ')));
    const QString move = calls.value(at + 1).join(QLatin1Char(' '));
    const QString expected =
        QStringLiteral("shell if [ -d '%1' ]; then echo is a folder; elif mv '%2' '%1' ; then rm -f "
                       "'%3'.morvane-push-*; echo %4 ; else echo %5$? ; fi")
            .arg(deviceFile, temporary, temporary.left(temporary.lastIndexOf(QLatin1Char('/')) + 1),
                 QLatin1String(doneMarker), QLatin1String(failedMarker));
    return move == expected ? QString() : QStringLiteral("not the move onto %1: %2").arg(deviceFile, move);
}
