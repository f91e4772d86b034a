/*
 * Wraps the form's scpargs field: the caller fills it, runs the dialog and reads the text back,
 * and the push button empties it.
 */
#include "tools/scpdialog.h"

#include "ui_scpdialog.h"

scpDialog::scpDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::scpDialog)
{
    ui->setupUi(this);
}

scpDialog::~scpDialog()
{
    delete ui;
}

void scpDialog::setArguments(const QString& text)
{
    ui->scpargs->setText(text);
}

QString scpDialog::arguments() const
{
    return ui->scpargs->text();
}

void scpDialog::on_pushButton_clicked()
{
    ui->scpargs->clear();
}
