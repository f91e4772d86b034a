#include "dialogs/helpdialog.h"

#include "ui_helpdialog.h"

#include <QUrl>

helpDialog::helpDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::helpDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->textBrowser->setSource(QUrl(QStringLiteral("qrc:/assets/menu.html")));
}

helpDialog::~helpDialog()
{
    delete ui;
}
