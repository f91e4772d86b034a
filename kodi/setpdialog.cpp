/*
 * A dialog that holds a package name, and whether that package's all-files storage permission is
 * to be allowed or denied.
 */
#include "kodi/setpdialog.h"

#include "ui_setpdialog.h"

#include <QPushButton>

setpDialog::setpDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::setpDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Makes Ok the default button, so Enter accepts.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

setpDialog::~setpDialog()
{
    delete ui;
}

void setpDialog::setPackageName(const QString& name)
{
    ui->pname->setText(name);
}

QString setpDialog::packageName() const
{
    // Trimmed, so stray spaces around a pasted name are dropped.
    return ui->pname->text().trimmed();
}

bool setpDialog::allow() const
{
    return ui->allowButton->isChecked();
}

void setpDialog::on_clearButton_clicked()
{
    ui->pname->clear();
}
