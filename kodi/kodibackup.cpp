#include "kodi/kodibackup.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/devices/devicehelpers.h"
#include "core/devices/processlist.h"
#include "core/files/devicepathcheck.h"
#include "core/files/devicepaths.h"
#include "core/files/emptyfolders.h"
#include "core/kodi/kodipaths.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
#include "kodi/restdialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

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
    if (!m_context.selectDevice(&device) || !kodiInstalled(device))
        return;
    const QString daddr = device.record.daddr;
    const QString remembered = readBackupFolder(m_context.dataFolder());
    logfile(QStringLiteral("Starting backup for ") + daddr);

    QString root;
    if (!chooseRoot(device, QStringLiteral("Backup for ") + daddr, &root))
        return;
    QString kodi = m_folders.packageFolderOnRoot(device, root);
    if (!devicePathExists(device.line(), dataFolderOf(kodi))) {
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
    if (Prompt::destructiveQuestion(m_context.dialogParent(), QStringLiteral("Backup"),
                                    QStringLiteral("Backup to ") + destination + QStringLiteral(" for ") + daddr
                                        + QLatin1Char('?'))
        != Prompt::Yes)
        return;

    // The content of ".kodi" lands directly in the destination.
    kodi += QLatin1Char('/');
    destination += QLatin1Char('/');
    if (platformCode == 1)
        destination.replace(QLatin1Char('/'), QLatin1Char('\\'));
    int exitCode = -1;
    const QString output =
        m_context.runLongJob(device.line().pull(kodi + QStringLiteral("files/.kodi/."), destination),
                             QStringLiteral("backup running for ") + daddr, &exitCode);

    // A destination that held a backup before proves nothing: the pull
    // itself must have ended well.
    if (!pullSucceeded(exitCode, output) || !isFolder(destination + QStringLiteral("userdata"))) {
        fail(QStringLiteral("Backup failed for ") + daddr + QStringLiteral(". See log."),
             daddr + QStringLiteral(": Error: Backup failed: ") + output);
        m_context.showJobFailed(QStringLiteral("Backup"), device);
        return;
    }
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
    QString target = m_folders.relocatedPackageFolder(device, &relocated, &fileValue);
    if (relocated && !restoreTargetAllowed(device, target, &fileValue))
        return;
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
        if (scoped && !makeKodiDataArea(device, root))
            return;
    }

    const QString backupSet = Prompt::instance().getExistingDirectory(
        m_context.dialogParent(), QStringLiteral("Choose Backup Folder for ") + daddr,
        QDir(readBackupFolder(m_context.dataFolder())).absolutePath());
    if (backupSet.isEmpty())
        return;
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
    m_context.runLongJob(device.line().shell("rm -r").word(target),
                         QStringLiteral("preparing target for ") + daddr);
    if (!makeRestorePoint(device, target))
        return false;
    const QString source = backupSet + QStringLiteral("/.");
    int exitCode = -1;
    const QString output = m_context.runLongJob(device.line().push(source, dataFolderOf(target) + QLatin1Char('/')),
                                                QStringLiteral("restore running for ") + daddr, &exitCode);
    if (!pushSucceeded(exitCode, output)) {
        restoreFailed(device, output);
        return false;
    }
    if (!makeEmptyFolders(device, backupSet, dataFolderOf(target)))
        return false;

    if (!writeRelocationFile(device, target, root, scoped))
        return false;
    writeBackupFolder(m_context.dataFolder(), source);
    return true;
}

bool KodiBackup::kodiInstalled(const TargetDevice& device)
{
    const QString package = device.record.xbmcpackage;
    if (DeviceHelpers(m_context).is_package(device, package))
        return true;
    fail(package + QStringLiteral(" not installed"),
         device.record.daddr + QStringLiteral(": Error: ") + package + QStringLiteral(" not installed"));
    return false;
}

bool KodiBackup::chooseRoot(const TargetDevice& device, const QString& title, QString* root)
{
    QStringList volumes = m_folders.listStorageVolumes(device);
    volumes.prepend(QStringLiteral("/sdcard"));
    QString chosen = volumes.first();
    if (volumes.size() > 1) {
        restDialog chooser(m_context.dialogParent());
        chooser.setWindowModality(Qt::WindowModal);
        chooser.setWindowTitle(title);
        chooser.setList(volumes);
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
    if (!processListShowsPackage(runAdbCommand(processListLine(device.line())), package))
        return true;
    if (Prompt::question(m_context.dialogParent(), QStringLiteral("Stop Kodi"),
                         QStringLiteral("Cannot restore while Kodi is running on ") + daddr
                             + QStringLiteral(".\n Stop ") + package + QLatin1Char('?'))
        == Prompt::Yes) {
        runAdbCommand(device.line().shell("am force-stop").word(package));
        return true;
    }
    logfile(daddr + QStringLiteral(": Error: ") + package + QStringLiteral(" running. Restore failed"));
    return false;
}

bool KodiBackup::restoreTargetAllowed(const TargetDevice& device, const QString& target, const QString* fileValue)
{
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
    const QString output =
        runAdbCommand(device.line().shell("mkdir -p").word(root + QStringLiteral("kodi_data/")));
    if (!output.contains(QLatin1String("No such file or directory")))
        return true;
    const QString daddr = device.record.daddr;
    fail(QStringLiteral("Failed to create kodi_data directory on ") + daddr,
         daddr + QStringLiteral(": Error creating kodi_data: ") + output);
    return false;
}

bool KodiBackup::makeRestorePoint(const TargetDevice& device, const QString& target)
{
    // A target that survived its removal takes the push as it is.
    if (devicePathExists(device.line(), target))
        return true;
    const QString kodi = dataFolderOf(target);
    const QString made = runAdbCommand(device.line().shell("mkdir -p").word(kodi));
    if (devicePathExists(device.line(), kodi))
        return true;
    const QString daddr = device.record.daddr;
    fail(QStringLiteral("Error creating restore point on ") + daddr,
         daddr + QStringLiteral(": Error creating restore point: ") + made);
    return false;
}

bool KodiBackup::makeEmptyFolders(const TargetDevice& device, const QString& backupSet, const QString& kodi)
{
    // mkdir -p is silent when it made the folders; on shell v1 its error
    // comes without an exit code, so the text is what tells.
    for (const AdbLine& line : makeFoldersLines(device.line(), kodi, emptyFoldersBelow(backupSet))) {
        const QString output = runAdbCommand(line);
        if (!output.trimmed().isEmpty()) {
            restoreFailed(device, output);
            return false;
        }
    }
    return true;
}

void KodiBackup::restoreFailed(const TargetDevice& device, const QString& output)
{
    const QString daddr = device.record.daddr;
    fail(QStringLiteral("Restore failed for ") + daddr + QStringLiteral(". See log."),
         daddr + QStringLiteral(": Error: Restore failed: ") + output);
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
    const QString why = pointed.outcome == DeviceProof::Outcome::Unreachable ? unreachableText(pointed.reason)
                                                                              : pointed.reason;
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
    Prompt::critical(m_context.dialogParent(), QString(), box);
    logfile(logLine);
}
