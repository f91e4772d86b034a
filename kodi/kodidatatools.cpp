/*
 * Device actions on Kodi's data: removing thumbnails and texture databases, pushing a keymap or
 * splash image, measuring the data folder's size, and setting an app's storage permission. Each
 * public action first has the user choose a device through the ActionContext, then finds Kodi's
 * data folder with KodiFolders. When a check goes unanswered, the action ends with an unreachable
 * report instead of guessing. kodiInstalled, makeFolder and chooseFile are shared steps, and
 * issueText shapes what reaches the log. Long commands go through the context's long-job runners,
 * and some actions finish with showJobDone or showJobFailed.
 */
#include "kodi/kodidatatools.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/deviceproof.h"
#include "core/devices/devicehelpers.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicepathcheck.h"
#include "core/kodi/kodidatasize.h"
#include "core/kodi/kodifolders.h"
#include "core/kodi/kodithumbnails.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "core/tools/storagepermission.h"
#include "kodi/setpdialog.h"

#include <QDir>

namespace {

// What the log keeps of a command that was not done: the device's words, or
// that it did not answer.
QString issueText(const DeviceProof& proof)
{
    // Only an unanswered command with empty output gets the unreachable text; a refusal, or an
    // unanswered command that still printed something, keeps the device's output.
    return proof.outcome == DeviceProof::Outcome::Unreachable && proof.output.isEmpty() ? unreachableText(proof.reason)
                                                                                         : proof.output;
}

} // namespace

KodiDataTools::KodiDataTools(ActionContext& context)
    : m_context(context)
{
}

void KodiDataTools::deleteThumbnails()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    DeviceCheck read;
    // Thumbnails use the internal data path; dataSize instead looks for a relocated package
    // folder.
    const QString dataFolder = KodiFolders(m_context).kodiDataPathInternal(device, &read);
    if (!read.answered()) {
        reportUnreachable(m_context.dialogParent(), read.reason);
        return;
    }
    const DeviceCheck thumbnails = checkPathExists(device.line(), dataFolder + QStringLiteral("/userdata/Thumbnails"));
    if (!thumbnails.answered()) {
        reportUnreachable(m_context.dialogParent(), thumbnails.reason);
        return;
    }
    if (thumbnails.no()) {
        Prompt::critical(parent, QString(), QStringLiteral("Thumbnails not found!"));
        return;
    }
    if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Delete Thumbnails?")) != Prompt::Yes)
        return;
    // This guard runs after the user said yes and before any removal; a path that fails it leaves
    // everything in place.
    if (!isKodiDataFolder(dataFolder)) {
        logfile(QStringLiteral("Thumbnails not removed, not Kodi's data folder: ") + dataFolder);
        Prompt::critical(parent, QString(), dataFolder + QStringLiteral(" is not Kodi's data folder. Nothing was removed."));
        return;
    }

    logfile(QStringLiteral("Removing Thumbnails"));
    // "Deleted" only when the device said that both removals were done.
    const DeviceProof folderRemoved = m_context.runProvenLongJob(
        AdbLine(thumbnailFolderRemoval(device.line(), dataFolder)).thenDone(), QStringLiteral("Removing Thumbnails"));
    if (!folderRemoved.done())
        logfile(QStringLiteral("Thumbnail directory issue: ") + issueText(folderRemoved));
    DeviceProof databasesRemoved;
    // The database removal is skipped only when the device did not answer; a folder removal that
    // answered but failed still moves on to the databases.
    if (folderRemoved.outcome != DeviceProof::Outcome::Unreachable) {
        databasesRemoved = runProven(AdbLine(textureDatabasesRemoval(device.line(), dataFolder)).thenDone());
        if (!databasesRemoved.done())
            logfile(QStringLiteral("Textures database issue: ") + issueText(databasesRemoved));
    }
    if (!folderRemoved.done() || !databasesRemoved.done()) {
        QString text = QStringLiteral("Errors. See log");
        // This chooses which unreachable reason goes in the box: the folder step's when it went
        // unanswered, otherwise the database step's.
        const DeviceProof& last =
            folderRemoved.outcome == DeviceProof::Outcome::Unreachable ? folderRemoved : databasesRemoved;
        if (last.outcome == DeviceProof::Outcome::Unreachable)
            text += QLatin1Char('\n') + unreachableText(last.reason);
        Prompt::critical(parent, QString(), text);
        m_context.showJobFailed(QStringLiteral("Thumbnail removal"), device);
        return;
    }
    Prompt::information(parent, QString(), QStringLiteral("Thumnails deleted"));
    m_context.showJobDone(QStringLiteral("Thumbnail removal"), device);
}

