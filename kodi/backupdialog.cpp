/*
 * Lets the user pick two device folders, one for Kodi's data and one for its thumbnails, from one
 * list gathered over adb. listPartitions must run before the dialog is shown so that both lists
 * hold entries. dataPartition and thumbnailPartition then read the current row of each list, or an
 * empty string when neither list has a current item.
 */
#include "kodi/backupdialog.h"

#include "ui_backupdialog.h"

#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/runners.h"

#include <QStringList>

namespace {

QString currentText(const QListWidget* list)
{
    return list->currentItem() ? list->currentItem()->text() : QString();
}

} // namespace

backupDialog::backupDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::backupDialog)
{
    ui->setupUi(this);
    // Clearing this flag removes the title bar's help button; the other window flags are kept.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

backupDialog::~backupDialog()
{
    delete ui;
}

void backupDialog::listPartitions(const QString& adbPrefix)
{
    // Only folders up to two levels below /storage/ whose permissions are exactly 0771 are listed.
    // The find runs through busybox from the device work folder.
    const QString output = runAdbCommand(
        AdbLine(adbPrefix).shell().busybox(deviceWorkFolder, "find /storage/ -type d -maxdepth 2 -perm 0771"));
    // "/sdcard/" always comes first, so row 0 exists even when find prints nothing. Blank lines in
    // the output are dropped below.
    QStringList folders{QStringLiteral("/sdcard/")};
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QString folder = line.trimmed();
        if (!folder.isEmpty())
            folders << folder;
    }
    for (QListWidget* list : {ui->listDirectories_backup, ui->listDirectories_backup2}) {
        list->clear();
        list->addItems(folders);
        list->setCurrentRow(0);
    }
}

QString backupDialog::dataPartition() const
{
    return currentText(ui->listDirectories_backup);
}

QString backupDialog::thumbnailPartition() const
{
    return currentText(ui->listDirectories_backup2);
}
