// Device and app tools.
#include "mainwindow/mainwindow.h"

#include "core/prompt.h"
#include "tools/appinstaller.h"
#include "tools/appstartstop.h"
#include "tools/devicetools.h"
#include "tools/inputactions.h"
#include "tools/launcherservice.h"
#include "tools/sleeptimersaction.h"
#include "tools/terminalactions.h"
#include "tools/wirelessadb.h"

// Most slots here build a temporary helper around this window and call one method on it; all the
// work happens inside that helper.
void MainWindow::sideload_Button_clicked() { AppInstaller(*this).install(); }
void MainWindow::uninstall_Button_clicked() { AppInstaller(*this).uninstall(); }
void MainWindow::stopapp_clicked() { AppStartStop(*this).stop(); }
void MainWindow::startapp_clicked() { AppStartStop(*this).start(); }
void MainWindow::on_actionStop_Application_triggered() { AppStartStop(*this).stopRemembered(); }
void MainWindow::on_actionStart_Application_triggered() { AppStartStop(*this).startRemembered(); }
void MainWindow::dos_shell() { TerminalActions(*this).dosShell(); }
void MainWindow::adbshellButton_clicked() { TerminalActions(*this).adbShell(); }
void MainWindow::doConsole_clicked() { TerminalActions(*this).console(); }
void MainWindow::scpyButton_clicked() { TerminalActions(*this).scrcpy(); }
void MainWindow::on_actionPaste_path_triggered()
{
    // The line appends /data/local/tmp/morvane to PATH and ends in a newline, so pasting it into a
    // shell submits it.
    Prompt::instance().setClipboardText(QStringLiteral("PATH=$PATH:/data/local/tmp/morvane\n"));
}
void MainWindow::displayOff() { InputActions(*this).displayOff(); }
void MainWindow::keypadButton_clicked() { InputActions(*this).keypad(); }
// The menu entry reuses the keypad button's path.
void MainWindow::on_actionKeypad_triggered() { keypadButton_clicked(); }
void MainWindow::on_actionSend_text_triggered() { InputActions(*this).sendText(); }

// These three pass currentRowDevice() to DeviceTools. mount_system and is_su hand its boolean
// result back to their callers.
void MainWindow::rebootDevice()
{
    DeviceTools(*this).rebootDevice(currentRowDevice());
}

// mnt is passed through unchanged.
bool MainWindow::mount_system(QString mnt)
{
    return DeviceTools(*this).mount_system(currentRowDevice(), mnt);
}

bool MainWindow::is_su()
{
    return DeviceTools(*this).is_su(currentRowDevice());
}

void MainWindow::on_actionReboot_triggered() { DeviceTools(*this).reboot(); }
void MainWindow::screenCap() { DeviceTools(*this).screenshot(); }
void MainWindow::infoArchitecture() { DeviceTools(*this).systemInformation(); }
// The menu entry reuses infoArchitecture.
void MainWindow::on_infoArchitecture_triggered() { infoArchitecture(); }
// The RO and RW menu entries share one mountSystem call that differs only in the mode string.
void MainWindow::on_actionMount_system_RO_triggered() { DeviceTools(*this).mountSystem(QStringLiteral("ro")); }
void MainWindow::on_actionMount_system_RW_triggered() { DeviceTools(*this).mountSystem(QStringLiteral("rw")); }
void MainWindow::on_actionGet_UID_from_APK_file_triggered() { DeviceTools(*this).apkPackageName(); }
void MainWindow::on_actionScreen_Capture_triggered() {}
void MainWindow::on_actionWireless_ADBD_triggered() { WirelessAdb(*this).enable(); }
void MainWindow::pushTimers_clicked() { SleepTimers(*this).edit(); }
void MainWindow::projectivyAccess() { LauncherService(*this).run(); }
