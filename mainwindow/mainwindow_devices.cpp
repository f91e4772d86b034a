// The device table, connecting and the shared device helpers.
#include "mainwindow/mainwindow.h"

#include "core/devices/deviceaddress.h"
#include "core/prompt.h"
#include "devices/deviceconnections.h"
#include "devices/devicetable.h"
#include "devices/devicetablerows.h"
#include "devices/nohscrolltablewidget.h"

#include <QLineEdit>
#include <QNetworkInterface>
#include <QTableWidget>

using namespace DeviceTableRows;

// ---- Device table and selection -------------------------------------------

void MainWindow::loadDeviceTableX(QTableWidget* table)
{
    DeviceTable(*this, table).load(modeFontSize());
}

void MainWindow::on_actionReload_devices_triggered()
{
    reloadDeviceTable();
}

void MainWindow::reloadDeviceTable()
{
    if (deviceTable)
        loadDeviceTableX(deviceTable);
}

bool MainWindow::validateDeviceSelection(QString& selectedDescription)
{
    return DeviceTable(*this, deviceTable).validateSelection(selectedDescription);
}

// ---- Connecting, disconnecting and resetting -------------------------------

void MainWindow::showDeviceStatus(const DeviceRecord& record, const QString& status)
{
    if (!deviceTable)
        return;
    if (QTableWidgetItem* current = nameItemOfId(deviceTable, QString::number(record.Id)))
        setRowStatus(deviceTable, current, status);
}

bool MainWindow::validateIPAddress(QString ipAddress)
{
    return isValidDeviceAddress(ipAddress);
}

void MainWindow::adhocip()
{
    if (deviceTable)
        DeviceConnections(*this, deviceTable).storeAdhocAddress(adhocIpEdit ? adhocIpEdit->text() : QString());
}

void MainWindow::connButton_clicked()
{
    if (!deviceTable)
        return;
    if (adhocIpEdit && !adhocIpEdit->text().isEmpty()) {
        // A refused address, or one the database could not store, ends the
        // action: the row "Ad hoc" may still hold an address the user did
        // not name now. The field keeps the text.
        if (!DeviceConnections(*this, deviceTable).storeAdhocAddress(adhocIpEdit->text()))
            return;
        // Storing waits for adb when the table has USB rows; the body may
        // have been rebuilt meanwhile, so the field is read afresh.
        if (adhocIpEdit)
            adhocIpEdit->clear();
        if (QTableWidgetItem* adhoc = nameItemOf(deviceTable, QStringLiteral("Ad hoc"))) {
            deviceTable->setCurrentCell(adhoc->row(), 0);
            deviceTable->selectRow(adhoc->row());
        }
    }
    DeviceConnections(*this, deviceTable).connectSelected();
}

void MainWindow::disButton_clicked()
{
    if (deviceTable)
        DeviceConnections(*this, deviceTable).disconnectSelected();
}

void MainWindow::delRecordButton_clicked()
{
    if (deviceTable)
        DeviceConnections(*this, deviceTable).deleteSelected();
}

void MainWindow::on_clearAdhocButton_clicked()
{
    if (adhocIpEdit)
        adhocIpEdit->clear();
}

void MainWindow::killServer_clicked()
{
    if (deviceTable)
        DeviceConnections(*this, deviceTable).resetServer();
}

// ---- Shared device helpers --------------------------------------------------
//
// Each helper without a device argument works on the current row, as getadb
// does; an action that runs several commands resolves its device once and
// uses the overloads.

bool MainWindow::is_package(QString package)
{
    return deviceHelpers.is_package(currentRowDevice(), package);
}

QString MainWindow::devicename()
{
    return deviceHelpers.devicename(currentRowDevice());
}

QString MainWindow::manufacturer()
{
    return deviceHelpers.manufacturer(currentRowDevice());
}

QString MainWindow::devicerelease()
{
    return deviceHelpers.devicerelease(currentRowDevice());
}

int MainWindow::getandroid()
{
    return deviceHelpers.getandroid(currentRowDevice());
}

QString MainWindow::battery()
{
    return deviceHelpers.battery(currentRowDevice());
}

bool MainWindow::is_busybox()
{
    return deviceHelpers.is_busybox(currentRowDevice());
}

void MainWindow::busybox_permissions()
{
    deviceHelpers.busybox_permissions(currentRowDevice());
}

bool MainWindow::on_actionReiinstall_Busybox_triggered(QString msg)
{
    TargetDevice device;
    if (!selectDevice(&device))
        return false;
    if (Prompt::question(this, QString(), msg, Prompt::Yes | Prompt::No) != Prompt::Yes)
        return false;
    if (!deviceHelpers.reinstallBusybox(device))
        return false;
    Prompt::information(this, QString(), QStringLiteral("Busybox installed."));
    return true;
}

bool MainWindow::isScoped()
{
    return deviceHelpers.isScoped(currentRowDevice());
}

bool MainWindow::installAPK(QString filename)
{
    return deviceHelpers.installAPK(currentRowDevice(), filename);
}

bool MainWindow::isConnectedToNetwork()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack)
            && !interface.addressEntries().isEmpty())
            return true;
    }
    return false;
}
