/*
 * Shows the Find/Replace prompt without a context-help button; findText and replaceText read its
 * two line edits as they stand when called.
 */
#include "editor/searchdialog.h"

#include "ui_searchdialog.h"

searchDialog::searchDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::searchDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

searchDialog::~searchDialog()
{
    delete ui;
}

QString searchDialog::findText() const
{
    return ui->fstring->text();
}

QString searchDialog::replaceText() const
{
    return ui->rstring->text();
}
