#include "core/files/devicefilepush.h"

#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/files/devicelisting.h"
#include "core/files/devicepaths.h"
#include "core/runners.h"

#include <QUuid>

DeviceFilePush pushDeviceFile(const AdbLine& head, const QString& localFile, const QString& deviceFile,
                              const PushRunner& runPush)
{
    const QString temporary =
        folderOfEntry(deviceFile) + QStringLiteral(".morvane-push-") + QUuid::createUuid().toString(QUuid::Id128);
    const AdbLine push = AdbLine(head).push(localFile, temporary);
    int exitCode = -1;
    DeviceFilePush result;
    result.output = runPush ? runPush(push, &exitCode) : runAdbCommand(push, &exitCode);
    if (pushSucceeded(exitCode, result.output)) {
        // mv onto a folder would move the file into it. Shell v1 drops the
        // exit code, so the device says in words that the move was done.
        // A push that a lost device cut short left its temporary file, which
        // nothing could remove then: the next push into the folder does.
        const QString moved = runAdbCommand(AdbLine(head)
                                                .shell("if [ -d")
                                                .word(deviceFile)
                                                .arg("]; then echo is a folder; elif mv")
                                                .word(temporary)
                                                .word(deviceFile)
                                                .arg("; then echo moved; rm -f")
                                                .word(folderOfEntry(deviceFile))
                                                .glued(".morvane-push-*; fi"));
        result.output += moved;
        result.done = outputLines(moved).contains(QStringLiteral("moved"));
        if (result.done)
            return result;
    }
    // adbd removes a file it could not finish, but not one that a lost
    // connection cut short; a device that is gone cannot be asked.
    runAdbCommand(AdbLine(head).shell("rm -f").word(temporary));
    return result;
}

QString notPushedText(const QString& text, const QStringList& deviceFiles)
{
    return (QStringList{text} + deviceFiles).join(QLatin1Char('\n'));
}
