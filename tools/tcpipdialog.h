#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class tcpipDialog;
}

// Asks before the device's adb daemon is switched to TCP/IP.
class tcpipDialog : public QDialog
{
    Q_OBJECT

public:
    explicit tcpipDialog(QWidget* parent = nullptr);
    ~tcpipDialog() override;

    void setLabel(const QString& text);

private:
    Ui::tcpipDialog* ui;
};
