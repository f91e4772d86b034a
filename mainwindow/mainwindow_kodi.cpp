// Kodi data management.
#include "mainwindow/mainwindow.h"

#include "kodi/kodibackup.h"
#include "kodi/kodixmledit.h"

void MainWindow::backupButton_clicked() { KodiBackup(*this).backup(); }
void MainWindow::restoreButton_clicked() { KodiBackup(*this).restore(); }
void MainWindow::mvdataButton_clicked() {}
void MainWindow::on_actionCreate_kodi_data_triggered() {}
void MainWindow::cacheButton_clicked() {}
void MainWindow::on_actionEdit_XML_triggered()
{
    KodiXmlEdit(*this).edit();
}
void MainWindow::on_actiondelthumb_triggered() {}
void MainWindow::on_actionPush_remote_triggered() {}
void MainWindow::on_actionSplash_Screen_triggered() {}
void MainWindow::on_actionKodi_data_usage_triggered() {}
void MainWindow::on_actionSet_Kodi_permissions_triggered() {}
void MainWindow::on_actionDownload_Kodi_triggered() {}
void MainWindow::on_actionKodi_version() {}
void MainWindow::androidLog() {}
void MainWindow::on_actionView_Kodi_Log_triggered() {}
