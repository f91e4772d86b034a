/*
 * Backs up and restores Kodi's data on an adb device. A backup checks that Kodi is installed and
 * its data folder exists, then takes a local destination that must be empty or an earlier set. It
 * pulls ".kodi" into a hidden stage, checks the pull against the device's file count and for a
 * userdata folder, and only then lets the stage replace the older set. A restore finds the target,
 * stops Kodi and checks the set and the free space before replaceKodiData deletes the target,
 * pushes the set, recreates empty folders and points Kodi at the data. Every refusal or failure
 * goes through fail, which shows a box and writes a log line.
 */
#include "kodi/kodibackup.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/deviceproof.h"
#include "core/devices/devicehelpers.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/files/emptyfolders.h"
#include "core/files/treetally.h"
#include "core/kodi/backupsetfolder.h"
#include "core/kodi/kodipaths.h"
#include "core/kodi/restorespace.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
#include "core/transferreason.h"
#include "kodi/restdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Checks the local file system; a missing path or a plain file gives false.
bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

} // namespace

KodiBackup::KodiBackup(ActionContext& context)
    : m_context(context)
    , m_folders(context)
{
}

void KodiBackup::backup()
{
    TargetDevice device;
    // No device chosen returns silently; kodiInstalled has already reported its own failures.
    if (!m_context.selectDevice(&device) || !kodiInstalled(device))
        return;
    const QString daddr = device.record.daddr;
    // The last successful destination is used as the directory picker's start folder.
    const QString remembered = readBackupFolder(m_context.dataFolder());
    logfile(QStringLiteral("Starting backup for ") + daddr);

    QString root;
    if (!chooseRoot(device, QStringLiteral("Backup for ") + daddr, &root))
        return;
    QString kodi = m_folders.packageFolderOnRoot(device, root);
    const DeviceCheck kodiThere = checkPathExists(device.line(), dataFolderOf(kodi));
    // A DeviceCheck can be yes, no or unanswered. An unanswered check is reported as an
    // unreachable device, not as missing files.
    if (!kodiThere.answered()) {
        unreachable(device, kodiThere.reason);
        return;
    }
    if (kodiThere.no()) {
        fail(QStringLiteral("Kodi's files not found at ") + kodi,
             daddr + QStringLiteral(": Error: Kodi's files not found at ") + kodi);
        return;
    }

    QString destination = Prompt::instance().getExistingDirectory(
        m_context.dialogParent(), QStringLiteral("Choose Backup Destination for ") + daddr,
        QDir(remembered).absolutePath());
    if (destination.isEmpty()) {
        logfile(daddr + QStringLiteral(": Error: No backup destination selected"));
        return;
    }
    // Only an empty folder or an earlier backup set is replaced: whatever
    // else a folder holds (a home folder's documents) stays untouched.
    BackupSetFolder set(destination);
    const QStringList foreign = set.foreignEntries();
    if (!foreign.isEmpty()) {
        // At most five names go into the box. For example, seven foreign entries show five names
        // plus " and 2 more", while the log line lists all seven.
        const int shown = 5;
        QString named = foreign.mid(0, shown).join(QStringLiteral(", "));
        if (foreign.size() > shown)
            named += QStringLiteral(" and %1 more").arg(foreign.size() - shown);
        fail(QStringLiteral("Backup refused for ") + daddr + QStringLiteral(". ") + destination
                 + QStringLiteral(" holds files that are not part of a Kodi backup: ") + named
                 + QStringLiteral(".\nChoose an empty folder or one that holds an earlier backup, or make a new "
                                  "subfolder for the backup. Nothing was changed."),
             daddr + QStringLiteral(": Error: Backup refused. ") + destination
                 + QStringLiteral(" holds files that are not part of a Kodi backup: ")
                 + foreign.join(QStringLiteral(", ")));
        return;
    }
    QString question = QStringLiteral("Backup to ") + destination + QStringLiteral(" for ") + daddr + QLatin1Char('?');
    // The replacement warning is added only when an earlier set is there; an empty folder gets the
    // plain question.
    if (set.holdsBackupSet())
        question += QStringLiteral("\nThe content of ") + destination + QStringLiteral(" will be replaced.");
    if (Prompt::destructiveQuestion(m_context.dialogParent(), QStringLiteral("Backup"), question) != Prompt::Yes)
        return;

    // The pull goes into a hidden stage inside the destination; only a pull
    // judged good takes the older set's place, so that a backup cut short
    // leaves the older one as it was, and a good one holds exactly what the
    // device has (nothing of an older set stays mixed in).
    const auto backupFailed = [&](const QString& reason) {
        fail(QStringLiteral("Backup failed for ") + daddr + QStringLiteral(". See log.\n") + reason,
             daddr + QStringLiteral(": Error: Backup failed: ") + reason);
        m_context.showJobFailed(QStringLiteral("Backup"), device);
    };
    QString error;
    if (!set.prepare(&error)) {
        backupFailed(error);
        return;
    }
    // Trailing slashes are added after the checks above. The pull target and the remembered folder
    // rely on them.
    kodi += QLatin1Char('/');
    destination += QLatin1Char('/');
    QString pulledInto = set.stagePath() + QLatin1Char('/');
    // Only the local paths switch to backslashes when platformCode is 1. The device-side kodi path
    // keeps its forward slashes.
    if (platformCode == 1) {
        destination.replace(QLatin1Char('/'), QLatin1Char('\\'));
        pulledInto.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    // adb leaves out what it may not read and still exits 0, so the pull is
    // judged against what the device holds, where its shell can count it.
    const QString kodiData = kodi + QStringLiteral("files/.kodi");
    const QString tallyOutput = runAdbCommand(treeTallyLine(device.line(), kodiData));
    const TreeTally held = treeTallyFromOutput(tallyOutput);
    // Silence is no count: the device went away.
    if (!held.valid && (isAdbDeviceError(tallyOutput) || tallyOutput.trimmed().isEmpty())) {
        unreachable(device, failureReason(tallyOutput));
        return;
    }
    // A count that could not be parsed but came with other output is only logged. The backup then
    // goes on without the coverage check below.
    if (!held.valid)
        logfile(QStringLiteral("The files of ") + kodiData + QStringLiteral(" could not be counted: ")
                + failureReason(tallyOutput));
    int exitCode = -1;
    // Read before the pull and handed to transferFailureReason together with the pull's output.
    const quint64 serverStops = adbServerStops();
    // The content of ".kodi" lands directly in the folder.
    const QString output =
        m_context.runLongJob(device.line().pull(kodiData + QStringLiteral("/."), pulledInto),
                             QStringLiteral("backup running for ") + daddr, &exitCode);
    if (!pullSucceeded(exitCode, output)) {
        logfile(output);
        backupFailed(transferFailureReason(device, output, serverStops));
        return;
    }
    const TreeTally came = localTreeTally(pulledInto);
    // The device count is compared only when it was valid. Otherwise the userdata check below is
    // the only content check.
    if (held.valid && !held.isCoveredBy(came)) {
        logfile(output);
        logfile(QStringLiteral("Pulled ") + came.describe() + QStringLiteral(" of ") + kodiData
                + QStringLiteral(", which holds ") + held.describe());
        backupFailed(QStringLiteral("fewer files came than ") + kodiData + QStringLiteral(" holds"));
        return;
    }
    // A restore refuses any set without userdata, so a pull lacking it is never committed.
    if (!isFolder(pulledInto + QStringLiteral("userdata"))) {
        logfile(output);
        backupFailed(QStringLiteral("no userdata folder came from ") + kodiData);
        return;
    }
    // Until this commit succeeds, the older set in the destination is left as it was.
    if (!set.commit(&error)) {
        backupFailed(error);
        return;
    }
    // Stored with its trailing separator, and with backslashes when platformCode is 1.
    writeBackupFolder(m_context.dataFolder(), destination);
    logfile(QStringLiteral("backup completed successfully for ") + daddr);
    logfile(QStringLiteral("backup location: ") + destination);
    m_context.showJobDone(QStringLiteral("Backup"), device, destination);
}

void KodiBackup::restore()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device) || !kodiInstalled(device))
        return;
    const QString daddr = device.record.daddr;
    logfile(QStringLiteral("Starting restore for ") + daddr);

    bool relocated = false;
    QString fileValue;
    DeviceCheck read;
    // relocated tells whether the relocation file names a target. fileValue keeps that file's raw
    // value for a refusal message.
    QString target = m_folders.relocatedPackageFolder(device, &relocated, &fileValue, &read);
    if (!read.answered()) {
        unreachable(device, read.reason);
        return;
    }
    // A target named by the relocation file is vetted before Kodi is stopped, so a bad file
    // changes nothing on the device.
    if (relocated && !restoreTargetAllowed(device, target, &fileValue))
        return;
    // Kodi must be stopped before its data is deleted. Declining to stop it ends the restore here.
    if (!kodiStopped(device))
        return;

    const bool scoped = DeviceHelpers(m_context).isScoped(device);
    QString root; // stays empty when the relocation file names the target
    if (!relocated) {
        if (!chooseRoot(device, QStringLiteral("Restore for ") + daddr, &root))
            return;
        target = packageFolder(root, device.record.xbmcpackage, scoped);
        if (!restoreTargetAllowed(device, target, nullptr))
            return;
        // Only a scoped device needs kodi_data made under the chosen root before the push.
        if (scoped && !makeKodiDataArea(device, root))
            return;
    }

    const QString backupSet = Prompt::instance().getExistingDirectory(
        m_context.dialogParent(), QStringLiteral("Choose Backup Folder for ") + daddr,
        QDir(readBackupFolder(m_context.dataFolder())).absolutePath());
    if (backupSet.isEmpty())
        return;
    // Both userdata and addons must be in the chosen folder, which is checked on the local disk.
    if (!isFolder(backupSet + QStringLiteral("/userdata"))) {
        fail(QStringLiteral("Invalid backup for ") + daddr + QStringLiteral(". No userdata folder."),
             daddr + QStringLiteral(": Error: Invalid backup. No userdata folder."));
        return;
    }
    if (!isFolder(backupSet + QStringLiteral("/addons"))) {
        fail(QStringLiteral("Invalid backup for ") + daddr + QStringLiteral(". addons folder not found."),
             daddr + QStringLiteral(": Error: Invalid backup. addons folder not found."));
        return;
    }
    // The space check runs before the confirmation, so a set that is too large is refused before
    // anything on the device changes.
    if (!restoreFits(device, target, backupSet))
        return;
    if (Prompt::destructiveQuestion(m_context.dialogParent(), QStringLiteral("Restore"),
                                    QStringLiteral("Restore this backup to ") + daddr
                                        + QStringLiteral("? This will overwrite existing Kodi data."))
        != Prompt::Yes)
        return;

    if (!replaceKodiData(device, target, backupSet, root, scoped)) {
        m_context.showJobFailed(QStringLiteral("Restore"), device);
        return;
    }
    logfile(QStringLiteral("Restore completed successfully for ") + daddr);
    m_context.showJobDone(QStringLiteral("Restore"), device);
}

