/*
 * Carries out the two KodiMove actions on the selected device: moving Kodi's data to another
 * place, and creating the kodi_data area. move() runs a fixed chain. It stops Kodi, takes a volume
 * and a plan from the dialog, and reads where Kodi's data is now. It then removes leftovers of
 * earlier moves, checks the source, refuses to cover Kodi's live data and clears the target. It
 * copies into a hidden folder, tallies and renames it, points Kodi there, and on request erases
 * the old copy. Each helper tells the user and reports the failed job itself, so its caller only
 * returns on false.
 */
#include "kodi/kodimove.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/devices/devicehelpers.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/files/treetally.h"
#include "core/kodi/kodifolders.h"
#include "core/kodi/kodimoveplan.h"
#include "core/kodi/kodipaths.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "core/tools/storagepermission.h"
#include "kodi/datadialog.h"

#include <QStringList>

namespace {

// Job names that showJobFailed, showJobDone and deviceUnreachable show; createKodiData reports
// under createJob, everything in move() under moveJob.
const QString moveJob = QStringLiteral("Data move");
const QString createJob = QStringLiteral("kodi_data creation");

// Why a device step did not end well, closing the first sentence of a box:
// ": REASON", or ". The device cannot be reached: ...".
QString whyNot(const DeviceProof& proof)
{
    // For a step that failed with reason "Permission denied", "File copy failed" + whyNot gives
    // "File copy failed: Permission denied". An empty reason adds nothing, so the caller's
    // following ". Nothing was erased" closes the sentence.
    if (proof.outcome == DeviceProof::Outcome::Unreachable)
        return QStringLiteral(". ") + proof.reasonText();
    return proof.reason.isEmpty() ? QString() : QStringLiteral(": ") + proof.reason;
}

// The device's error text may come back in either field, so both are searched.
bool volumeFull(const DeviceProof& proof)
{
    return proof.reason.contains(QLatin1String("No space left on device"))
        || proof.output.contains(QLatin1String("No space left on device"));
}

} // namespace

KodiMove::KodiMove(ActionContext& context)
    : m_context(context)
{
}

