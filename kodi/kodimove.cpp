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

KodiMove::KodiMove(ActionContext& context)
    : m_context(context)
{
}

void KodiMove::move()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    const QString package = device.record.xbmcpackage;
    if (!kodiStopped(device, QStringLiteral("Cannot move data while Kodi is running.\n Stop ") + package
                                 + QStringLiteral(" on device?"),
                     package + QStringLiteral(" running. Move data failed")))
        return;

    const QStringList volumes = KodiFolders(m_context).listStorageVolumes(device);
    if (volumes.isEmpty()) {
        Prompt::critical(parent, QString(), QStringLiteral("No external devices found"));
        return;
    }
    dataDialog dialog(parent);
    dialog.setList(volumes);
    dialog.setWindowModality(Qt::WindowModal);
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    const QString volume = normalizeStorageRoot(dataDialog::selection());
    const KodiMovePlan plan =
        kodiMovePlan(dataDialog::choice(), DeviceHelpers(m_context).isScoped(device), package, volume);
    const QString sourceData = dataFolderOf(plan.source);
    if (!plan.isValid() || !devicePathExists(device.line(), sourceData)) {
        Prompt::critical(parent, QString(), QStringLiteral("Kodi's files not found at ") + plan.source);
        logfile(QStringLiteral("Data move: files not found at ") + plan.source);
        return;
    }
    // Clearing the target would delete the only copy.
    if (plan.target == plan.source) {
        Prompt::critical(parent, QString(), QStringLiteral("Kodi's data is already at ") + plan.target);
        return;
    }
    const QString targetData = dataFolderOf(plan.target);
    if (devicePathExists(device.line(), targetData)) {
        if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Kodi data already exists. Overwrite?"))
            != Prompt::Yes)
            return;
        if (!removePackageFolder(device, plan.target, QStringLiteral("Preparing target")))
            return;
        // cp would put the copy inside what is left, where Kodi never looks.
        if (devicePathExists(device.line(), targetData)) {
            logfile(QStringLiteral("Data move: the old data at ") + targetData + QStringLiteral(" could not be removed"));
            Prompt::critical(parent, QString(),
                             QStringLiteral("The old Kodi data at ") + plan.target
                                 + QStringLiteral(" could not be removed. Nothing was copied. See log."));
            m_context.showJobFailed(QStringLiteral("Data move"), device);
            return;
        }
    }
    runAdbCommand(device.line().shell("mkdir -p").word(plan.target + QStringLiteral("/files")));

    const AdbLine copy = device.line().shell("cp -r").word(sourceData).word(plan.target + QStringLiteral("/files"));
    logfile(QStringLiteral("Kodi file move:") + copy.text());
    const QString copyOutput = m_context.runLongJob(copy, QStringLiteral("Copying data to ") + plan.target);
    if (!copyOutput.isEmpty())
        logfile(copyOutput);
    // Neither the exit code (lost on shell v1) nor the target's existence
    // (a copy that stopped halfway has one) proves the copy whole, and the
    // source may be erased next.
    if (!copyProven(device, sourceData, targetData)) {
        Prompt::critical(parent, QString(), QStringLiteral("File copy failed. See log."));
        m_context.showJobFailed(QStringLiteral("Data move"), device);
        return;
    }

    QString relocationOutput;
    if (!pointKodiAt(device, plan.target, &relocationOutput)) {
        logfile(QStringLiteral("ERROR: ") + copyOutput);
        logfile(QStringLiteral("Kodi could not be pointed at ") + plan.target + QStringLiteral(" through ")
                + relocationFilePath() + QStringLiteral(": ") + relocationOutput);
        Prompt::critical(parent, QString(),
                         QStringLiteral("The data was copied to ") + plan.target + QStringLiteral(", but ")
                             + relocationFilePath() + QStringLiteral(" could not be written. Nothing was erased. See log."));
        m_context.showJobFailed(QStringLiteral("Data move"), device);
        return;
    }

    if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Erase ") + plan.erase + QStringLiteral("?"))
        != Prompt::Yes) {
        Prompt::information(parent, QString(), QStringLiteral("Data copy complete"));
        m_context.showJobDone(QStringLiteral("Data copy"), device, plan.target);
        return;
    }
    if (!removePackageFolder(device, plan.erase, QStringLiteral("Erasing ") + plan.erase)) {
        m_context.showJobFailed(QStringLiteral("Data move"), device);
        return;
    }
    if (devicePathExists(device.line(), plan.erase)) {
        Prompt::critical(parent, QString(), QStringLiteral("Could not erase ") + plan.erase + QStringLiteral(". See log."));
        m_context.showJobFailed(QStringLiteral("Data move"), device);
        return;
    }
    Prompt::information(parent, QString(), QStringLiteral("Data move complete"));
    m_context.showJobDone(QStringLiteral("Data move"), device, plan.target);
}

