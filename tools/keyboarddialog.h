#pragma once

#include "core/adbline.h"

#include <QDialog>

namespace Ui {
class keyboardDialog;
}

// The keypad remote: each button sends one Android key event to the device
// whose command line setCommandPrefix gave.
class keyboardDialog : public QDialog
{
    Q_OBJECT

public:
    explicit keyboardDialog(QWidget* parent = nullptr);
    ~keyboardDialog() override;

    // The line up to the key code, e.g. device.line().shell("input keyevent").
    void setCommandPrefix(const AdbLine& prefix);

private slots:
    void on_upButton_clicked();
    void on_downButton_clicked();
    void on_leftButton_clicked();
    void on_rightButton_clicked();
    void on_homeButton_clicked();
    void on_selectButton_clicked();
    void on_fastforwardButton_clicked();
    void on_menuButton_clicked();
    void on_rewindButton_clicked();
    void on_playpauseButton_clicked();
    void on_backButton_clicked();
    void on_powerButton_clicked();

private:
    void sendKey(int code);

    Ui::keyboardDialog* ui;
    AdbLine m_prefix;
};
