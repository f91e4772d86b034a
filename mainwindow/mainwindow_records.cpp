// The device-record editor, Preferences, the update check, Help and About.
#include "mainwindow/mainwindow.h"

#include "core/appinfo.h"
#include "core/eraseguard.h"
#include "core/instancelock.h"
#include "core/preferencesettings.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/settingsfile.h"
#include "core/net/updatecheck.h"
#include "core/net/webaddresses.h"
#include "devices/devicedatabase.h"
#include "devices/nohscrolltablewidget.h"
#include "devices/recordeditor.h"
#include "dialogs/preferencesdialog.h"
#include "dialogs/updateofferdialog.h"
#include "dialogs/dialog2.h"
#include "dialogs/dialogkeys.h"
#include "dialogs/helpdialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QStackedWidget>
#include <QUrl>

// ---- Device-record editor ---------------------------------------------------

void MainWindow::dataentry(bool isNewRecord)
{
    // Without a database there is no table to edit or reload.
    if (!isComplete())
        return;
    // With a button stack, its current page decides. Without one, the stored pageIndex does, and
    // page 0 counts as the Kodi view.
    const bool kodiView = buttonStack ? buttonStack->currentIndex() == 0 : pageIndex == 0;
    // When the editor's outcome asks to reinitialize, the erase flow runs, and that flow still
    // asks the user before deleting anything.
    if (RecordEditor(*this, deviceTable).edit(isNewRecord, kodiView) == RecordEditor::Outcome::ReinitializeAsked)
        on_Erase_Morvane_database_triggered();
}

// ---- Preferences ------------------------------------------------------------

void MainWindow::on_actionPreferences_triggered()
{
    // Without a database the window has no body to rebuild.
    if (!isComplete())
        return;
    // The dialog lives on the stack and is window-modal, so it blocks only this window and is
    // destroyed when the method returns.
    adbprefDialog dialog(this);
    dialog.setWindowModality(Qt::WindowModal);

    // Every field is seeded from the settings file as it is now. The one stored terminal index
    // goes to both the Linux and the Mac box, because only one value is kept.
    const PreferenceValues stored = preferencesFromSettings(readSettingsFile(dataDir));
    dialog.setCheckVersion(stored.checkVersion);
    dialog.setAskScrcpy(stored.askScrcpy);
    dialog.setStartView(stored.startView);
    dialog.setDefaultWindowIndex(stored.defaultWindow);
    dialog.setLinTermIndex(stored.terminal);
    dialog.setMacTermIndex(stored.terminal);
    dialog.setDownloadFolder(stored.download);
    dialog.setInstallFolder(stored.install);
    dialog.setBackupFolder(stored.backup);
    dialog.setLocalAdb(stored.localAdb);
    dialog.setFmFontIndex(stored.fmFont);
    dialog.setLgFontIndex(stored.lgFont);
    dialog.setMdFontIndex(stored.mdFont);
    dialog.setSmFontIndex(stored.smFont);

    // Any result other than Accepted leaves both the settings file and the fonts untouched.
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    PreferenceValues chosen;
    chosen.checkVersion = dialog.checkVersion();
    chosen.askScrcpy = dialog.askScrcpy();
    chosen.startView = dialog.startView();
    chosen.defaultWindow = dialog.defaultWindowIndex();
    // platformCode 2 reads the Mac terminal box; every other platform code reads the Linux one.
    chosen.terminal = platformCode == 2 ? dialog.macTermIndex() : dialog.linTermIndex();
    chosen.download = dialog.downloadFolder();
    chosen.install = dialog.installFolder();
    chosen.backup = dialog.backupFolder();
    chosen.localAdb = dialog.localAdb();
    chosen.fmFont = dialog.fmFontIndex();
    chosen.lgFont = dialog.lgFontIndex();
    chosen.mdFont = dialog.mdFontIndex();
    chosen.smFont = dialog.smFontIndex();

    // Written over what the file holds now, so keys the dialog does not show
    // ("startapp", "stopapp") stay; an unreadable file is left alone.
    QString reason;
    // A failed write only shows the file path and the reason; the new fonts below are still
    // applied to this session.
    if (!updateSettingsFile(dataDir, preferenceChanges(chosen, platformCode), &reason))
        Prompt::critical(this, QString(),
                         QStringLiteral("Preferences not saved to ") + settingsFilePath(dataDir)
                             + QStringLiteral(":\n") + reason);

    // Font sizes are derived from the chosen indexes and the window is resized to fit them, even
    // if saving failed.
    largeFontSize = largeFontForIndex(chosen.lgFont);
    mediumFontSize = mediumFontForIndex(chosen.mdFont);
    smallFontSize = smallFontForIndex(chosen.smFont);
    fileManagerFontSize = fileManagerFontForIndex(chosen.fmFont);
    setWindowSize();
}

// ---- Update check -------------------------------------------------------------