bool KodiBackup::replaceKodiData(const TargetDevice& device, const QString& target, const QString& backupSet,
                                 const QString& root, bool scoped)
{
    const QString daddr = device.record.daddr;
    // The result of rm -r is not checked here; makeRestorePoint next looks at whether the target
    // is still there.
    m_context.runLongJob(device.line().shell("rm -r").word(target),
                         QStringLiteral("preparing target for ") + daddr);
    // From here on a failure leaves the device's Kodi data incomplete.
    if (!makeRestorePoint(device, target, backupSet))
        return false;
    // Pushing "/." copies the set's contents into the data folder rather than the set folder
    // itself.
    const QString source = backupSet + QStringLiteral("/.");
    int exitCode = -1;
    const quint64 serverStops = adbServerStops();
    const QString output = m_context.runLongJob(device.line().push(source, dataFolderOf(target) + QLatin1Char('/')),
                                                QStringLiteral("restore running for ") + daddr, &exitCode);
    if (!pushSucceeded(exitCode, output)) {
        logfile(output);
        const QString reason = transferFailureReason(device, output, serverStops);
        restoreFailed(device, backupSet, reason, QString(), reason);
        return false;
    }
    // Empty folders of the set are made on the device by a separate pass. Each one is a proven
    // command.
    if (!makeEmptyFolders(device, backupSet, dataFolderOf(target)))
        return false;
    // Runs before the relocation file is written. Its failure is only logged.
    removePushLeftovers(device, dataFolderOf(target));

    if (!writeRelocationFile(device, target, root, scoped))
        return false;
    // The remembered folder is the set with "/." appended.
    writeBackupFolder(m_context.dataFolder(), source);
    return true;
}

