// The file manager opener.
#include "mainwindow/mainwindow.h"

#include "filemanager/filemanager.h"
#include "filemanager/usbfiledialog.h"

#include <QStackedWidget>

// Passes the finished dialog, which is the signal's sender cast to a widget, to
// FileManager::saveGeometry; the cast gives null if the sender is not a widget.
void MainWindow::handleFilemanagerFinished()
{
    FileManager::saveGeometry(qobject_cast<QWidget*>(sender()));
}

void MainWindow::fmButton_clicked()
{
    // The first argument is true only while a button stack exists and shows page 0. A null result
    // means no dialog opened, so nothing is kept or connected.
    usbfileDialog* dialog = FileManager(*this).open(buttonStack && buttonStack->currentIndex() == 0, fileManagerFontSize);
    if (!dialog)
        return;
    fileManagerDialog = dialog;
    connect(dialog, &QDialog::finished, this, &MainWindow::handleFilemanagerFinished);
}
