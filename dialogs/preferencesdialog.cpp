/*
 * Builds the Preferences dialog in code and moves settings in and out through one setter and one
 * getter per widget. buildUi lays out a column of check boxes, combo rows, folder rows and the
 * Cancel, Updates and OK buttons, with addComboRow and addFolderRow making the repeated rows. OK
 * accepts and Cancel rejects, and neither stores anything itself. Updates runs an UpdateCheck
 * through the dialog's network manager. The answer comes back in onRequestCompleted, which offers
 * the new version when there is one.
 */
#include "dialogs/preferencesdialog.h"

#include "core/appinfo.h"
#include "core/net/updatecheck.h"
#include "core/net/webaddresses.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "dialogs/dialogkeys.h"
#include "dialogs/updateofferdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

adbprefDialog::adbprefDialog(QWidget* parent)
    : QDialog(parent)
    , networkManager(new QNetworkAccessManager(this))
{
    // Fourteen rows in a fixed 300 x 500: a smaller font and plainer buttons
    // than the rest of the program keep every text whole.
    setStyleSheet(QStringLiteral(
        "QWidget { font-size: 9pt; } QPushButton { padding: 3px 2px; } QLineEdit { padding: 1px 2px; }"));
    buildUi();
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(300, 500);
    // Only carried through the dialog, so the stored terminal choice survives.
    for (QComboBox* terminal : {macTerm, linTerm}) {
        // Hidden widgets take no room in the layout, and disabled ones take no focus, so Tab never
        // lands on them.
        terminal->hide();
        terminal->setEnabled(false);
    }
}

