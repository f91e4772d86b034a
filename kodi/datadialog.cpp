/*
 * Asks for a volume and one of four operations, keeping both in file-level variables so that the
 * static choice() and selection() can still be read after the dialog is gone. Each radio button
 * click overwrites the choice. OK or a double-click on the list accepts the current entry and
 * stores its text. The constructor resets only the choice, to 1.
 */
#include "kodi/datadialog.h"

#include "ui_datadialog.h"

#include "core/prompt.h"

namespace {
int moveChoice = 1;
QString moveSelection;
} // namespace

dataDialog::dataDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::dataDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A new dialog does not inherit an earlier choice. moveSelection is not reset, so after a
    // Cancel, selection() still gives the volume of the last accepted dialog.
    moveChoice = 1;
}

dataDialog::~dataDialog()
{
    delete ui;
}

void dataDialog::setList(const QStringList& list)
{
    ui->listDirectories1->clear();
    ui->listDirectories1->addItems(list);
    if (ui->listDirectories1->count() > 0)
        ui->listDirectories1->setCurrentRow(0);
}

int dataDialog::choice()
{
    return moveChoice;
}

QString dataDialog::selection()
{
    return moveSelection;
}

void dataDialog::on_dataButton1_clicked()
{
    moveChoice = 1;
}

void dataDialog::on_dataButton2_clicked()
{
    moveChoice = 2;
}

void dataDialog::on_dataButton3_clicked()
{
    moveChoice = 3;
}

void dataDialog::on_dataButton4_clicked()
{
    moveChoice = 4;
}

void dataDialog::on_okButton_clicked()
{
    acceptCurrentEntry();
}

void dataDialog::on_listDirectories1_doubleClicked(const QModelIndex&)
{
    acceptCurrentEntry();
}

void dataDialog::acceptCurrentEntry()
{
    QListWidgetItem* item = ui->listDirectories1->currentItem();
    // With no current item, the dialog falls back to row 0. An empty list gets a message and the
    // dialog stays open.
    if (!item) {
        if (ui->listDirectories1->count() == 0) {
            Prompt::information(this, QStringLiteral("No Items"), QStringLiteral("No items available in the list."));
            return;
        }
        ui->listDirectories1->setCurrentRow(0);
        item = ui->listDirectories1->currentItem();
    }
    // Stored before accept(), so the caller sees it as soon as exec() returns.
    moveSelection = item->text();
    accept();
}
