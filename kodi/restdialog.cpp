#include "kodi/restdialog.h"

#include "core/prompt.h"

#include "ui_restdialog.h"

restDialog::restDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::restDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(230, 230);
}

restDialog::~restDialog()
{
    delete ui;
}

void restDialog::setList(const QStringList& list)
{
    ui->listDirectories->clear();
    ui->listDirectories->addItems(list);
    ui->listDirectories->setCurrentRow(0);
}

bool restDialog::ensureCurrentItem()
{
    if (ui->listDirectories->currentItem())
        return true;
    if (ui->listDirectories->count() == 0) {
        Prompt::information(this, tr("No Items"), tr("No items available in the list."));
        return false;
    }
    ui->listDirectories->setCurrentRow(0);
    return true;
}

QString restDialog::selectedItem()
{
    if (!ensureCurrentItem())
        return QString();
    return ui->listDirectories->currentItem()->text();
}

void restDialog::on_listDirectories_doubleClicked()
{
    if (ensureCurrentItem())
        accept();
}

void restDialog::on_okButton_clicked()
{
    if (ensureCurrentItem())
        accept();
}