void adbprefDialog::buildUi()
{
    // Given this as its parent, the layout becomes the dialog's own, and every row added below
    // goes into it from top to bottom in call order.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(10, 10, 10, 10);

    versionCheck = new QCheckBox(QStringLiteral("Check for updates at program start"), this);
    versionCheck->setObjectName(QStringLiteral("versioncheck"));
    layout->addWidget(versionCheck);
    scrcpyArgs = new QCheckBox(QStringLiteral("Ask for Scrcpy arguments"), this);
    scrcpyArgs->setObjectName(QStringLiteral("scrcpyargs"));
    layout->addWidget(scrcpyArgs);
    startViewBox = new QCheckBox(QStringLiteral("Kodi view at startup"), this);
    startViewBox->setObjectName(QStringLiteral("startview"));
    layout->addWidget(startViewBox);

    // This row and the large font row pass -1 and keep the default row spacing; the medium, small
    // and file manager rows pass 1, which draws label and combo closer.
    defaultWindow = addComboRow(layout, QStringLiteral("Default scale:"), QStringLiteral("defaultwindow"),
                                {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")}, -1);
    lgFontSelect = addComboRow(layout, QStringLiteral("Large scale font:"), QStringLiteral("lgfontselect"),
                               {QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20")},
                               -1);
    // The combo items are texts, but the getters give indexes: here index 1 is "14", while in the
    // small font row it is "12".
    mdFontSelect = addComboRow(layout, QStringLiteral("Medium scale font:"), QStringLiteral("mdfontselect"),
                               {QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18")},
                               1);
    smFontSelect = addComboRow(layout, QStringLiteral("Small scale font:"), QStringLiteral("smfontselect"),
                               {QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16")},
                               1);
    // The file manager's combo has carried the small font's object name from the start.
    fmFontSelect = addComboRow(layout, QStringLiteral("File Manager font:"), QStringLiteral("smfontselect"),
                               {QStringLiteral("12"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("22")},
                               1);

    // The terminal combos are built outside addComboRow and have no label, so the accessible name
    // gives screen readers what a label would.
    macTerm = new QComboBox(this);
    macTerm->setObjectName(QStringLiteral("macTerm"));
    macTerm->setAccessibleName(QStringLiteral("macOS terminal"));
    macTerm->addItems({QStringLiteral("macOS Terminal"), QStringLiteral("iTerm2 Terminal")});
    layout->addWidget(macTerm);
    linTerm = new QComboBox(this);
    linTerm->setObjectName(QStringLiteral("linTerm"));
    linTerm->setAccessibleName(QStringLiteral("Linux terminal"));
    linTerm->addItems({QStringLiteral("Gnome Terminal"), QStringLiteral("XFCE4 Terminal"), QStringLiteral("KDE Konsole")});
    layout->addWidget(linTerm);

    // Each folder row wires its button to the matching slot through the member pointer passed
    // here.
    downloadEdit = addFolderRow(layout, QStringLiteral("Pull"), QStringLiteral("downloadButton"),
                                QStringLiteral("dfilepath"), QStringLiteral("Default folder for pulled files"),
                                &adbprefDialog::on_downloadButton_clicked);
    installEdit = addFolderRow(layout, QStringLiteral("APK files"), QStringLiteral("installButton"),
                               QStringLiteral("ifilepath"), QStringLiteral("Default folder for APK files"),
                               &adbprefDialog::on_installButton_clicked);
    backupEdit = addFolderRow(layout, QStringLiteral("Backup"), QStringLiteral("backupButton"),
                              QStringLiteral("bfilepath"), QStringLiteral("Default folder for backup sets"),
                              &adbprefDialog::on_backupButton_clicked);
    // Unlike the three rows above, this row's slot picks a file and keeps that file's folder.
    localAdbEdit = addFolderRow(layout, QStringLiteral("External ADB"), QStringLiteral("adbButton"),
                                QStringLiteral("localadb"),
                                QStringLiteral("Custom ADB. Leave blank to use morvane's included adb"),
                                &adbprefDialog::on_adbButton_clicked);

    // The buttons sit in one row in the order Cancel, Updates, OK. They come after all the folder
    // rows, so makeEnterButton sees every push button.
    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* checkButton = new QPushButton(QStringLiteral("Updates"), this);
    checkButton->setObjectName(QStringLiteral("checkButton"));
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    buttons->addWidget(cancelButton);
    buttons->addWidget(checkButton);
    buttons->addWidget(okButton);
    layout->addLayout(buttons);

    // Enter is OK, not the first folder button.
    makeEnterButton(okButton);
    connect(checkButton, &QPushButton::clicked, this, &adbprefDialog::on_checkButton_clicked);
    // accept and reject only end the dialog with Accepted or Rejected; the values stay in the
    // widgets for the getters.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* adbprefDialog::addComboRow(QVBoxLayout* layout, const QString& label, const QString& name,
                                      const QStringList& items, int spacing)
{
    auto* row = new QHBoxLayout;
    if (spacing >= 0)
        row->setSpacing(spacing);
    auto* rowLabel = new QLabel(label, this);
    row->addWidget(rowLabel);
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    // The buddy lets a mnemonic in the label, if it has one, move focus to the combo.
    rowLabel->setBuddy(combo);
    combo->addItems(items);
    row->addWidget(combo);
    layout->addLayout(row);
    return combo;
}

QLineEdit* adbprefDialog::addFolderRow(QVBoxLayout* layout, const QString& text, const QString& buttonName,
                                       const QString& editName, const QString& toolTip,
                                       void (adbprefDialog::*slot)())
{
    auto* row = new QHBoxLayout;
    auto* button = new QPushButton(text, this);
    button->setObjectName(buttonName);
    button->setToolTip(toolTip);
    // A fixed 90 px, so every edit starts at the same place and takes the rest of the row.
    button->setFixedWidth(90);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(editName);
    edit->setToolTip(toolTip);
    // Named by what its button chooses.
    edit->setAccessibleName(toolTip);
    row->addWidget(button);
    row->addWidget(edit);
    layout->addLayout(row);
    // Any member slot that takes no arguments fits here; the bool that clicked carries is dropped.
    connect(button, &QPushButton::clicked, this, slot);
    return edit;
}

// Each pair below writes to or reads one widget directly. Nothing is cached, so a getter reports
// the widget as the user left it.
void adbprefDialog::setCheckVersion(bool on) { versionCheck->setChecked(on); }
bool adbprefDialog::checkVersion() const { return versionCheck->isChecked(); }
void adbprefDialog::setAskScrcpy(bool on) { scrcpyArgs->setChecked(on); }
bool adbprefDialog::askScrcpy() const { return scrcpyArgs->isChecked(); }
void adbprefDialog::setStartView(bool on) { startViewBox->setChecked(on); }
bool adbprefDialog::startView() const { return startViewBox->isChecked(); }
void adbprefDialog::setDefaultWindowIndex(int index) { defaultWindow->setCurrentIndex(index); }
int adbprefDialog::defaultWindowIndex() const { return defaultWindow->currentIndex(); }
void adbprefDialog::setLinTermIndex(int index) { linTerm->setCurrentIndex(index); }
int adbprefDialog::linTermIndex() const { return linTerm->currentIndex(); }
void adbprefDialog::setMacTermIndex(int index) { macTerm->setCurrentIndex(index); }
int adbprefDialog::macTermIndex() const { return macTerm->currentIndex(); }
void adbprefDialog::setDownloadFolder(const QString& folder) { downloadEdit->setText(folder); }
QString adbprefDialog::downloadFolder() const { return downloadEdit->text(); }
void adbprefDialog::setInstallFolder(const QString& folder) { installEdit->setText(folder); }
QString adbprefDialog::installFolder() const { return installEdit->text(); }
void adbprefDialog::setBackupFolder(const QString& folder) { backupEdit->setText(folder); }
QString adbprefDialog::backupFolder() const { return backupEdit->text(); }
void adbprefDialog::setLocalAdb(const QString& folder) { localAdbEdit->setText(folder); }
QString adbprefDialog::localAdb() const { return localAdbEdit->text(); }
void adbprefDialog::setFmFontIndex(int index) { fmFontSelect->setCurrentIndex(index); }
int adbprefDialog::fmFontIndex() const { return fmFontSelect->currentIndex(); }
void adbprefDialog::setLgFontIndex(int index) { lgFontSelect->setCurrentIndex(index); }
int adbprefDialog::lgFontIndex() const { return lgFontSelect->currentIndex(); }
void adbprefDialog::setMdFontIndex(int index) { mdFontSelect->setCurrentIndex(index); }
int adbprefDialog::mdFontIndex() const { return mdFontSelect->currentIndex(); }
void adbprefDialog::setSmFontIndex(int index) { smFontSelect->setCurrentIndex(index); }
int adbprefDialog::smFontIndex() const { return smFontSelect->currentIndex(); }

void adbprefDialog::on_checkButton_clicked()
{
    // The built-in address has no site behind it: asking it would only end
    // in a host-not-found error.
    if (WebAddresses::isPlaceholder(WebAddresses::versionFile())) {
        // This path disables nothing, so the button stays usable.
        logfile(WebAddresses::versionCheckSkippedLine());
        Prompt::information(this, QStringLiteral("Update"), WebAddresses::noVersionAddressText());
        return;
    }
    // One check at a time; it ends within its time limit, and the button
    // comes back then.
    auto* button = findChild<QPushButton*>(QStringLiteral("checkButton"));
    button->setEnabled(false);
    // The check is a child of the dialog, so it is freed with the dialog if no answer comes first;
    // otherwise onRequestCompleted frees it.
    auto* check = new UpdateCheck(this);
    // Connected before start, so the finished signal cannot be missed.
    connect(check, &UpdateCheck::finished, this, &adbprefDialog::onRequestCompleted);
    check->start(networkManager, QUrl(WebAddresses::versionFile()));
}

void adbprefDialog::onRequestCompleted()
{
    // The check is reached through sender(), so this slot works only when a signal calls it;
    // called directly, it returns at once.
    auto* check = qobject_cast<UpdateCheck*>(sender());
    if (!check)
        return;
    // deleteLater keeps the check alive until this slot returns, so its answer, failure text and
    // version stay readable below.
    check->deleteLater();
    // The button comes back after every answer, success or failure.
    findChild<QPushButton*>(QStringLiteral("checkButton"))->setEnabled(true);
    // Only OtherVersion falls out of the switch to the offer; every other answer shows a message
    // and returns. Any answer not named here is reported as a network error with the check's
    // failure text.
    switch (check->answer()) {
    case UpdateCheck::Answer::SameVersion:
        Prompt::information(this, QStringLiteral("Update"), QStringLiteral("No morvane update available"));
        return;
    case UpdateCheck::Answer::OtherVersion:
        break;
    case UpdateCheck::Answer::NoVersion:
        Prompt::critical(this, QStringLiteral("Update"), QStringLiteral("Update check: ") + check->failure());
        return;
    default:
        Prompt::critical(this, QStringLiteral("Network error"), check->failure());
        return;
    }
    // The offer lives on the stack and runs modally through the prompt with this dialog as its
    // parent; it is gone once it closes.
    UpdateOfferDialog offer(this, check->version(), UpdateOfferDialog::Kind::Preferences);
    Prompt::instance().execDialog(&offer);
}

void adbprefDialog::chooseFolder(QLineEdit* edit, const QString& title)
{
    // The picker starts in the process's current directory, not at the folder the edit holds.
    const QString folder = Prompt::instance().getExistingDirectory(this, title, QDir::currentPath());
    // An empty result, as from a cancelled picker, leaves the edit unchanged.
    if (!folder.isEmpty())
        edit->setText(folder);
}

void adbprefDialog::on_downloadButton_clicked()
{
    chooseFolder(downloadEdit, QStringLiteral("Select pull folder"));
}

void adbprefDialog::on_installButton_clicked()
{
    chooseFolder(installEdit, QStringLiteral("Select install folder"));
}

void adbprefDialog::on_backupButton_clicked()
{
    chooseFolder(backupEdit, QStringLiteral("Select backup folder"));
}

void adbprefDialog::on_adbButton_clicked()
{
    QFileDialog dialog(this, QStringLiteral("Select ADB executable"), QDir::rootPath());
    // Uses Qt's own dialog rather than the platform's, and lists hidden and system entries as
    // well.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System);
    // Any result other than Accepted leaves the edit as it was.
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;
    const QStringList selected = dialog.selectedFiles();
    if (selected.isEmpty())
        return;
    const QFileInfo file(selected.first());
    // Only an existing regular file counts, and the edit then gets its folder: picking
    // /opt/tools/adb stores /opt/tools.
    if (file.exists() && file.isFile())
        localAdbEdit->setText(file.absolutePath());
}
