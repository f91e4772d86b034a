// The device-record editor, Preferences, the update check, Help and About.
#include "mainwindow/mainwindow.h"

#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/deviceserials.h"
#include "core/eraseguard.h"
#include "core/preferencesettings.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/recordfields.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/webaddresses.h"
#include "devices/devicedatabase.h"
#include "devices/nohscrolltablewidget.h"
#include "devices/recordeditordialog.h"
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
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>

namespace {

QString boundValuesLine(const DeviceRecord& r)
{
    // Joined piece by piece: a value holding "%2" must not be substituted.
    return QStringLiteral("Bound values: description=") + r.description + QStringLiteral(", daddr=") + r.daddr
        + QStringLiteral(", port=") + r.port + QStringLiteral(", isusb=")
        + (r.isusb ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", ostype=") + r.ostype
        + QStringLiteral(", data_root=") + r.data_root + QStringLiteral(", xbmcpackage=") + r.xbmcpackage
        + QStringLiteral(", pulldir=") + r.pulldir + QStringLiteral(", disableroot=")
        + QString::number(r.disableroot ? 1 : 0) + QStringLiteral(", filepath=") + r.filepath
        + QStringLiteral(", scrcpy=") + r.flag5;
}

} // namespace

// ---- Device-record editor ---------------------------------------------------

void MainWindow::dataentry(bool isNewRecord)
{
    // Without a database there is no table to edit or reload.
    if (!isComplete())
        return;

    DeviceRecord record;
    const QStringList serials =
        serialsFromDevicesOutput(runAdbCommand(AdbLine::withoutDevice().arg("devices")));

    QString oldDescription;
    if (isNewRecord) {
        record.filepath = QStringLiteral("/files/.kodi");
        record.port = QStringLiteral("5555");
    } else {
        QTableWidgetItem* item = selectedNameItem();
        if (!item)
            return;
        oldDescription = item->text();
        record = queryDeviceRecord(oldDescription);
    }
    record.ostype = QStringLiteral("0"); // the editor always opens on Android

    const bool kodiView = buttonStack ? buttonStack->currentIndex() == 0 : pageIndex == 0;
    preferencesDialog dialog(this, kodiView);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setVersion(programVersion);
    dialog.setDeviceList(serials);
    dialog.setRecord(record);
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted) {
        loadDeviceTableX(deviceTable);
        return;
    }

    const DeviceRecord edited = dialog.editedRecord();
    if (edited.description.isEmpty()) {
        Prompt::critical(this, QString(), QStringLiteral("Description cannot be empty."));
        return;
    }
    // The address and the port become adb arguments: each must stay one plain value.
    if (!isPlainAddress(edited.daddr)) {
        Prompt::critical(this, QString(),
                         QStringLiteral("The address must be one word, without blanks or quotes, "
                                        "and must not start with \"-\"."));
        return;
    }
    if (!isValidPort(edited.port)) {
        Prompt::critical(this, QString(), QStringLiteral("The port must be a number from 1 to 65535, or empty."));
        return;
    }
    if (isNewRecord && DeviceDatabase::descriptionExists(edited.description)) {
        Prompt::critical(this, QString(), QStringLiteral("A device with this description already exists."));
        return;
    }

    const DeviceDatabase::WriteResult written = isNewRecord ? DeviceDatabase::insertRecord(edited)
                                                            : DeviceDatabase::updateRecord(oldDescription, edited);
    if (written.ok) {
        logfile(QStringLiteral("Query executed successfully for ")
                + (isNewRecord ? QStringLiteral("INSERT") : QStringLiteral("UPDATE")));
        loadDeviceTableX(deviceTable);
        return;
    }

    logfile(QStringLiteral("Query error: ") + written.error);
    logfile(QStringLiteral("SQL statement: ") + written.statement);
    logfile(boundValuesLine(edited));
    if (written.error.contains(QLatin1String("Parameter count mismatch"))) {
        int answer = Prompt::NoButton;
        do {
            answer = Prompt::destructiveQuestion(
                this, QStringLiteral("Parameter Mismatch Error"),
                QStringLiteral("Parameter count mismatch detected. Would you like to re-initialize morvane?"));
        } while (answer != Prompt::Yes && answer != Prompt::No);
        if (answer == Prompt::Yes)
            on_Erase_Morvane_database_triggered();
        return;
    }
    Prompt::critical(this, QString(),
                     (isNewRecord ? QStringLiteral("Failed to insert into database: ")
                                  : QStringLiteral("Failed to update database: "))
                         + written.error);
}