void KodiMove::move()
{
    TargetDevice device;
    // No device chosen: there is nothing to report.
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    const QString package = device.record.xbmcpackage;
    // kodiStopped asks, stops Kodi, logs and reports by itself; a false here needs no further
    // message.
    if (!kodiStopped(device, QStringLiteral("Cannot move data while Kodi is running.\n Stop ") + package
                                 + QStringLiteral(" on device?"),
                     package + QStringLiteral(" running. Move data failed"), moveJob))
        return;

    KodiFolders folders(m_context);
    // An empty list means there is no volume to offer, so the dialog is never shown.
    const QStringList volumes = folders.listStorageVolumes(device);
    if (volumes.isEmpty()) {
        Prompt::critical(parent, QString(), QStringLiteral("No external devices found"));
        return;
    }
    dataDialog dialog(parent);
    dialog.setList(volumes);
    dialog.setWindowModality(Qt::WindowModal);
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    // The volume and the choice are read from dataDialog after it closed. The plan built from
    // them, from scoped storage and from the package supplies source, target and erase for every
    // later step.
    const QString volume = normalizeStorageRoot(dataDialog::selection());
    const KodiMovePlan plan =
        kodiMovePlan(dataDialog::choice(), DeviceHelpers(m_context).isScoped(device), package, volume);
    // Shared by an invalid plan and a source whose data folder is missing, so both cases give the
    // same box and log line.
    const auto notFound = [&plan, parent]() {
        Prompt::critical(parent, QString(), QStringLiteral("Kodi's files not found at ") + plan.source);
        logfile(QStringLiteral("Data move: files not found at ") + plan.source);
    };
    if (!plan.isValid()) {
        notFound();
        return;
    }
    // The data Kodi reads: the move never overwrites it with another copy.
    DeviceCheck read;
    // Read before anything changes, so that leavesKodisDataAlone compares the plan with what Kodi
    // reads now.
    const QString kodiUses = folders.kodiDataPathInternal(device, &read);
    if (!read.answered()) {
        deviceUnreachable(device, moveJob, read.reason);
        return;
    }
    // Leftovers go first, so that neither the source check nor a fresh cp meets a half copy from a
    // move that was cut off.
    if (!removeUnfinishedCopies(device, plan))
        return;
    const QString sourceData = dataFolderOf(plan.source);
    // The data folder inside plan.source is checked, not the package folder around it.
    const DeviceCheck source = checkPathExists(device.line(), sourceData);
    if (!source.answered()) {
        deviceUnreachable(device, moveJob, source.reason);
        return;
    }
    if (source.no()) {
        notFound();
        return;
    }
    // Clearing the target would delete the only copy.
    if (plan.target == plan.source) {
        Prompt::critical(parent, QString(), QStringLiteral("Kodi's data is already at ") + plan.target);
        return;
    }
    if (!leavesKodisDataAlone(plan, kodiUses))
        return;
    // Short-circuit order matters: clearTarget may delete plan.target, so it runs only once both
    // places are proven to be package folders.
    if (!isRemovable(device, plan.source) || !isRemovable(device, plan.target) || !clearTarget(device, plan))
        return;

    // Kept to go into the log should pointing Kodi at the copy fail.
    QString copyOutput;
    if (!copyData(device, plan, &copyOutput))
        return;

    // Kodi is pointed at the target only once the copy is tallied and renamed into place. If this
    // fails, both copies stay and Kodi keeps reading the source.
    const DeviceProof pointed = pointKodiAt(device, plan.target);
    if (!pointed.done()) {
        logfile(QStringLiteral("ERROR: ") + copyOutput);
        logfile(QStringLiteral("Kodi could not be pointed at ") + plan.target + QStringLiteral(" through ")
                + relocationFilePath() + QStringLiteral(": ") + pointed.reasonText());
        Prompt::critical(parent, QString(),
                         QStringLiteral("The data was copied to ") + plan.target + QStringLiteral(", but ")
                             + relocationFilePath() + QStringLiteral(" could not be written") + whyNot(pointed)
                             + QStringLiteral(". Nothing was erased. See log."));
        m_context.showJobFailed(moveJob, device);
        return;
    }

    // Declining the erase keeps both copies, and the job is reported as "Data copy" rather than a
    // move.
    if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Erase ") + plan.erase + QStringLiteral("?"))
        != Prompt::Yes) {
        Prompt::information(parent, QString(), QStringLiteral("Data copy complete"));
        m_context.showJobDone(QStringLiteral("Data copy"), device, plan.target);
        return;
    }
    if (!eraseOldCopy(device, plan))
        return;
    Prompt::information(parent, QString(), QStringLiteral("Data move complete"));
    m_context.showJobDone(moveJob, device, plan.target);
}