// Returns true only when the device answered that the package is installed. An unanswered check is
// reported as unreachable, and a no as "not installed".
bool KodiBackup::kodiInstalled(const TargetDevice& device)
{
    const QString package = device.record.xbmcpackage;
    const DeviceCheck installed = DeviceHelpers(m_context).checkPackage(device, package);
    if (installed.yes())
        return true;
    if (!installed.answered()) {
        unreachable(device, installed.reason);
        return false;
    }
    fail(package + QStringLiteral(" not installed"),
         device.record.daddr + QStringLiteral(": Error: ") + package + QStringLiteral(" not installed"));
    return false;
}

bool KodiBackup::chooseRoot(const TargetDevice& device, const QString& title, QString* root)
{
    QStringList volumes = m_folders.listStorageVolumes(device);
    // "/sdcard" always comes first. When it is the only volume no dialog appears and it is used
    // directly.
    volumes.prepend(QStringLiteral("/sdcard"));
    QString chosen = volumes.first();
    if (volumes.size() > 1) {
        restDialog chooser(m_context.dialogParent());
        chooser.setWindowModality(Qt::WindowModal);
        chooser.setWindowTitle(title);
        chooser.setList(volumes);
        // Cancelling the chooser returns false with no message.
        if (Prompt::instance().execDialog(&chooser) != QDialog::Accepted)
            return false;
        chosen = chooser.selectedItem();
    }
    *root = normalizeStorageRoot(chosen);
    return true;
}

