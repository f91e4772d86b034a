// Quest headset settings.
#include "mainwindow/mainwindow.h"

#include "quest/questheadset.h"

void MainWindow::on_actionOculus_VR_triggered()
{
    // QuestHeadset::configure handles the device choice, dialog, sending and saving.
    QuestHeadset(*this).configure();
}
