// The device-record editor, Preferences, the update check, Help and About.
#include "mainwindow/mainwindow.h"

void MainWindow::dataentry(bool isNewRecord)
{
    Q_UNUSED(isNewRecord)
}

void MainWindow::on_actionPreferences_triggered() {}
void MainWindow::onReqCompleted() {}
void MainWindow::on_actionAbout_triggered() {}
void MainWindow::on_actionHelp_triggered() {}
void MainWindow::on_donate_clicked() {}
void MainWindow::do_versioncheck() {}
void MainWindow::on_actionView_Changelog_triggered() {}
void MainWindow::on_View_Changelog_triggered() {}
void MainWindow::on_Erase_Morvane_database_triggered() {}
