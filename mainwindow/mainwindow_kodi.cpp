// Kodi data management.
#include "mainwindow/mainwindow.h"

#include "kodi/kodibackup.h"
#include "kodi/kodicachesettings.h"
#include "kodi/kodidatatools.h"
#include "kodi/kodilog.h"
#include "kodi/kodimove.h"
#include "kodi/kodirelease.h"
#include "kodi/kodixmledit.h"

#include <QStackedWidget>

// Each slot builds a temporary helper around this window and calls one method on it. The helper is
// destroyed as soon as that call returns.
void MainWindow::backupButton_clicked() { KodiBackup(*this).backup(); }
void MainWindow::restoreButton_clicked() { KodiBackup(*this).restore(); }
void MainWindow::mvdataButton_clicked() { KodiMove(*this).move(); }
void MainWindow::on_actionCreate_kodi_data_triggered() { KodiMove(*this).createKodiData(); }
void MainWindow::cacheButton_clicked() { KodiCacheSettings(*this).edit(); }
void MainWindow::on_actionEdit_XML_triggered()
{
    KodiXmlEdit(*this).edit();
}
void MainWindow::on_actiondelthumb_triggered() { KodiDataTools(*this).deleteThumbnails(); }
void MainWindow::on_actionPush_remote_triggered() { KodiDataTools(*this).pushRemote(); }
void MainWindow::on_actionSplash_Screen_triggered() { KodiDataTools(*this).splashScreen(); }
void MainWindow::on_actionKodi_data_usage_triggered() { KodiDataTools(*this).dataSize(); }
void MainWindow::on_actionSet_Kodi_permissions_triggered()
{
    // The flag is true only when a button stack exists and its current widget is kodiPage. With no
    // stack it is false.
    KodiDataTools(*this).setStoragePermission(buttonStack && buttonStack->currentWidget() == kodiPage);
}
void MainWindow::on_actionDownload_Kodi_triggered() { KodiRelease(*this).download(); }
void MainWindow::on_actionKodi_version() { KodiRelease(*this).checkVersion(); }
void MainWindow::androidLog() { KodiLog(*this).show(); }
// The menu entry and androidLog share one path, so both open the same KodiLog view.
void MainWindow::on_actionView_Kodi_Log_triggered() { androidLog(); }