void KodiDataTools::pushRemote()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    // A missing package stops the action before any folder is read or made.
    if (!kodiInstalled(device))
        return;
    DeviceCheck read;
    const QString dataFolder = KodiFolders(m_context).kodiDataPathInternal(device, &read);
    if (!read.answered()) {
        reportUnreachable(m_context.dialogParent(), read.reason);
        return;
    }
    const DeviceCheck dataThere = checkPathExists(device.line(), dataFolder);
    if (!dataThere.answered()) {
        reportUnreachable(m_context.dialogParent(), dataThere.reason);
        return;
    }
    if (dataThere.no()) {
        Prompt::critical(parent, QString(), QStringLiteral("Kodi data not found") + dataFolder);
        return;
    }
    const QString keymaps = dataFolder + QStringLiteral("/userdata/keymaps/");
    // The keymaps folder is made before the file chooser opens, so a cancelled choice can still
    // leave an empty folder behind.
    if (!makeFolder(device, keymaps))
        return;
    const QString keymap = chooseFile(QStringLiteral("Choose remote xml file"), QStringLiteral("Files (*.xml)"));
    if (keymap.isEmpty())
        return;

    const QString deviceFile = keymaps + QStringLiteral("/keyboard.xml");
    // This push uses pushDeviceFile's default runner, unlike the splash screen, which runs as a
    // long job.
    const DeviceFilePush push = pushDeviceFile(device.line(), keymap, deviceFile);
    logfile(QStringLiteral("push remote:") + push.output);
    if (push.done)
        Prompt::information(parent, QString(), QStringLiteral("Remote xml installed."));
    else
        Prompt::critical(parent, QString(), notPushedText(QStringLiteral("Remote xml installation failed."), {deviceFile}));
}

void KodiDataTools::splashScreen()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    DeviceHelpers helpers(m_context);
    // Without busybox the action stops before the data folder is read.
    if (!helpers.is_busybox(device)) {
        Prompt::critical(nullptr, QString(), QStringLiteral("Busybox installation failed."));
        return;
    }
    helpers.busybox_permissions(device);
    if (!kodiInstalled(device))
        return;
    DeviceCheck read;
    // media is built before read is checked, but it is only used after the device has answered.
    const QString media = KodiFolders(m_context).kodiDataPathInternal(device, &read) + QStringLiteral("/media");
    if (!read.answered()) {
        reportUnreachable(m_context.dialogParent(), read.reason);
        return;
    }
    if (!makeFolder(device, media))
        return;
    const QString image =
        chooseFile(QStringLiteral("Choose splash screen file"), QStringLiteral("Files (*.png *.jpg *.jpeg)"));
    if (image.isEmpty())
        return;

    // The image is always saved as splash.png, even when the user picked a .jpg or .jpeg.
    const QString deviceFile = media + QStringLiteral("/splash.png");
    const DeviceFilePush push =
        pushDeviceFile(device.line(), image, deviceFile, [this](const AdbLine& line, int* exitCode) {
            return m_context.runLongJob(line, QStringLiteral("Splash Screen"), exitCode);
        });
    logfile(push.output);
    if (push.done) {
        Prompt::information(parent, QString(), QStringLiteral("Splash screen installed."));
        m_context.showJobDone(QStringLiteral("Splash screen"), device);
    } else {
        Prompt::critical(parent, QString(), notPushedText(QStringLiteral("Splash screen installation failed."), {deviceFile}));
        m_context.showJobFailed(QStringLiteral("Splash screen"), device);
    }
}

