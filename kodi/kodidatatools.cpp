#include "kodi/kodidatatools.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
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
    const QString dataFolder = KodiFolders(m_context).kodiDataPathInternal(device);
    if (!devicePathExists(device.line(), dataFolder + QStringLiteral("/userdata/Thumbnails"))) {
        Prompt::critical(parent, QString(), QStringLiteral("Thumbnails not found!"));
        return;
    }
    if (Prompt::destructiveQuestion(parent, QString(), QStringLiteral("Delete Thumbnails?")) != Prompt::Yes)
        return;
    if (!isKodiDataFolder(dataFolder)) {
        logfile(QStringLiteral("Thumbnails not removed, not Kodi's data folder: ") + dataFolder);
        Prompt::critical(parent, QString(), dataFolder + QStringLiteral(" is not Kodi's data folder. Nothing was removed."));
        return;
    }

    logfile(QStringLiteral("Removing Thumbnails"));
    const QString folderOutput =
        m_context.runLongJob(thumbnailFolderRemoval(device.line(), dataFolder), QStringLiteral("Removing Thumbnails"));
    if (!folderOutput.isEmpty())
        logfile(QStringLiteral("Thumbnail directory issue: ") + folderOutput);
    const QString databaseOutput = runAdbCommand(textureDatabasesRemoval(device.line(), dataFolder));
    if (!databaseOutput.isEmpty()) {
        logfile(QStringLiteral("Textures database issue: ") + databaseOutput);
        Prompt::critical(parent, QString(), QStringLiteral("Errors. See log"));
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
    if (!kodiInstalled(device))
        return;
    const QString dataFolder = KodiFolders(m_context).kodiDataPathInternal(device);
    if (!devicePathExists(device.line(), dataFolder)) {
        Prompt::critical(parent, QString(), QStringLiteral("Kodi data not found") + dataFolder);
        return;
    }
    const QString keymaps = dataFolder + QStringLiteral("/userdata/keymaps/");
    makeFolder(device, keymaps);
    const QString keymap = chooseFile(QStringLiteral("Choose remote xml file"), QStringLiteral("Files (*.xml)"));
    if (keymap.isEmpty())
        return;

    const QString deviceFile = keymaps + QStringLiteral("/keyboard.xml");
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
    if (!helpers.is_busybox(device)) {
        Prompt::critical(nullptr, QString(), QStringLiteral("Busybox installation failed."));
        return;
    }
    helpers.busybox_permissions(device);
    if (!kodiInstalled(device))
        return;
    const QString media = KodiFolders(m_context).kodiDataPathInternal(device) + QStringLiteral("/media");
    makeFolder(device, media);
    const QString image =
        chooseFile(QStringLiteral("Choose splash screen file"), QStringLiteral("Files (*.png *.jpg *.jpeg)"));
    if (image.isEmpty())
        return;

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
    QString folder = KodiFolders(m_context).relocatedPackageFolder(device, &found);
    if (!found)
        folder = QStringLiteral("/sdcard/Android/data/") + device.record.xbmcpackage;
    const QString output = m_context.runLongJob(device.line().shell("du -sh").word(folder),
                                                QStringLiteral("calculating data size"));
    const QString size = kodiDataSizeText(output);
    Prompt::information(nullptr, QStringLiteral("Kodi Data"), QStringLiteral("Kodi data size:  ") + size);
    if (size.isEmpty()) {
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
    if (kodiPageShown)
        dialog.setPackageName(device.record.xbmcpackage);
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;
    const QString output = runAdbCommand(storagePermissionLine(device.line(), dialog.packageName(), dialog.allow()));
    if (storagePermissionSet(output)) {
        Prompt::information(parent, QString(), QStringLiteral("app permissions set"));
        return;
    }
    logfile(output);
    Prompt::critical(parent, QString(), QStringLiteral("Error setting app permissions"));
}

bool KodiDataTools::kodiInstalled(const TargetDevice& device)
{
    const QString package = device.record.xbmcpackage;
    if (DeviceHelpers(m_context).is_package(device, package))
        return true;
    Prompt::critical(m_context.dialogParent(), QString(), package + QStringLiteral(" not installed"));
    return false;
}

void KodiDataTools::makeFolder(const TargetDevice& device, const QString& folder)
{
    if (!devicePathExists(device.line(), folder))
        runAdbCommand(device.line().shell("mkdir -p").word(folder));
}

QString KodiDataTools::chooseFile(const QString& caption, const QString& filter)
{
    QWidget* parent = m_context.dialogParent();
    const QString file = Prompt::instance().getOpenFileName(parent, caption, QDir::homePath(), filter);
    if (file.isEmpty())
        return QString();
    if (Prompt::destructiveQuestion(parent, QStringLiteral("Push"), file + QStringLiteral(" selected. Continue?"))
        != Prompt::Yes)
        return QString();
    return file;
}
