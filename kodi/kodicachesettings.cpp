/*
 * Lets the user pick Kodi cache settings in cacheDialog and puts them on the chosen device as
 * userdata/advancedsettings.xml under Kodi's data folder. edit runs the whole path: choose a
 * device, read and check the data folder, show the dialog, keep any existing file as a ".old"
 * copy, write the XML on the PC, then push it. Before the copy, keepEarlierBackup moves an earlier
 * ".old" out of the way. Each device check has three outcomes, and an unanswered one stops the
 * action with an unreachable report rather than counting as "absent".
 */
#include "kodi/kodicachesettings.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/deviceproof.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicepathcheck.h"
#include "core/files/earlierbackup.h"
#include "core/kodi/kodicache.h"
#include "core/kodi/kodifolders.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "core/wholefile.h"
#include "kodi/cachedialog.h"


KodiCacheSettings::KodiCacheSettings(ActionContext& context)
    : m_context(context)
{
}

void KodiCacheSettings::edit()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    DeviceCheck read;
    // read is filled by the lookup, and dataFolder is only used once read shows the device
    // answered.
    const QString dataFolder = KodiFolders(m_context).kodiDataPath(device, &read);
    if (!read.answered()) {
        reportUnreachable(m_context.dialogParent(), read.reason);
        return;
    }
    // The trailing slash lets deviceFile be built by simply appending the file name.
    const QString userdata = dataFolder + QStringLiteral("/userdata/");
    const DeviceCheck dataThere = checkPathExists(device.line(), dataFolder);
    if (!dataThere.answered()) {
        reportUnreachable(m_context.dialogParent(), dataThere.reason);
        return;
    }
    if (dataThere.no()) {
        Prompt::critical(parent, QString(), QStringLiteral("Cache folder missing. Run Kodi to create it."));
        return;
    }

    cacheDialog dialog(parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setLegacyFormat(false);
    // The dialog always opens with buffer mode 1 and empty memory size and read factor, not with
    // the values in an existing file.
    dialog.setBufferMode(1);
    dialog.setMemorySize(QString());
    dialog.setReadFactor(QString());
    // Both conditions must hold: the dialog accepted and its static resultCode equal to 2;
    // anything else leaves the device untouched.
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted || cacheDialog::resultCode() != 2)
        return;
    // The XML text is built before any device write, so a later failure leaves nothing half done
    // on the device.
    const QString xml = cacheSettingsText(dialog.settings());

    logfile(QStringLiteral("write advancedsettings.xml"));
    // The data folder is checked again after the dialog closes, so a folder that is now missing
    // stops the action before anything is written.
    const DeviceCheck destinationThere = checkPathExists(device.line(), dataFolder);
    if (!destinationThere.answered()) {
        reportUnreachable(m_context.dialogParent(), destinationThere.reason);
        return;
    }
    if (destinationThere.no()) {
        Prompt::critical(parent, QString(), QStringLiteral("Destination path missing"));
        return;
    }
    const QString deviceFile = userdata + QStringLiteral("advancedsettings.xml");
    // Silence is no "absent": the user's own file would go with no copy kept.
    const DeviceCheck fileThere = checkPathExists(device.line(), deviceFile);
    if (!fileThere.answered()) {
        reportUnreachable(m_context.dialogParent(), fileThere.reason);
        return;
    }
    // Only an existing file leads to the overwrite question and the backup; an absent file is
    // pushed straight away.
    if (fileThere.yes()) {
        logfile(QStringLiteral("advancedsettings.xml exists"));
        if (Prompt::destructiveQuestion(parent, QStringLiteral("XML"),
                                        QStringLiteral("advancedsettings.xml exists. Overwrite?\n(will backup original)"))
            != Prompt::Yes) {
            logfile(QStringLiteral("abort xml write"));
            return;
        }
        logfile(QStringLiteral("continue xml write"));
        logfile(QStringLiteral("backup advancedsettings.xml"));
        // For example, .../userdata/advancedsettings.xml becomes
        // .../userdata/advancedsettings.xml.old.
        const QString backupFile = deviceFile + QStringLiteral(".old");
        // This must run before the cp below, which overwrites backupFile and would otherwise
        // destroy an earlier differing backup.
        if (!keepEarlierBackup(device, deviceFile, backupFile))
            return;
        // Without the copy the user's own file would be lost by the push.
        const DeviceProof backup = runProven(device.line().shell("cp").word(deviceFile).word(backupFile).thenDone());
        if (!backup.done()) {
            // The log gets the device's own words, or the unreachable text when the device printed
            // nothing.
            logfile(backup.output.isEmpty() ? unreachableText(backup.reason) : backup.output);
            QString text = QStringLiteral("advancedsettings.xml could not be backed up, so it was not replaced. See log.");
            if (backup.outcome == DeviceProof::Outcome::Unreachable)
                text += QLatin1Char('\n') + unreachableText(backup.reason);
            Prompt::critical(parent, QString(), text);
            return;
        }
    }

    // The PC copy takes the device file's name, in the scripts folder.
    const QString localFile = m_context.scriptsFolder() + QStringLiteral("advancedsettings.xml");
    QString reason;
    if (!writeWholeFile(localFile, xml.toUtf8(), &reason)) {
        logfile(QStringLiteral("error creating advancedsettings.xml. ") + reason);
        Prompt::critical(parent, QString(), QStringLiteral("Unknown error creating xml file!\n") + reason);
        return;
    }

    QString pushLine;
    // The runner records the adb line it is given so the failure branch can log the exact command,
    // then runs it unchanged.
    const DeviceFilePush push =
        pushDeviceFile(device.line(), localFile, deviceFile, [&pushLine](const AdbLine& line, int* exitCode) {
            pushLine = line.text();
            return runAdbCommand(line, exitCode);
        });
    logfile(QStringLiteral("PUSH ") + push.output);
    if (push.done) {
        Prompt::information(parent, QString(), QStringLiteral("advancedsettings.xml written"));
        return;
    }
    logfile(QStringLiteral("error pushing xml script to device!"));
    logfile(pushLine);
    logfile(push.output);
    logfile(QStringLiteral("============="));
    Prompt::critical(parent, QString(),
                     notPushedText(QStringLiteral("See log: error pushing xml from PC to device"), {deviceFile}));
}

// The global helper is called with :: because this member has the same name and would otherwise
// hide it.
bool KodiCacheSettings::keepEarlierBackup(const TargetDevice& device, const QString& deviceFile,
                                          const QString& backupFile)
{
    QString kept;
    const DeviceProof earlier = ::keepEarlierBackup(device.line(), deviceFile, backupFile, &kept);
    if (!earlier.done()) {
        logfile(QStringLiteral("earlier backup not kept: ") + earlier.reasonText());
        QString text = QStringLiteral("advancedsettings.xml could not be backed up, so it was not replaced. See log.");
        if (earlier.outcome == DeviceProof::Outcome::Unreachable)
            text += QLatin1Char('\n') + unreachableText(earlier.reason);
        Prompt::critical(m_context.dialogParent(), QString(), text);
        return false;
    }
    // kept is empty when no earlier backup had to move.
    if (!kept.isEmpty())
        logfile(QStringLiteral("earlier backup kept as ") + kept);
    return true;
}