void KodiMove::createKodiData()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    const QString package = device.record.xbmcpackage;
    // The package folder under /sdcard/ that createKodiData prepares and names in the relocation
    // file.
    const QString area = packageFolder(QStringLiteral("/sdcard/"), package, true);
    // Short-circuit: Kodi must be stopped before the area is checked, and an area that is not a
    // package folder is refused before anything is read or removed.
    if (!kodiStopped(device, QStringLiteral("Cannot create path while Kodi is running.\n Stop ") + package
                                 + QStringLiteral(" on device?"),
                     package + QStringLiteral(" running. Path creation failed"), createJob)
        || !isRemovable(device, area))
        return;

    // The result serves twice: it decides whether to ask the user, and whether the old area is
    // removed below.
    const DeviceCheck there = checkPathExists(device.line(), area);
    if (!there.answered()) {
        deviceUnreachable(device, createJob, there.reason);
        return;
    }
    // The question is asked only when something is there to overwrite; "no" leaves the device as
    // it was.
    if (there.yes()
        && Prompt::destructiveQuestion(parent, QStringLiteral("Create Kodi Data"),
                                       QStringLiteral("This will overwrite /sdcard/kodi_data/\nProceed?"))
               != Prompt::Yes)
        return;

    DeviceHelpers helpers(m_context);
    // A release the device did not give is no release up to 10.
    int release = 0;
    // A read that was not done stops the action rather than going on with release 0.
    const DeviceProof releaseRead = helpers.readAndroidRelease(device, &release);
    if (!releaseRead.done()) {
        deviceUnreachable(device, createJob, releaseRead.reason);
        return;
    }
    // Only above Android 10 is the grant tried: release 11 checks the package and grants, release
    // 10 skips to the folder steps.
    if (release > 10) {
        const DeviceCheck installed = helpers.checkPackage(device, package);
        if (!installed.answered()) {
            deviceUnreachable(device, createJob, installed.reason);
            return;
        }
        if (installed.yes()) {
            // An unreachable device stops the action, while a grant that merely failed only warns
            // and the area is still created.
            const DeviceProof granted = runProven(storagePermissionLine(device.line(), package, true));
            if (granted.outcome == DeviceProof::Outcome::Unreachable) {
                deviceUnreachable(device, createJob, granted.reason);
                return;
            }
            // The area is still of use without the grant; the user hears of it.
            if (!granted.done()) {
                logfile(QStringLiteral("Kodi permissions not set: ") + granted.output);
                Prompt::critical(parent, QString(), QStringLiteral("Error setting Kodi permissions"));
            }
        }
    }

    // The old area is removed only when it existed and after the permission step, so a refused
    // grant never costs the old data alone.
    if (there.yes()) {
        const DeviceProof removed = removePackageFolder(device, area, QStringLiteral("Preparing target"));
        if (!removed.done()) {
            Prompt::critical(parent, QString(),
                             QStringLiteral("The old data at ") + area + QStringLiteral(" could not be removed")
                                 + whyNot(removed) + QStringLiteral(". Nothing was created. See log."));
            m_context.showJobFailed(createJob, device);
            return;
        }
    }
    // The output is logged whatever the outcome, so the log holds the device's own words for a
    // failure.
    const DeviceProof made = runProven(device.line().shell("mkdir -p").word(dataFolderOf(area)).thenDone());
    if (!made.output.isEmpty())
        logfile(made.output);
    if (!made.done()) {
        Prompt::critical(parent, QString(), QStringLiteral("Error creating Kodi data folder") + whyNot(made));
        logfile(QStringLiteral("Restore error:") + made.output);
        m_context.showJobFailed(createJob, device);
        return;
    }

    const DeviceProof pointed = KodiFolders(m_context).writeRelocation(device, area);
    logfile(QStringLiteral("create /sdcard/xbmc_env.properties"));
    // Logs the device's output on success and the reason otherwise.
    logfile(pointed.done() ? pointed.output : pointed.reasonText());
    if (!pointed.done()) {
        Prompt::critical(parent, QString(),
                         relocationFilePath() + QStringLiteral(" could not be written, so Kodi does not use ") + area
                             + whyNot(pointed) + QStringLiteral(". See log."));
        m_context.showJobFailed(createJob, device);
        return;
    }
    Prompt::information(parent, QString(), QStringLiteral("Kodi data area created"));
    m_context.showJobDone(createJob, device);
}

bool KodiMove::kodiStopped(const TargetDevice& device, const QString& question, const QString& failureLog,
                           const QString& job)
{
    const QString package = device.record.xbmcpackage;
    DeviceHelpers helpers(m_context);
    // The check has three answers: yes, no, or unanswered.
    DeviceCheck running = helpers.checkPackageRunning(device, package);
    if (running.yes()) {
        if (Prompt::question(m_context.dialogParent(), QStringLiteral("Stop Kodi"), question) != Prompt::Yes) {
            logfile(failureLog);
            return false;
        }
        // force-stop gives no proof of its own, so whether Kodi stopped is judged only by the
        // check that follows.
        logfile(runAdbCommand(device.line().shell("am force-stop").word(package)));
        running = helpers.checkPackageRunning(device, package);
        if (running.yes()) {
            logfile(failureLog);
            Prompt::critical(m_context.dialogParent(), QString(), package + QStringLiteral(" is still running."));
            return false;
        }
    }
    // Reached when the first check, or the check after force-stop, said no. An unanswered check at
    // either point falls through to the unreachable report.
    if (running.no())
        return true;
    // Silence is no "stopped".
    deviceUnreachable(device, job, running.reason);
    return false;
}