// ---- Preferences ------------------------------------------------------------

void MainWindow::on_actionPreferences_triggered()
{
    adbprefDialog dialog(this);
    dialog.setWindowModality(Qt::WindowModal);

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

    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    PreferenceValues chosen;
    chosen.checkVersion = dialog.checkVersion();
    chosen.askScrcpy = dialog.askScrcpy();
    chosen.startView = dialog.startView();
    chosen.defaultWindow = dialog.defaultWindowIndex();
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
    if (!updateSettingsFile(dataDir, preferenceChanges(chosen, platformCode)))
        Prompt::critical(this, QString(),
                         QStringLiteral("Preferences not saved: morvane.json could not be read or written. See log."));

    largeFontSize = largeFontForIndex(chosen.lgFont);
    mediumFontSize = mediumFontForIndex(chosen.mdFont);
    smallFontSize = smallFontForIndex(chosen.smFont);
    fileManagerFontSize = fileManagerFontForIndex(chosen.fmFont);
    setWindowSize();
}

// ---- Update check -------------------------------------------------------------

void MainWindow::do_versioncheck()
{
    const QJsonObject settings = readSettingsFile(dataDir);
    const bool checkversion = settingBool(settings, QStringLiteral("checkversion"), false);
    const bool startview = settingBool(settings, QStringLiteral("startview"), false);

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
    if (!url.isValid()) {
        Prompt::critical(this, QString(), QStringLiteral("Invalid URL for version check"), Prompt::Cancel);
        return;
    }
    QNetworkReply* reply = network()->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, &MainWindow::onReqCompleted);
}

void MainWindow::onReqCompleted()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        Prompt::critical(this, QString(), QStringLiteral("Network error: ") + reply->errorString(), Prompt::Cancel);
        reply->deleteLater();
        return;
    }
    const QString latest = QString::fromUtf8(reply->readAll()).trimmed();
    if (latest != programVersion) {
        UpdateOfferDialog offer(this, latest, UpdateOfferDialog::Kind::AtStart);
        Prompt::instance().execDialog(&offer);
    }
    reply->deleteLater();
}

void MainWindow::on_actionView_Changelog_triggered()
{
    Prompt::instance().openUrl(QUrl(WebAddresses::changelog()));
}

void MainWindow::on_View_Changelog_triggered()
{
    on_actionView_Changelog_triggered();
}

void MainWindow::on_donate_clicked()
{
    Prompt::instance().openUrl(QUrl(WebAddresses::donationPage()));
}

// ---- Initialize morvane -----------------------------------------------------

void MainWindow::on_Erase_Morvane_database_triggered()
{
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
    if (!isErasableDataFolder(dataDir, dataDirectory(), QDir::homePath()) || QFileInfo(folder).isSymLink()) {
        logfile(QStringLiteral("Initialize morvane: refused to delete the data folder \"") + dataDir
                + QStringLiteral("\""));
        Prompt::critical(this, QString(), QStringLiteral("The data folder was not deleted. See log."));
        return;
    }

    DeviceDatabase::closeAllConnections();

    if (QFileInfo::exists(folder))
        QDir(folder).removeRecursively();

    QCoreApplication::quit();
    Prompt::instance().startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments());
}

// ---- Help and About -----------------------------------------------------------

void MainWindow::on_actionHelp_triggered()
{
    helpDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Help"));
    Prompt::instance().execDialog(&dialog);
}

void MainWindow::on_actionAbout_triggered()
{
    Dialog2 dialog(this);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setVersionText(programName + QLatin1Char(' ') + programVersion + versionSuffix);
    Prompt::instance().execDialog(&dialog);
}
