// The device table, connecting and the shared device helpers.
#include "mainwindow/mainwindow.h"

#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/deviceaddress.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "devices/deviceconnections.h"
#include "devices/devicedatabase.h"
#include "devices/devicetablerows.h"
#include "devices/iptablewidgetitem.h"
#include "devices/nohscrolltablewidget.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QVector>

using namespace DeviceTableRows;

// ---- Device table and selection -------------------------------------------

void MainWindow::loadDeviceTableX(QTableWidget* table)
{
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("Device"), QStringLiteral("IP"), QStringLiteral("Status")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(true);
    table->setSortingEnabled(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    DeviceTableRows::setTableFont(table, modeFontSize());

    bool ok = false;
    QString error;
    const QVector<DeviceDatabase::TableRow> stored = DeviceDatabase::tableRows(&ok, &error);
    if (!ok) {
        logfile(QStringLiteral("Query failed: ") + error);
        table->clearContents();
        table->setRowCount(0);
        return;
    }
    struct Row {
        QString id;
        QString description;
        QString address;
        bool usb = false;
        bool connected = false;
    };
    QVector<Row> rows;
    for (const DeviceDatabase::TableRow& entry : stored) {
        Row row;
        row.id = entry.id;
        row.description = entry.description;
        row.usb = entry.isusb;
        row.address = row.usb ? QStringLiteral("USB") : (entry.daddr.isEmpty() ? QStringLiteral("N/A") : entry.daddr);
        if (row.usb)
            row.connected = usbConnected(entry.daddr);
        rows.append(row);
    }

    // usbConnected keeps events flowing while adb runs: a connect may end, or
    // another reload fill the table, in the meantime. So the old rows stay
    // until now, a network row keeps the state they show now, and the rows
    // are put in in one go, with sorting off so that each stays where it was put.
    QSet<QString> connectedIds;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* status = table->item(row, 2);
        QTableWidgetItem* name = table->item(row, 0);
        if (status && name && status->text() == connectedText)
            connectedIds.insert(name->data(Qt::UserRole).toString());
    }
    for (Row& entry : rows) {
        if (!entry.usb)
            entry.connected = connectedIds.contains(entry.id);
    }
    table->setSortingEnabled(false); // a nested reload may have turned it back on
    table->clearContents();
    table->setRowCount(0);
    for (const Row& entry : qAsConst(rows)) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto* name = new QTableWidgetItem(entry.description);
        name->setData(Qt::UserRole, entry.id);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, 0, name);
        table->setItem(row, 1, new IpTableWidgetItem(entry.address));
        table->setItem(row, 2, new QTableWidgetItem(entry.connected ? connectedText : disconnectedText));
    }

    table->resizeRowsToContents();
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The columns fill the table; with the vertical bar shown the last one
    // lies partly under it, and a horizontal bar would take 14 of its 150 px.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QSettings store(QStringLiteral("YourCompany"), QStringLiteral("YourApp"));
    const int column = store.value(QStringLiteral("DeviceTableSortColumn"), 0).toInt();
    const int order = store.value(QStringLiteral("DeviceTableSortOrder"), 0).toInt();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setSortingEnabled(true);
    table->sortByColumn(column, order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);

    table->updateGeometry();
    table->viewport()->update();
    if (centralWidget()) {
        centralWidget()->updateGeometry();
        centralWidget()->update();
    }

    QHeaderView* header = table->horizontalHeader();
    disconnect(header, &QHeaderView::sectionClicked, nullptr, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, [header](int section) {
        QSettings settings(QStringLiteral("YourCompany"), QStringLiteral("YourApp"));
        settings.setValue(QStringLiteral("DeviceTableSortColumn"), section);
        settings.setValue(QStringLiteral("DeviceTableSortOrder"), static_cast<int>(header->sortIndicatorOrder()));
    });
}

void MainWindow::on_actionReload_devices_triggered()
{
    loadDeviceTableX(deviceTable);
}

bool MainWindow::usbConnected(QString daddr)
{
    return devicesListSerial(runAdbCommand(AdbLine::withoutDevice().arg("devices")), daddr);
}

bool MainWindow::validateDeviceSelection(QString& selectedDescription)
{
    if (!deviceTable)
        return false;
    bool anyConnected = false;
    for (int row = 0; row < deviceTable->rowCount() && !anyConnected; ++row) {
        QTableWidgetItem* status = deviceTable->item(row, 2);
        anyConnected = status && status->text() == connectedText;
    }
    if (!anyConnected) {
        Prompt::critical(this, QString(), QStringLiteral("No devices connected"));
        return false;
    }
    QTableWidgetItem* name = DeviceTableRows::selectedNameItem(deviceTable, this);
    if (!name)
        return false;
    selectedDescription = name->text();
    QTableWidgetItem* status = deviceTable->item(name->row(), 2);
    if (status && status->text() == connectedText)
        return true;
    Prompt::critical(this, QString(), QStringLiteral("Selected device is not connected"));
    return false;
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
    if (!deviceTable)
        return;
    if (!adhocIpEdit || adhocIpEdit->text().isEmpty()) {
        loadDeviceTableX(deviceTable);
        return;
    }
    const AdhocAddress adhoc = parseAdhocAddress(adhocIpEdit->text());
    if (!adhoc.portValid) {
        logfile(QStringLiteral("Invalid port: ") + adhoc.port);
        Prompt::critical(this, QString(), QStringLiteral("Invalid port: ") + adhoc.port);
        return;
    }
    const DeviceDatabase::WriteResult stored = DeviceDatabase::storeAdhocRecord(adhoc.address, adhoc.port);
    if (stored.ok)
        logfile(QStringLiteral("Temporary device record inserted: Ad hoc IP, ") + adhoc.address + QLatin1Char(':')
                + adhoc.port);
    else
        logfile(QStringLiteral("Failed to insert temporary device: ") + stored.error);
    loadDeviceTableX(deviceTable);
}

void MainWindow::connButton_clicked()
{
    if (!deviceTable)
        return;
    if (adhocIpEdit && !adhocIpEdit->text().isEmpty()) {
        adhocip();
        // adhocip waits for adb when the table has USB rows; the body may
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