void MainWindow::do_versioncheck()
{
    // Both flags default to false when missing, so with no file the window starts on page 1 and no
    // version check runs.
    const QJsonObject settings = readSettingsFile(dataDir);
    const bool checkversion = settingBool(settings, QStringLiteral("checkversion"), false);
    const bool startview = settingBool(settings, QStringLiteral("startview"), false);

    // startview true selects page 0, the Kodi page, and false selects page 1; the same flag is
    // passed to showKodiMenus.
    pageIndex = startview ? 0 : 1;
    if (buttonStack)
        buttonStack->setCurrentIndex(pageIndex);
    showKodiMenus(startview);

    if (!checkversion)
        return;
    // With no site behind the address every start would end in an error box
    // that the user can do nothing about.
    if (WebAddresses::isPlaceholder(versionUrl)) {
        logfile(WebAddresses::versionCheckSkippedLine());
        return;
    }
    const QUrl url(versionUrl);
    // An invalid URL gives a single Cancel box and starts no request.
    if (!url.isValid()) {
        Prompt::critical(this, QString(), QStringLiteral("Invalid URL for version check"), Prompt::Cancel);
        return;
    }
    // The check is parented to the window, and onReqCompleted schedules its deletion once it
    // reports finished.
    auto* check = new UpdateCheck(this);
    connect(check, &UpdateCheck::finished, this, &MainWindow::onReqCompleted);
    check->start(network(), url);
}

void MainWindow::onReqCompleted()
{
    // The sender must be an UpdateCheck; a call from anywhere else returns with no effect.
    auto* check = qobject_cast<UpdateCheck*>(sender());
    if (!check)
        return;
    // deleteLater defers deletion to the event loop, so answer() and version() can still be read
    // below.
    check->deleteLater();
    // Nobody asked at start: a failure is only logged (by the check), never a box.
    if (check->answer() != UpdateCheck::Answer::OtherVersion)
        return;
    // Only an OtherVersion answer reaches this offer; a matching version or a failure leaves
    // nothing on screen.
    UpdateOfferDialog offer(this, check->version(), UpdateOfferDialog::Kind::AtStart);
    Prompt::instance().execDialog(&offer);
}

void MainWindow::on_actionView_Changelog_triggered()
{
    Prompt::instance().openUrl(QUrl(WebAddresses::changelog()));
}

void MainWindow::on_View_Changelog_triggered()
{
    // The second changelog menu entry reuses the same URL opening.
    on_actionView_Changelog_triggered();
}

void MainWindow::on_donate_clicked()
{
    Prompt::instance().openUrl(QUrl(WebAddresses::donationPage()));
}

// ---- Initialize morvane -----------------------------------------------------

void MainWindow::on_Erase_Morvane_database_triggered()
{
    // The question has no parent window; any answer but Yes leaves all data untouched.
    if (Prompt::destructiveQuestion(
            nullptr, QString(),
            QStringLiteral("Initialize morvane?\nWARNING: This action will delete all device records and settings, "
                           "then close and restart morvane. Are you sure you want to proceed?"),
            Prompt::Yes | Prompt::No, Prompt::Icon::Critical)
        != Prompt::Yes)
        return;

    // Deleted recursively, so only the program's own folder under home, and
    // never through a link that points somewhere else.
    const QString folder = QDir::cleanPath(dataDir);
    // The folder must pass isErasableDataFolder against the expected data directory and the home
    // path, and must not itself be a symlink. Otherwise nothing is deleted and the log names the
    // refused folder.
    if (!isErasableDataFolder(dataDir, dataDirectory(), QDir::homePath()) || QFileInfo(folder).isSymLink()) {
        logfile(QStringLiteral("Initialize morvane: refused to delete the data folder \"") + dataDir
                + QStringLiteral("\""));
        Prompt::critical(this, QString(), QStringLiteral("The data folder was not deleted. See log."));
        return;
    }

    // Database connections are closed and the instance lock is released before the folder is
    // deleted and a new copy is started.
    DeviceDatabase::closeAllConnections();
    InstanceLock::release();

    // A folder that is already gone is skipped, and the quit and restart still follow.
    if (QFileInfo::exists(folder))
        QDir(folder).removeRecursively();

    // quit() only asks the event loop to end after this slot returns, so the detached restart with
    // the same arguments still runs on the next line.
    QCoreApplication::quit();
    Prompt::instance().startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments());
}

// ---- Help and About -----------------------------------------------------------

void MainWindow::on_actionHelp_triggered()
{
    // The help dialog is created with no parent.
    helpDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Help"));
    Prompt::instance().execDialog(&dialog);
}

void MainWindow::on_actionAbout_triggered()
{
    Dialog2 dialog(this);
    dialog.setWindowModality(Qt::WindowModal);
    // The About text is the program name, a space, the version and then the suffix, joined with no
    // further separator.
    dialog.setVersionText(programName + QLatin1Char(' ') + programVersion + versionSuffix);
    Prompt::instance().execDialog(&dialog);
}
