/*
 * Two-way form for one DeviceRecord: setRecord fills the widgets through the per-field setters,
 * and editedRecord reads them back unchanged, leaving the checks to RecordEditor. In between, the
 * slots that Qt connects by name apply presets. The USB box empties or restores the port, the
 * media-center buttons set the package and file path, and WSA and scoped override set the address,
 * port and paths. The OS type box either restores the Android fields or points the file path at a
 * home folder and disables the network and package fields.
 */
#include "devices/recordeditordialog.h"

#include "ui_recordeditordialog.h"

#include "core/prompt.h"
#include "dialogs/dialogkeys.h"

#include <QDir>
#include <QSignalBlocker>

namespace {
const QString kodiPackage = QStringLiteral("org.xbmc.kodi");
const QString spmcPackage = QStringLiteral("com.semperpax.spmc16");
const QString defaultPort = QStringLiteral("5555");
const QString defaultDataRoot = QStringLiteral("/sdcard/");
const QString kodiFilePath = QStringLiteral("/files/.kodi");
const QString scopedFilePath = QStringLiteral("kodi_data/files/.kodi");
} // namespace

preferencesDialog::preferencesDialog(QWidget* parent, bool kodiView)
    : QDialog(parent)
    , ui(new Ui::preferencesDialog)
{
    ui->setupUi(this);
    connect(ui->saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The form's fixed sizes are those of a small dialog font; the program's
    // larger font and padded fields would clip its texts.
    setStyleSheet(QStringLiteral(
        "QWidget { font-size: 9pt; } QLineEdit { padding: 0px 2px; } QPushButton { padding: 2px 4px; }"));
    // Fixed sizes match the 9pt style sheet above; the wide form is used only when the
    // media-center widgets are shown.
    setFixedHeight(425);
    setFixedWidth(kodiView ? 540 : 275);
    // Only hidden, not disabled, so setRecord and editedRecord still carry these fields through
    // the narrow form.
    const QList<QWidget*> mediaCenterWidgets = {ui->ostypeBox, ui->packagename, ui->data_root, ui->filepath,
                                                ui->filepathButton, ui->kodi2, ui->kodi3};
    for (QWidget* widget : mediaCenterWidgets)
        widget->setVisible(kodiView);
    makeEnterButton(ui->saveButton);
    // The OS type, Disable root, the media-center choice, SS Override, WSA
    // and the root list lie below the fixed height; they keep their values.
    keepTabInside(this);
    // Called once so the port matches the USB box's initial state: empty if checked, 5555
    // otherwise.
    on_isusb_clicked(ui->isusb->isChecked());
}

preferencesDialog::~preferencesDialog()
{
    delete ui;
}

void preferencesDialog::setRecord(const DeviceRecord& record)
{
    setPackageName(record.xbmcpackage);
    setPullDir(record.pulldir);
    setFilePath(record.filepath);
    setScrcpyArg(record.flag5);
    setDataRoot(record.data_root);
    setOsType(record.ostype);
    setDescription(record.description);
    setDisableRoot(record.disableroot);
    // setPort runs before setUsb, and setChecked does not emit clicked, so the port set here is
    // not replaced by the USB preset.
    setPort(record.isusb ? QString() : record.port);
    setDaddr(record.daddr);
    setUsb(record.isusb);
}

DeviceRecord preferencesDialog::editedRecord() const
{
    DeviceRecord record;
    record.description = description();
    record.daddr = daddr();
    record.port = port();
    record.isusb = isUsb();
    record.ostype = osType();
    record.data_root = dataRoot();
    record.xbmcpackage = packageName();
    record.pulldir = pullDir();
    record.disableroot = disableRoot();
    record.filepath = filePath();
    record.flag5 = scrcpyArg();
    return record;
}

void preferencesDialog::setDescription(const QString& text)
{
    ui->description->setText(text);
}

QString preferencesDialog::description() const
{
    return ui->description->text();
}

void preferencesDialog::setDaddr(const QString& text)
{
    ui->daddr->setText(text);
}

QString preferencesDialog::daddr() const
{
    return ui->daddr->text();
}

void preferencesDialog::setPort(const QString& text)
{
    ui->port->setText(text);
}

QString preferencesDialog::port() const
{
    return ui->port->text();
}

void preferencesDialog::setUsb(bool usb)
{
    ui->isusb->setChecked(usb);
}

bool preferencesDialog::isUsb() const
{
    return ui->isusb->isChecked();
}

void preferencesDialog::setOsType(const QString& text)
{
    // Filling the dialog must not run the OS presets.
    const QSignalBlocker blocker(ui->ostypeBox);
    // A text that is no number converts to 0, so it opens on index 0; signals are blocked, so the
    // preset slot does not run.
    ui->ostypeBox->setCurrentIndex(text.toInt());
}

QString preferencesDialog::osType() const
{
    // The index written back as text, so setOsType and osType round-trip: "2" shows index 2 and
    // reads back as "2".
    return QString::number(ui->ostypeBox->currentIndex());
}

void preferencesDialog::setDataRoot(const QString& text)
{
    ui->data_root->setText(text);
}

QString preferencesDialog::dataRoot() const
{
    return ui->data_root->text();
}

void preferencesDialog::setPackageName(const QString& text)
{
    ui->packagename->setText(text);
    // Only the radio button is checked, which emits no clicked, so the file path set from the
    // record stays; any package but the two known ones selects Other.
    if (text == kodiPackage)
        ui->kodiButton->setChecked(true);
    else if (text == spmcPackage)
        ui->spmcButton->setChecked(true);
    else
        ui->otherButton->setChecked(true);
}

QString preferencesDialog::packageName() const
{
    return ui->packagename->text();
}

void preferencesDialog::setPullDir(const QString& text)
{
    ui->pulldir->setText(text);
}

QString preferencesDialog::pullDir() const
{
    return ui->pulldir->text();
}

void preferencesDialog::setDisableRoot(bool disable)
{
    ui->disableroot->setChecked(disable);
}

bool preferencesDialog::disableRoot() const
{
    return ui->disableroot->isChecked();
}

void preferencesDialog::setFilePath(const QString& text)
{
    ui->filepath->setText(text);
}

QString preferencesDialog::filePath() const
{
    return ui->filepath->text();
}

void preferencesDialog::setScrcpyArg(const QString& text)
{
    ui->scrcpy->setText(text);
}

QString preferencesDialog::scrcpyArg() const
{
    return ui->scrcpy->text();
}

void preferencesDialog::setDeviceList(const QStringList& serials)
{
    // Appends to whatever the list already holds.
    for (const QString& serial : serials)
        ui->listDevicesp->addItem(serial);
}

void preferencesDialog::setVersion(const QString& version)
{
    ui->versionLabel->setText(QStringLiteral("morvane version: ") + version);
}

void preferencesDialog::setWsa(bool wsa)
{
    ui->wsa->setChecked(wsa);
}

bool preferencesDialog::isWsa() const
{
    return ui->wsa->isChecked();
}

void preferencesDialog::setScopedOverride(bool scoped)
{
    ui->scoped->setChecked(scoped);
}

bool preferencesDialog::isScopedOverride() const
{
    return ui->scoped->isChecked();
}

void preferencesDialog::on_isusb_clicked(bool checked)
{
    // Runs on user clicks and from the constructor; it overwrites any port typed earlier.
    ui->port->setText(checked ? QString() : defaultPort);
}

void preferencesDialog::on_kodiButton_clicked()
{
    ui->packagename->setText(kodiPackage);
    ui->filepath->setText(kodiFilePath);
}

void preferencesDialog::on_spmcButton_clicked()
{
    ui->packagename->setText(spmcPackage);
    ui->filepath->setText(QStringLiteral("/files/.spmc"));
}

void preferencesDialog::on_otherButton_clicked()
{
    ui->packagename->clear();
    ui->filepath->clear();
}

void preferencesDialog::on_pfolderButton_clicked()
{
    const QString folder =
        Prompt::instance().getExistingDirectory(this, QStringLiteral("Choose pull folder"), ui->pulldir->text());
    // A cancelled chooser returns an empty string and leaves the field as it was.
    if (!folder.isEmpty())
        ui->pulldir->setText(folder);
}

void preferencesDialog::on_filepathButton_clicked()
{
    const QString folder =
        Prompt::instance().getExistingDirectory(this, QStringLiteral("Choose file path"), ui->filepath->text());
    if (!folder.isEmpty())
        ui->filepath->setText(folder);
}

void preferencesDialog::on_listDevicesp_doubleClicked(const QModelIndex& index)
{
    // A double-clicked serial from adb's list becomes the address.
    ui->daddr->setText(index.data().toString());
}

void preferencesDialog::on_listkodirootBox_clicked()
{
    if (QListWidgetItem* item = ui->listkodirootBox->currentItem())
        ui->data_root->setText(item->text());
}

void preferencesDialog::on_wsa_clicked(bool checked)
{
    // enable_ui first resets the port to 5555, and the checked branch then replaces it with 58526.
    enable_ui();
    if (checked) {
        ui->daddr->setText(QStringLiteral("127.0.0.1"));
        ui->port->setText(QStringLiteral("58526"));
        ui->data_root->setText(defaultDataRoot);
        ui->filepath->setText(scopedFilePath);
        ui->scoped->setChecked(true);
    } else {
        ui->daddr->clear();
        ui->filepath->setText(kodiFilePath);
        ui->port->setText(defaultPort);
        ui->data_root->setText(defaultDataRoot);
    }
}

void preferencesDialog::on_scoped_clicked(bool checked)
{
    ui->data_root->setText(defaultDataRoot);
    // The data root is reset in both cases, so a custom root is lost when the box is toggled.
    ui->filepath->setText(checked ? scopedFilePath : kodiFilePath);
}

void preferencesDialog::on_ostypeBox_currentIndexChanged(int index)
{
    // Index 0 re-enables everything, reapplies the chosen media-center preset, defaults an empty
    // data root and clears the address.
    if (index == 0) {
        enable_ui();
        setMediaCenterFields();
        if (ui->data_root->text().isEmpty())
            ui->data_root->setText(defaultDataRoot);
        ui->daddr->clear();
        return;
    }
    // Kodi on a computer: only the folder of its data matters.
    static const char* const kodiFolders[] = {"/AppData/Roaming/Kodi", "/Library/Application Support/Kodi",
                                              "/.kodi"};
    // Indices outside 1 to 3 change nothing.
    if (index < 1 || index > 3)
        return;
    ui->daddr->clear();
    ui->packagename->clear();
    ui->data_root->clear();
    // The index selects the folder by position: index 3 gives the home path followed by "/.kodi".
    ui->filepath->setText(QDir::homePath() + QString::fromLatin1(kodiFolders[index - 1]));
    // disable_ui clears the port, address, package and data root but not the file path, so the
    // path just set stays.
    disable_ui();
}

void preferencesDialog::setMediaCenterFields()
{
    // Reapplies the checked button's preset, overwriting the package name and the file path.
    if (ui->kodiButton->isChecked())
        on_kodiButton_clicked();
    else if (ui->spmcButton->isChecked())
        on_spmcButton_clicked();
    else
        on_otherButton_clicked();
}

void preferencesDialog::disable_ui()
{
    // Cleared as well as disabled, so editedRecord returns empty values for these fields.
    ui->port->clear();
    ui->port->setEnabled(false);
    ui->isusb->setEnabled(false);
    ui->scoped->setEnabled(false);
    ui->wsa->setEnabled(false);
    ui->listkodirootBox->setEnabled(false);
    ui->daddr->clear();
    ui->daddr->setEnabled(false);
    ui->packagename->clear();
    ui->packagename->setEnabled(false);
    ui->data_root->clear();
    ui->data_root->setEnabled(false);
    ui->mediaBox->setEnabled(false);
}

void preferencesDialog::enable_ui()
{
    ui->port->setEnabled(true);
    // The port becomes 5555 whatever the USB box shows.
    ui->port->setText(defaultPort);
    const QList<QWidget*> widgets = {ui->isusb,   ui->scoped,      ui->wsa,       ui->listkodirootBox,
                                     ui->daddr,   ui->packagename, ui->data_root, ui->mediaBox};
    for (QWidget* widget : widgets)
        widget->setEnabled(true);
}
