/*
 * Confirms the TCP/IP switch, showing the caller's text in a label that never interprets markup.
 */
#include "tools/tcpipdialog.h"

#include "ui_tcpipdialog.h"

tcpipDialog::tcpipDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::tcpipDialog)
{
    ui->setupUi(this);
    // The address comes from the device.
    ui->tcplabel->setTextFormat(Qt::PlainText);
}

tcpipDialog::~tcpipDialog()
{
    delete ui;
}

void tcpipDialog::setLabel(const QString& text)
{
    ui->tcplabel->setText(text);
}
