// The window body: device box, button pages, menus, sizes and views.
#include "mainwindow/mainwindow.h"

#include "core/prompt.h"
#include "core/webaddresses.h"

#include <QPushButton>
#include <QUrl>

int MainWindow::modeFontSize() const
{
    if (sizeMode == 1)
        return mediumFontSize;
    if (sizeMode == 2)
        return largeFontSize;
    return smallFontSize;
}

QPushButton* MainWindow::setupDonateButton(QWidget* parent)
{
    donateButton = new QPushButton(parent);
    connect(donateButton, &QPushButton::clicked, this, &MainWindow::on_donate_clicked);
    return donateButton;
}

void MainWindow::setWindowSize() {}
void MainWindow::initGridConnections() {}
void MainWindow::setupUI() {}
void MainWindow::setupMenus() {}
void MainWindow::switchSize() {}
void MainWindow::on_actionSwitch_View_triggered() {}