bool KodiBackup::kodiStopped(const TargetDevice& device)
{
    const QString daddr = device.record.daddr;
    const QString package = device.record.xbmcpackage;
    DeviceHelpers helpers(m_context);
    // A device that did not answer has not shown that Kodi is stopped.
    DeviceCheck running = helpers.checkPackageRunning(device, package);
    if (!running.answered()) {
        unreachable(device, running.reason);
        return false;
    }
    if (running.no())
        return true;
    // Kodi is stopped only after the user agrees. Declining is logged as a failed restore.
    if (Prompt::question(m_context.dialogParent(), QStringLiteral("Stop Kodi"),
                         QStringLiteral("Cannot restore while Kodi is running on ") + daddr
                             + QStringLiteral(".\n Stop ") + package + QLatin1Char('?'))
        != Prompt::Yes) {
        logfile(daddr + QStringLiteral(": Error: ") + package + QStringLiteral(" running. Restore failed"));
        return false;
    }
    runAdbCommand(device.line().shell("am force-stop").word(package));
    // The force-stop is checked by asking again; a package still running, or no answer, stops the
    // restore.
    running = helpers.checkPackageRunning(device, package);
    if (running.no())
        return true;
    if (!running.answered()) {
        unreachable(device, running.reason);
        return false;
    }
    fail(QStringLiteral("Cannot restore while Kodi is running on ") + daddr + QStringLiteral(". ") + package
             + QStringLiteral(" did not stop."),
         daddr + QStringLiteral(": Error: ") + package + QStringLiteral(" running. Restore failed"));
    return false;
}

bool KodiBackup::restoreTargetAllowed(const TargetDevice& device, const QString& target, const QString* fileValue)
{
    // fileValue selects the message. When given, it names the relocation file and its raw value;
    // when null, it names the target.
    if (isKodiPackageFolder(target, device.record.xbmcpackage))
        return true;
    const QString daddr = device.record.daddr;
    if (fileValue) {
        fail(QStringLiteral("Restore refused for ") + daddr + QStringLiteral(". ") + relocationFilePath()
                 + QStringLiteral(" names ") + *fileValue + QStringLiteral(", which is not a Kodi package folder."),
             daddr + QStringLiteral(": Error: Restore refused. xbmc_env.properties value is not a package folder: ")
                 + *fileValue);
    } else {
        fail(QStringLiteral("Restore refused for ") + daddr + QStringLiteral(". ") + target
                 + QStringLiteral(" is not a Kodi package folder."),
             daddr + QStringLiteral(": Error: Restore refused. Not a package folder: ") + target);
    }
    return false;
}

bool KodiBackup::makeKodiDataArea(const TargetDevice& device, const QString& root)
{
    // thenDone makes the device print a marker after mkdir succeeds, so no answer is never taken
    // as success. Unreachable and failed outcomes get separate messages.
    const DeviceProof made = runProven(device.line().shell("mkdir -p").word(root + QStringLiteral("kodi_data/")).thenDone());
    if (made.done())
        return true;
    if (made.outcome == DeviceProof::Outcome::Unreachable) {
        unreachable(device, made.reason);
        return false;
    }
    const QString daddr = device.record.daddr;
    fail(QStringLiteral("Failed to create kodi_data directory on ") + daddr,
         daddr + QStringLiteral(": Error creating kodi_data: ") + made.output);
    return false;
}