bool KodiMove::leavesKodisDataAlone(const KodiMovePlan& plan, const QString& kodiUses)
{
    QWidget* parent = m_context.dialogParent();
    // Compared as data folders: a copy whose data folder is Kodi's live one would replace it, so
    // the move is refused before anything is removed.
    if (isSameFolder(dataFolderOf(plan.target), kodiUses)) {
        logfile(QStringLiteral("Data move refused: Kodi uses the data at ") + kodiUses);
        Prompt::critical(parent, QString(),
                         QStringLiteral("Kodi uses the data at ") + plan.target + QStringLiteral(".\nMoving ")
                             + plan.source + QStringLiteral(" there would overwrite it, so nothing was changed."));
        return false;
    }
    // The usual case, copying what Kodi reads, goes on without a question.
    if (isSameFolder(dataFolderOf(plan.source), kodiUses))
        return true;
    // The source is not what Kodi reads, so the user confirms before a copy Kodi does not use is
    // moved and Kodi is pointed at it.
    if (Prompt::destructiveQuestion(parent, QString(),
                                    QStringLiteral("Kodi uses the data at ") + placeOfDataFolder(kodiUses)
                                        + QStringLiteral(", not the data at ") + plan.source
                                        + QStringLiteral(".\nCopy ") + plan.source + QStringLiteral(" to ")
                                        + plan.target + QStringLiteral(" and point Kodi there?"))
        == Prompt::Yes)
        return true;
    logfile(QStringLiteral("Data move: not started, Kodi uses the data at ") + kodiUses);
    return false;
}

bool KodiMove::isRemovable(const TargetDevice& device, const QString& folder)
{
    const QString package = device.record.xbmcpackage;
    if (isKodiPackageFolder(folder, package))
        return true;
    logfile(QStringLiteral("Not removed, not a package folder of ") + package + QStringLiteral(": ") + folder);
    Prompt::critical(m_context.dialogParent(), QString(),
                     folder + QStringLiteral(" is not a folder of ") + package + QStringLiteral(". Nothing was removed."));
    return false;
}

bool KodiMove::removeUnfinishedCopies(const TargetDevice& device, const KodiMovePlan& plan)
{
    // One rm -rf carries every leftover as a word. A place that is not a package folder is skipped
    // silently here; isRemovable tells the user about it later.
    AdbLine removal = device.line().shell("rm -rf");
    bool any = false;
    for (const QString& folder : {plan.source, plan.target}) {
        if (isKodiPackageFolder(folder, device.record.xbmcpackage)) {
            removal.word(unfinishedCopyOf(folder));
            any = true;
        }
    }
    // Neither place qualifies, so no command is run.
    if (!any)
        return true;
    const DeviceProof removed = runProven(removal.thenDone());
    if (removed.done())
        return true;
    logfile(QStringLiteral("Data move: an unfinished copy of an earlier move could not be removed: ") + removed.reasonText());
    if (removed.outcome == DeviceProof::Outcome::Unreachable) {
        deviceUnreachable(device, moveJob, removed.reason);
    } else {
        Prompt::critical(m_context.dialogParent(), QString(),
                         QStringLiteral("An unfinished copy of an earlier move could not be removed")
                             + whyNot(removed) + QStringLiteral(". Nothing was copied. See log."));
        m_context.showJobFailed(moveJob, device);
    }
    return false;
}

bool KodiMove::clearTarget(const TargetDevice& device, const KodiMovePlan& plan)
{
    QWidget* parent = m_context.dialogParent();
    // The data folder inside the target is checked, not the package folder, which may hold other
    // files.
    const DeviceCheck target = checkPathExists(device.line(), dataFolderOf(plan.target));
    if (!target.answered()) {
        deviceUnreachable(device, moveJob, target.reason);
        return false;
    }
    if (target.no())
        return true;
    if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Kodi data already exists. Overwrite?"))
        != Prompt::Yes)
        return false;
    // cp would put the copy inside what is left, where Kodi never looks.
    const DeviceProof removed = removePackageFolder(device, plan.target, QStringLiteral("Preparing target"));
    if (removed.done())
        return true;
    logfile(QStringLiteral("Data move: the old data at ") + dataFolderOf(plan.target)
            + QStringLiteral(" could not be removed"));
    Prompt::critical(parent, QString(),
                     QStringLiteral("The old Kodi data at ") + plan.target + QStringLiteral(" could not be removed")
                         + whyNot(removed) + QStringLiteral(". Nothing was copied. See log."));
    m_context.showJobFailed(moveJob, device);
    return false;
}