void KodiDataTools::dataSize()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    bool found = false;
    DeviceCheck read;
    // When no relocated package folder is found, the size comes from the default
    // /sdcard/Android/data/<package> folder.
    QString folder = KodiFolders(m_context).relocatedPackageFolder(device, &found, nullptr, &read);
    if (!read.answered()) {
        reportUnreachable(m_context.dialogParent(), read.reason);
        return;
    }
    if (!found)
        folder = QStringLiteral("/sdcard/Android/data/") + device.record.xbmcpackage;
    // du -sh prints the size and then the path, and kodiDataSizeText picks out the size; an empty
    // result means it could not be read.
    const QString output = m_context.runLongJob(device.line().shell("du -sh").word(folder),
                                                QStringLiteral("calculating data size"));
    const QString size = kodiDataSizeText(output);
    Prompt::information(nullptr, QStringLiteral("Kodi Data"), QStringLiteral("Kodi data size:  ") + size);
    if (size.isEmpty()) {
        // The raw du output is logged so an unread size can be traced.
        logfile(QStringLiteral("Kodi data size not read: ") + output.trimmed());
        m_context.showJobFailed(QStringLiteral("Data size"), device);
    } else {
        m_context.showJobDone(QStringLiteral("Data size"), device, size);
    }
}

void KodiDataTools::setStoragePermission(bool kodiPageShown)
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    setpDialog dialog(parent);
    // The package name is filled in only when called from the Kodi page; otherwise the user enters
    // it in the dialog.
    if (kodiPageShown)
        dialog.setPackageName(device.record.xbmcpackage);
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;
    // appops prints nothing when it worked, and so does a device that went away.
    const DeviceProof set =
        runProven(storagePermissionLine(device.line(), dialog.packageName(), dialog.allow()));
    if (set.done()) {
        Prompt::information(parent, QString(), QStringLiteral("app permissions set"));
        return;
    }
    logfile(issueText(set));
    QString text = QStringLiteral("Error setting app permissions");
    if (set.outcome == DeviceProof::Outcome::Unreachable)
        text += QLatin1Char('\n') + unreachableText(set.reason);
    Prompt::critical(parent, QString(), text);
}

bool KodiDataTools::kodiInstalled(const TargetDevice& device)
{
    const QString package = device.record.xbmcpackage;
    // A yes is checked first; an unanswered check is then told apart from a clear "not installed".
    const DeviceCheck installed = DeviceHelpers(m_context).checkPackage(device, package);
    if (installed.yes())
        return true;
    if (!installed.answered()) {
        reportUnreachable(m_context.dialogParent(), installed.reason);
        return false;
    }
    Prompt::critical(m_context.dialogParent(), QString(), package + QStringLiteral(" not installed"));
    return false;
}

bool KodiDataTools::makeFolder(const TargetDevice& device, const QString& folder)
{
    const DeviceCheck there = checkPathExists(device.line(), folder);
    if (!there.answered()) {
        reportUnreachable(m_context.dialogParent(), there.reason);
        return false;
    }
    if (there.yes())
        return true;
    // A folder that could not be made fails the push that follows, which says so.
    const DeviceProof made = runProven(device.line().shell("mkdir -p").word(folder).thenDone());
    if (!made.done())
        logfile(QStringLiteral("mkdir -p ") + folder + QStringLiteral(": ") + issueText(made));
    // Only an unanswered device stops here; an answered mkdir failure returns true and is left for
    // the push to report.
    if (made.outcome == DeviceProof::Outcome::Unreachable) {
        reportUnreachable(m_context.dialogParent(), made.reason);
        return false;
    }
    return true;
}

QString KodiDataTools::chooseFile(const QString& caption, const QString& filter)
{
    QWidget* parent = m_context.dialogParent();
    // The file dialog starts in the user's home folder; an empty result, from either cancel, tells
    // the caller to stop.
    const QString file = Prompt::instance().getOpenFileName(parent, caption, QDir::homePath(), filter);
    if (file.isEmpty())
        return QString();
    // Returning an empty string for "No" lets callers treat a declined push the same as a
    // cancelled choice.
    if (Prompt::destructiveQuestion(parent, QStringLiteral("Push"), file + QStringLiteral(" selected. Continue?"))
        != Prompt::Yes)
        return QString();
    return file;
}