bool KodiBackup::restoreFits(const TargetDevice& device, const QString& target, const QString& backupSet)
{
    const QString daddr = device.record.daddr;
    // df needs a path that exists: the target, or the nearest folder above.
    QString measured = target;
    // Walks up one folder at a time until a path exists. For example, a missing
    // "/storage/X/Android/data/pkg" tries ".../data", then ".../Android", and so on. Reaching "/",
    // an empty parent or "." settles on "/".
    for (;;) {
        const DeviceCheck there = checkPathExists(device.line(), measured);
        if (!there.answered()) {
            unreachable(device, there.reason);
            return false;
        }
        if (there.yes())
            break;
        const QString parent = QFileInfo(measured).path();
        if (parent == measured || parent.isEmpty() || parent == QLatin1String(".")) {
            measured = QStringLiteral("/");
            break;
        }
        measured = parent;
    }
    // du runs only when the target itself exists. Otherwise nothing is being replaced and
    // replacedKilobytes stays 0.
    const bool targetThere = measured == target;

    // Both commands prove that they ran: silence is no room.
    const DeviceProof df = runProven(device.line().shell("df -k").word(measured).thenDone());
    if (df.outcome == DeviceProof::Outcome::Unreachable) {
        unreachable(device, df.reason);
        return false;
    }
    // -1 marks a value that could not be read. unread keeps the output that failed to parse, for
    // the log line.
    const qint64 freeKilobytes = df.done() ? dfAvailableKilobytes(df.output) : -1;
    QString unread = freeKilobytes < 0 ? df.output : QString();
    qint64 replacedKilobytes = 0;
    if (freeKilobytes >= 0 && targetThere) {
        const DeviceProof du = runProven(device.line().shell("du -sk").word(target).thenDone());
        if (du.outcome == DeviceProof::Outcome::Unreachable) {
            unreachable(device, du.reason);
            return false;
        }
        replacedKilobytes = du.done() ? duKilobytes(du.output) : -1;
        if (replacedKilobytes < 0)
            unread = du.output;
    }
    if (freeKilobytes < 0 || replacedKilobytes < 0) {
        fail(QStringLiteral("Restore refused for ") + daddr
                 + QStringLiteral(". The free space on the device could not be read. See log."),
             daddr + QStringLiteral(": Error: Restore refused. Free space not read: ") + unread.trimmed());
        return false;
    }
    // The target's current size counts as room because it is deleted before the push. For example,
    // 1,000,000 KB free plus 500,000 KB replaced gives 1,536,000,000 bytes.
    const qint64 room = (freeKilobytes + replacedKilobytes) * 1024;
    // Size of the local set on this computer.
    const qint64 needed = folderBytes(backupSet);
    if (needed <= room)
        return true;
    // The C locale with the traditional format uses base 1024 with KB, MB and GB, so 1,536,000,000
    // bytes shows as "1.4 GB" whatever the system language.
    const QLocale locale = QLocale::c();
    const QString neededText = locale.formattedDataSize(needed, 1, QLocale::DataSizeTraditionalFormat);
    const QString roomText = locale.formattedDataSize(room, 1, QLocale::DataSizeTraditionalFormat);
    fail(QStringLiteral("Restore refused for ") + daddr
             + QStringLiteral(": the backup does not fit.\nThe backup needs ") + neededText + QStringLiteral(", the device has ") + roomText
             + QStringLiteral(" free (with the Kodi data it would replace). Nothing was changed."),
         daddr + QStringLiteral(": Error: Restore refused. Backup %1 bytes, free %2 bytes").arg(needed).arg(room));
    return false;
}

bool KodiBackup::makeRestorePoint(const TargetDevice& device, const QString& target, const QString& backupSet)
{
    const QString daddr = device.record.daddr;
    // A target that survived its removal takes the push as it is.
    const DeviceCheck left = checkPathExists(device.line(), target);
    if (left.yes())
        return true;
    if (!left.answered()) {
        restoreFailed(device, backupSet, unreachableText(left.reason), left.reason);
        return false;
    }
    const DeviceProof made = runProven(device.line().shell("mkdir -p").word(dataFolderOf(target)).thenDone());
    if (made.done())
        return true;
    if (made.outcome == DeviceProof::Outcome::Unreachable) {
        restoreFailed(device, backupSet, unreachableText(made.reason), made.reason);
        return false;
    }
    fail(QStringLiteral("Error creating restore point on ") + daddr + QLatin1Char('\n')
             + dataIncompleteText(device, backupSet),
         daddr + QStringLiteral(": Error creating restore point: ") + made.output);
    return false;
}