void KodiMove::createKodiData()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    const QString package = device.record.xbmcpackage;
    const QString area = packageFolder(QStringLiteral("/sdcard/"), package, true);
    if (!kodiStopped(device, QStringLiteral("Cannot create path while Kodi is running.\n Stop ") + package
                                 + QStringLiteral(" on device?"),
                     package + QStringLiteral(" running. Path creation failed")))
        return;

    if (devicePathExists(device.line(), area)
        && Prompt::destructiveQuestion(parent, QStringLiteral("Create Kodi Data"),
                                       QStringLiteral("This will overwrite /sdcard/kodi_data/\nProceed?"))
               != Prompt::Yes)
        return;

    DeviceHelpers helpers(m_context);
    if (helpers.getandroid(device) > 10 && helpers.is_package(device, package)) {
        const QString granted = runAdbCommand(storagePermissionLine(device.line(), package, true));
        if (!storagePermissionSet(granted)) {
            logfile(granted);
            Prompt::critical(parent, QString(), QStringLiteral("Error setting Kodi permissions"));
        }
    }

    if (!removePackageFolder(device, area, QStringLiteral("Preparing target")))
        return;
    if (!devicePathExists(device.line(), area)) {
        const QString dataFolder = dataFolderOf(area);
        const QString made = runAdbCommand(device.line().shell("mkdir -p").word(dataFolder));
        logfile(made);
        if (!devicePathExists(device.line(), dataFolder)) {
            Prompt::critical(parent, QString(), QStringLiteral("Error creating Kodi data folder"));
            logfile(QStringLiteral("Restore error:") + made);
            m_context.showJobFailed(QStringLiteral("kodi_data creation"), device);
            return;
        }
    }

    QString output;
    const bool pointed = pointKodiAt(device, area, &output);
    logfile(QStringLiteral("create /sdcard/xbmc_env.properties"));
    logfile(output);
    if (!pointed) {
        Prompt::critical(parent, QString(),
                         relocationFilePath() + QStringLiteral(" could not be written, so Kodi does not use ") + area
                             + QStringLiteral(". See log."));
        m_context.showJobFailed(QStringLiteral("kodi_data creation"), device);
        return;
    }
    Prompt::information(parent, QString(), QStringLiteral("Kodi data area created"));
    m_context.showJobDone(QStringLiteral("kodi_data creation"), device);
}

bool KodiMove::kodiStopped(const TargetDevice& device, const QString& question, const QString& failureLog)
{
    const QString package = device.record.xbmcpackage;
    DeviceHelpers helpers(m_context);
    if (!helpers.isPackageRunning(device, package))
        return true;
    if (Prompt::question(m_context.dialogParent(), QStringLiteral("Stop Kodi"), question) != Prompt::Yes) {
        logfile(failureLog);
        return false;
    }
    logfile(runAdbCommand(device.line().shell("am force-stop").word(package)));
    if (!helpers.isPackageRunning(device, package))
        return true;
    logfile(failureLog);
    Prompt::critical(m_context.dialogParent(), QString(), package + QStringLiteral(" is still running."));
    return false;
}

bool KodiMove::removePackageFolder(const TargetDevice& device, const QString& folder, const QString& jobName)
{
    const QString package = device.record.xbmcpackage;
    if (!isKodiPackageFolder(folder, package)) {
        logfile(QStringLiteral("Not removed, not a package folder of ") + package + QStringLiteral(": ") + folder);
        Prompt::critical(m_context.dialogParent(), QString(),
                         folder + QStringLiteral(" is not a folder of ") + package + QStringLiteral(". Nothing was removed."));
        return false;
    }
    const AdbLine removal = device.line().shell("rm -r").word(folder);
    logfile(QStringLiteral("Erasing: ") + removal.text());
    const QString output = m_context.runLongJob(removal, jobName);
    if (!output.isEmpty())
        logfile(output);
    return true;
}

bool KodiMove::copyProven(const TargetDevice& device, const QString& source, const QString& target)
{
    const TreeTally atSource = treeTallyFromOutput(runAdbCommand(treeTallyLine(device.line(), source)));
    const TreeTally atTarget = treeTallyFromOutput(runAdbCommand(treeTallyLine(device.line(), target)));
    if (atSource.matches(atTarget)) {
        logfile(QStringLiteral("Data copy checked: ") + atSource.describe() + QStringLiteral(" at both places"));
        return true;
    }
    logfile(QStringLiteral("Data copy incomplete: ") + source + QStringLiteral(" holds ") + atSource.describe()
            + QStringLiteral(", ") + target + QStringLiteral(" holds ") + atTarget.describe());
    return false;
}

bool KodiMove::pointKodiAt(const TargetDevice& device, const QString& packageFolder, QString* output)
{
    const QString file = relocationFilePath();
    if (devicePathExists(device.line(), file))
        *output += runAdbCommand(device.line().shell("rm").word(file));
    // Kodi finds its default place by itself; the file must then be gone.
    if (isKodiDefaultPlace(packageFolder))
        return !devicePathExists(device.line(), file);
    *output += runAdbCommand(relocationWriteLine(device.line(), packageFolder));
    const QString written = runAdbCommand(device.line().shell("cat").word(file));
    return relocationText(written) == relocationLine(packageFolder);
}