bool KodiMove::copyData(const TargetDevice& device, const KodiMovePlan& plan, QString* copyOutput)
{
    const QString sourceData = dataFolderOf(plan.source);
    const QString unfinished = unfinishedCopyOf(plan.target);
    // What the copy may remove again when it fails: the whole package folder
    // when the copy makes it, else only its own unfinished copy.
    const DeviceCheck existed = checkPathExists(device.line(), plan.target);
    if (!existed.answered()) {
        deviceUnreachable(device, moveJob, existed.reason);
        return false;
    }

    // Creates the target package folder with its files folder. cp then writes into the unfinished
    // copy beside the target's data folder, never into the data folder itself.
    DeviceProof step = runProven(device.line().shell("mkdir -p").word(plan.target + QStringLiteral("/files")).thenDone());
    if (step.done()) {
        AdbLine copy = device.line().shell("cp -r").word(sourceData).word(unfinished);
        // The marker is added before the line is logged, so the log shows the full command that
        // runs.
        copy.thenDone();
        logfile(QStringLiteral("Kodi file move:") + copy.text());
        step = m_context.runProvenLongJob(copy, QStringLiteral("Copying data to ") + plan.target);
        *copyOutput = step.output;
        if (!step.output.isEmpty())
            logfile(step.output);
    }
    // Neither the marker (cp can end well having skipped what it could not
    // read) nor the target's existence proves the copy whole, and the source
    // may be erased next: the two trees are tallied.
    if (step.done())
        step = copyProven(device, sourceData, unfinished);
    if (step.done())
        step = runProven(device.line().shell("mv").word(unfinished).word(dataFolderOf(plan.target)).thenDone());
    if (step.done())
        return true;

    logfile(QStringLiteral("Data move: the copy to ") + plan.target + QStringLiteral(" failed: ")
            + (step.reason.isEmpty() ? QStringLiteral("the trees differ") : step.reasonText()));
    // When the package folder existed before, only the unfinished copy is removed. When mkdir made
    // it, the whole package folder goes: a first move to an empty volume leaves nothing behind.
    const QString written = existed.yes() ? unfinished : plan.target;
    const DeviceProof removed = runProven(device.line().shell("rm -rf").word(written).thenDone());
    logfile(removed.done() ? QStringLiteral("Removed what the copy wrote: ") + written
                           : QStringLiteral("What the copy wrote stays at ") + written
                                 + QStringLiteral(" until the next move (") + removed.reasonText() + QLatin1Char(')'));
    QString box;
    // A full volume is named first. An empty reason means the tallies differed, or a step failed
    // without a reason, so the box gives no cause.
    if (volumeFull(step))
        box = QStringLiteral("File copy failed: the volume that holds ") + plan.target
              + QStringLiteral(" is full. Nothing was erased. See log.");
    else if (step.reason.isEmpty())
        box = QStringLiteral("File copy failed. See log.");
    else
        box = QStringLiteral("File copy failed") + whyNot(step) + QStringLiteral(". Nothing was erased. See log.");
    Prompt::critical(m_context.dialogParent(), QString(), box);
    m_context.showJobFailed(moveJob, device);
    return false;
}

DeviceProof KodiMove::copyProven(const TargetDevice& device, const QString& source, const QString& target)
{
    DeviceProof proof;
    bool unanswered = false;
    QString heard;
    // Output that is empty or an adb error marks the device unanswered and keeps the text for the
    // reason. It is still parsed, so both tallies get logged.
    const auto tally = [&device, &unanswered, &heard](const QString& folder) {
        const QString output = runAdbCommand(treeTallyLine(device.line(), folder));
        if (output.trimmed().isEmpty() || isAdbDeviceError(output)) {
            unanswered = true;
            heard = output;
        }
        return treeTallyFromOutput(output);
    };
    const TreeTally atSource = tally(source);
    const TreeTally atTarget = tally(target);
    // Matching tallies make the copy Done; only a mismatch looks at whether the device answered.
    if (atSource.matches(atTarget)) {
        logfile(QStringLiteral("Data copy checked: ") + atSource.describe() + QStringLiteral(" at both places"));
        proof.outcome = DeviceProof::Outcome::Done;
        return proof;
    }
    logfile(QStringLiteral("Data copy incomplete: ") + source + QStringLiteral(" holds ") + atSource.describe()
            + QStringLiteral(", ") + target + QStringLiteral(" holds ") + atTarget.describe());
    // A device gone before it was counted is no copy found short.
    if (unanswered) {
        proof.outcome = DeviceProof::Outcome::Unreachable;
        // The reason comes from the last unanswered output heard: the target's when both tallies
        // went unanswered.
        proof.reason = failureReason(heard);
    } else {
        proof.outcome = DeviceProof::Outcome::Failed;
    }
    return proof;
}