bool KodiBackup::makeEmptyFolders(const TargetDevice& device, const QString& backupSet, const QString& kodi)
{
    // One proven command per batch of folders. The first failure stops the loop and reports the
    // restore as failed.
    for (const AdbLine& line : makeFoldersLines(device.line(), kodi, emptyFoldersBelow(backupSet))) {
        const DeviceProof made = runProven(line);
        if (made.done())
            continue;
        if (made.outcome == DeviceProof::Outcome::Unreachable)
            restoreFailed(device, backupSet, unreachableText(made.reason), made.reason);
        else
            restoreFailed(device, backupSet, made.output);
        return false;
    }
    return true;
}

void KodiBackup::removePushLeftovers(const TargetDevice& device, const QString& kodi)
{
    // A file push that a lost device cut short leaves its temporary file
    // behind (core/files/devicefilepush.h), and a backup taken afterwards
    // carries it along: the restore does not put it back.
    const DeviceProof removed = runProven(device.line()
                                              .shell("rm -f")
                                              .word(kodi + QStringLiteral("/userdata/"))
                                              .glued(".morvane-push-*")
                                              .word(kodi + QStringLiteral("/userdata/keymaps/"))
                                              .glued(".morvane-push-*")
                                              .word(kodi + QStringLiteral("/media/"))
                                              .glued(".morvane-push-*")
                                              .thenDone());
    if (!removed.done())
        logfile(device.record.daddr + QStringLiteral(": Leftover push files not removed: ") + removed.reason);
}

QString KodiBackup::dataIncompleteText(const TargetDevice& device, const QString& backupSet) const
{
    // The backup path is shown with the platform's separators.
    return QStringLiteral("Kodi's data on ") + device.record.daddr + QStringLiteral(" is now incomplete. The backup in ")
        + QDir::toNativeSeparators(backupSet) + QStringLiteral(" is intact: run the restore again.");
}

void KodiBackup::restoreFailed(const TargetDevice& device, const QString& backupSet, const QString& output,
                               const QString& unreachableReason, const QString& pushReason)
{
    const QString daddr = device.record.daddr;
    // The box is built from the optional unreachable text, then the optional transfer reason, then
    // the incomplete-data note. The log gets the raw output.
    QString box = QStringLiteral("Restore failed for ") + daddr + QStringLiteral(". See log.\n");
    if (!unreachableReason.isEmpty())
        box += unreachableText(unreachableReason) + QLatin1Char('\n');
    if (!pushReason.isEmpty())
        box += pushReason + QLatin1Char('\n');
    fail(box + dataIncompleteText(device, backupSet), daddr + QStringLiteral(": Error: Restore failed: ") + output);
}

void KodiBackup::unreachable(const TargetDevice& device, const QString& reason)
{
    // The same unreachable text goes to the box and, prefixed with the device address, to the log.
    fail(unreachableText(reason), device.record.daddr + QStringLiteral(": Error: ") + unreachableText(reason));
}

bool KodiBackup::writeRelocationFile(const TargetDevice& device, const QString& target, const QString& root,
                                     bool scoped)
{
    // Kodi's default place needs no relocation file; anywhere else Kodi
    // finds the restored data only through it. Either way the device proves
    // it, so a full or read-only /sdcard is never told as done.
    const bool defaultPlace = !scoped && root == QLatin1String("/sdcard/");
    const DeviceProof pointed =
        defaultPlace ? m_folders.removeRelocation(device) : m_folders.writeRelocation(device, target);
    if (pointed.done())
        return true;
    const QString daddr = device.record.daddr;
    const QString why = pointed.reasonText();
    fail((defaultPlace ? QStringLiteral("Failed to remove xbmc_env.properties on ")
                       : QStringLiteral("Failed to create xbmc_env.properties on "))
             + daddr + QStringLiteral(": ") + why + QStringLiteral(".\nKodi was not pointed at the restored data at ")
             + target + QStringLiteral(". See log."),
         daddr + QStringLiteral(": Error creating xbmc_env.properties: ") + why
             + (pointed.output.isEmpty() ? QString() : QStringLiteral(": ") + pointed.output));
    return false;
}

void KodiBackup::fail(const QString& box, const QString& logLine)
{
    // An empty title is passed, so the box carries only the text.
    Prompt::critical(m_context.dialogParent(), QString(), box);
    logfile(logLine);
}
