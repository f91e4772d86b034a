/*
 * Keeps an earlier device backup from being overwritten by asking the device, in turn, whether it
 * exists, whether its bytes equal the file, and which numbered name is free, then moving it with
 * one mv. A check the device leaves unanswered stops the work as Unreachable before anything
 * moves.
 */
#include "core/files/earlierbackup.h"

#include "core/adbline.h"
#include "core/files/devicepathcheck.h"

namespace {

// Carries the check's reason and output over, so the caller can say why the device gave no answer.
DeviceProof unanswered(const DeviceCheck& check)
{
    DeviceProof proof;
    proof.outcome = DeviceProof::Outcome::Unreachable;
    proof.reason = check.reason;
    proof.output = check.output;
    return proof;
}

DeviceProof nothingToDo()
{
    DeviceProof proof;
    proof.outcome = DeviceProof::Outcome::Done;
    return proof;
}

} // namespace

DeviceProof keepEarlierBackup(const AdbLine& head, const QString& file, const QString& backupFile, QString* keptAs)
{
    keptAs->clear();
    const DeviceCheck earlier = checkPathExists(head, backupFile);
    if (!earlier.answered())
        return unanswered(earlier);
    if (earlier.no())
        return nothingToDo();
    const DeviceCheck same = runCheck(AdbLine(head).shell("cmp -s").word(file).word(backupFile).answerYesNo());
    if (!same.answered())
        return unanswered(same);
    // An identical earlier backup needs no keeping, since the new backup of file holds the same
    // bytes.
    if (same.yes())
        return nothingToDo();

    QString kept;
    // The loop ends only on a free name or an unanswered check: with backupFile.1 and backupFile.2
    // taken, it picks backupFile.3.
    for (int n = 1; kept.isEmpty(); ++n) {
        const QString candidate = backupFile + QLatin1Char('.') + QString::number(n);
        const DeviceCheck taken = checkPathExists(head, candidate);
        if (!taken.answered())
            return unanswered(taken);
        if (taken.no())
            kept = candidate;
    }
    const DeviceProof moved = runProven(AdbLine(head).shell("mv").word(backupFile).word(kept).thenDone());
    // keptAs was cleared on entry and is set only here, so it stays empty on every other return.
    if (moved.done())
        *keptAs = kept;
    return moved;
}
