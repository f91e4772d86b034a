/*
 * Opens the file manager window for a device the user picks: sets busybox permissions, makes sure
 * busybox is there (offering to install it), finds the Kodi data path, then shows a non-modal
 * usbfileDialog with both panes at /sdcard/. An unanswered check or a declined step returns null
 * with no window. The window geometry is kept under one QSettings key, written by saveGeometry and
 * read by open.
 */
#include "filemanager/filemanager.h"

#include "core/actioncontext.h"
#include "core/devices/devicehelpers.h"
#include "core/kodi/kodifolders.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
#include "filemanager/usbfiledialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char geometryKey[] = "fmdialogGeometry";

QSettings geometryStore()
{
    return QSettings(QStringLiteral("travik"), QStringLiteral("morvane"));
}

} // namespace

FileManager::FileManager(ActionContext& context)
    : m_context(context)
{
}

usbfileDialog* FileManager::open(bool kodiView, int fontSize)
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return nullptr;
    const QString download =
        settingString(readSettingsFile(m_context.dataFolder()), QStringLiteral("download"));
    DeviceHelpers helpers(m_context);
    helpers.busybox_permissions(device);
    const DeviceCheck busybox = helpers.checkBusybox(device);
    if (!busybox.answered()) {
        // A device that did not answer has not lost its busybox.
        reportUnreachable(m_context.dialogParent(), busybox.reason);
        return nullptr;
    }
    // Declining, or an install that fails, returns null; only Yes with a working install goes on
    // to the Kodi lookup.
    if (busybox.no()) {
        QWidget* parent = m_context.dialogParent();
        if (Prompt::question(parent, QString(), QStringLiteral("Busybox not found. Install?")) != Prompt::Yes
            || !helpers.reinstallBusybox(device))
            return nullptr;
        Prompt::information(parent, QString(), QStringLiteral("Busybox installed."));
    }

    DeviceCheck read;
    const QString kodiPath = KodiFolders(m_context).kodiDataPath(device, &read);
    // Only an unanswered lookup stops here; any other outcome passes kodiPath on as it came.
    if (!read.answered()) {
        Prompt::critical(m_context.dialogParent(), QString(), unreachableText(read.reason));
        return nullptr;
    }

    auto* dialog = new usbfileDialog(kodiView, fontSize, m_context.dialogParent());
    dialog->setModal(false);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setDevice(device);
    dialog->setTitle(device.record.description);
    dialog->setKodiPath(kodiPath);
    dialog->setPullDir(pullFolder(device.record.pulldir, download));
    dialog->setScriptsFolder(m_context.scriptsFolder());
    dialog->setPath1(QStringLiteral("/sdcard/"));
    dialog->setPath2(QStringLiteral("/sdcard/"));
    // The dialog stays open after open returns, so ending it hands it to its own releaseWhenIdle.
    QObject::connect(dialog, &QDialog::finished, dialog, &usbfileDialog::releaseWhenIdle);
    const QByteArray geometry = geometryStore().value(QLatin1String(geometryKey)).toByteArray();
    // An empty value, as before any geometry was saved, leaves the dialog's default size and
    // place.
    if (!geometry.isEmpty())
        dialog->restoreGeometry(geometry);
    dialog->show();
    return dialog;
}

void FileManager::saveGeometry(const QWidget* window)
{
    if (window)
        geometryStore().setValue(QLatin1String(geometryKey), window->saveGeometry());
}

// The device's pulldir comes first, then the download folder of the settings, then the home
// folder. A set path that is not an existing folder is logged and falls straight to home, not to
// the next choice: pulldir "/x" missing with download "/d" present gives home.
QString FileManager::pullFolder(const QString& pulldir, const QString& download)
{
    const QString home = QDir::homePath();
    if (!pulldir.isEmpty()) {
        if (QFileInfo(pulldir).isDir())
            return pulldir;
        logfile(QStringLiteral("Pull path: ") + pulldir + QStringLiteral(" not found"));
        return home;
    }
    if (!download.isEmpty()) {
        if (QFileInfo(download).isDir())
            return download;
        logfile(QStringLiteral("Download path: ") + download + QStringLiteral(" not found"));
        return home;
    }
    logfile(QStringLiteral("Defaulting to home directory: ") + home);
    return home;
}
