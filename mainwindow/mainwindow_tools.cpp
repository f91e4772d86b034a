// Device and app tools.
#include "mainwindow/mainwindow.h"

#include "tools/appinstaller.h"
#include "tools/appstartstop.h"

void MainWindow::sideload_Button_clicked() { AppInstaller(*this).install(); }
void MainWindow::uninstall_Button_clicked() { AppInstaller(*this).uninstall(); }
void MainWindow::stopapp_clicked() { AppStartStop(*this).stop(); }
void MainWindow::startapp_clicked() { AppStartStop(*this).start(); }
void MainWindow::on_actionStop_Application_triggered() { AppStartStop(*this).stopRemembered(); }
void MainWindow::on_actionStart_Application_triggered() { AppStartStop(*this).startRemembered(); }
void MainWindow::dos_shell() {}
void MainWindow::adbshellButton_clicked() {}
void MainWindow::doConsole_clicked() {}
void MainWindow::scpyButton_clicked() {}
void MainWindow::on_actionPaste_path_triggered() {}
void MainWindow::displayOff() {}
void MainWindow::keypadButton_clicked() {}
void MainWindow::on_actionKeypad_triggered() {}
void MainWindow::on_actionSend_text_triggered() {}

void MainWindow::rebootDevice(QString reboot)
{
    Q_UNUSED(reboot)
}

bool MainWindow::mount_system(QString mnt)
{
    Q_UNUSED(mnt)
    return false;
}

bool MainWindow::is_su()
{
    return false;
}

void MainWindow::on_actionReboot_triggered() {}
void MainWindow::screenCap() {}
void MainWindow::infoArchitecture() {}
void MainWindow::on_infoArchitecture_triggered() {}
void MainWindow::on_actionMount_system_RO_triggered() {}
void MainWindow::on_actionMount_system_RW_triggered() {}
void MainWindow::on_actionGet_UID_from_APK_file_triggered() {}
void MainWindow::on_actionScreen_Capture_triggered() {}
void MainWindow::on_actionWireless_ADBD_triggered() {}
void MainWindow::pushTimers_clicked() {}
void MainWindow::projectivyAccess() {}
