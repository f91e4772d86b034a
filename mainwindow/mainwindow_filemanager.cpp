// The file manager opener.
#include "mainwindow/mainwindow.h"

void MainWindow::handleFilemanagerFinished() {}
void MainWindow::fmButton_clicked() {}
