#include "core/files/devicefilepush.h"

#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/deviceproof.h"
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
        // mv onto a folder would move the file into it. The device proves
        // the move with the done marker (shell v1 drops the exit code). A
        // push that a lost device cut short left its temporary file, which
        // nothing could remove then: the next push into the folder does.
        AdbLine move = AdbLine(head);
        move.shell("if [ -d")
            .word(deviceFile)
            .arg("]; then echo is a folder; elif mv")
            .word(temporary)
            .word(deviceFile)
            .arg("; then rm -f")
            .word(folderOfEntry(deviceFile))
            .glued(".morvane-push-*;")
            .echoDone()
            .arg("; else")
            .echoFailed()
            .arg("; fi");
        int moveExitCode = -1;
        const QString moveOutput = runAdbCommand(move, &moveExitCode);
        const DeviceProof moved = judgeDone(moveExitCode, moveOutput);
        if (!result.output.isEmpty() && !result.output.endsWith(QLatin1Char('\n')))
            result.output += QLatin1Char('\n');
        if (moved.done()) {
            result.output += QStringLiteral("Moved %1 to %2").arg(temporary, deviceFile);
            result.done = true;
            return result;
        }
        result.output += QStringLiteral("Not moved to %1: %2").arg(deviceFile, moved.reasonText());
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
