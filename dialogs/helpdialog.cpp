/*
 * Sets up the Help window from its form, makes its push button answer Enter and loads the start
 * page; the destructor frees the form.
 */
#include "dialogs/helpdialog.h"

#include "ui_helpdialog.h"

#include "dialogs/dialogkeys.h"

#include <QUrl>

helpDialog::helpDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::helpDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    makeEnterButton(ui->pushButton);
    ui->textBrowser->setSource(QUrl(QStringLiteral("qrc:/assets/menu.html")));
}

helpDialog::~helpDialog()
{
    delete ui;
}
