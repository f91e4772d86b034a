// Quest headset settings.
#include "mainwindow/mainwindow.h"

void MainWindow::on_actionOculus_VR_triggered() {}