DeviceProof KodiMove::pointKodiAt(const TargetDevice& device, const QString& packageFolder)
{
    KodiFolders folders(m_context);
    // Kodi finds its default place by itself; the file must then be gone.
    return isKodiDefaultPlace(packageFolder) ? folders.removeRelocation(device)
                                             : folders.writeRelocation(device, packageFolder);
}

bool KodiMove::eraseOldCopy(const TargetDevice& device, const KodiMovePlan& plan)
{
    QWidget* parent = m_context.dialogParent();
    // Read again just before: the erase must never take the data Kodi reads.
    DeviceCheck read;
    const QString kodiUses = KodiFolders(m_context).kodiDataPathInternal(device, &read);
    if (!read.answered()) {
        deviceUnreachable(device, moveJob, read.reason, QStringLiteral("Nothing was erased. "));
        return false;
    }
    // Refused when the folder Kodi now reads lies inside the one about to be erased. The pointing
    // step may have failed to take effect, or something else changed since the first read.
    if (isInsideFolder(kodiUses, plan.erase)) {
        logfile(QStringLiteral("Data move: not erased, Kodi uses the data at ") + kodiUses);
        Prompt::critical(parent, QString(),
                         QStringLiteral("Kodi uses the data at ") + placeOfDataFolder(kodiUses) + QStringLiteral(", so ")
                             + plan.erase + QStringLiteral(" was not erased. See log."));
        m_context.showJobFailed(moveJob, device);
        return false;
    }

    // The erase runs as a long job under its own name, so the user sees which folder is going.
    DeviceProof erased = removePackageFolder(device, plan.erase, QStringLiteral("Erasing ") + plan.erase);
    if (erased.done()) {
        // A done rm is not taken as proof: the folder must also be reported gone. If it is still
        // there the erase counts as Failed with "it is still there"; if the check goes unanswered
        // it counts as Unreachable with the check's reason.
        const DeviceCheck left = checkPathExists(device.line(), plan.erase);
        if (left.no())
            return true;
        erased.outcome = left.answered() ? DeviceProof::Outcome::Failed : DeviceProof::Outcome::Unreachable;
        erased.reason = left.answered() ? QStringLiteral("it is still there") : left.reason;
    }
    logfile(QStringLiteral("Data move: erasing ") + plan.erase + QStringLiteral(" did not finish: ") + erased.reasonText());
    Prompt::critical(parent, QString(),
                     QStringLiteral("Erasing ") + plan.erase + QStringLiteral(" did not finish") + whyNot(erased)
                         + QStringLiteral(".\nKodi uses the copy at ") + plan.target
                         + QStringLiteral("; what is left at ") + plan.erase + QStringLiteral(" is incomplete. See log."));
    m_context.showJobFailed(moveJob, device);
    return false;
}

DeviceProof KodiMove::removePackageFolder(const TargetDevice& device, const QString& folder, const QString& jobName)
{
    // rm -r without -f, so errors are not hidden and reach the proof's reason and output.
    AdbLine removal = device.line().shell("rm -r").word(folder);
    removal.thenDone();
    logfile(QStringLiteral("Erasing: ") + removal.text());
    const DeviceProof removed = m_context.runProvenLongJob(removal, jobName);
    if (!removed.output.isEmpty())
        logfile(removed.output);
    return removed;
}

void KodiMove::deviceUnreachable(const TargetDevice& device, const QString& job, const QString& reason,
                                 const QString& before)
{
    logfile(unreachableText(reason));
    // before prefixes the box only. eraseOldCopy passes "Nothing was erased. ", while the log line
    // stays the bare unreachable text.
    Prompt::critical(m_context.dialogParent(), QString(), before + unreachableText(reason));
    m_context.showJobFailed(job, device);
}
