// The device table, connecting and the shared device helpers.
#include "mainwindow/mainwindow.h"

#include "core/adbanswers.h"
#include "core/appinfo.h"
#include "core/batterystatus.h"
#include "core/commandline.h"
#include "core/deviceaddress.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/scopedstorage.h"
#include "devices/iptablewidgetitem.h"
#include "devices/nohscrolltablewidget.h"

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVector>

namespace {
const QString connectedText = QStringLiteral("Connected");
const QString disconnectedText = QStringLiteral("Disconnected");
} // namespace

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
    QFont font = table->font();
    font.setPointSize(modeFontSize());
    table->setFont(font);
    // The header paints on a viewport of its own; both keep the font they
    // were first given unless told.
    table->horizontalHeader()->setFont(font);
    table->horizontalHeader()->viewport()->setFont(font);

    QSqlQuery query(QSqlDatabase::database());
    if (!query.exec(QStringLiteral("SELECT id, description, daddr, isusb FROM device"))) {
        logfile(QStringLiteral("Query failed: ") + query.lastError().text());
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
    while (query.next()) {
        Row row;
        row.id = query.value(0).toString();
        row.description = query.value(1).toString();
        const QString daddr = query.value(2).toString();
        row.usb = query.value(3).toBool();
        row.address = row.usb ? QStringLiteral("USB") : (daddr.isEmpty() ? QStringLiteral("N/A") : daddr);
        if (row.usb)
            row.connected = usbConnected(daddr);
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
    return devicesListSerial(runAdbCommand(QStringLiteral("null devices")), daddr);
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
    const int row = deviceTable->currentRow();
    QTableWidgetItem* name = row >= 0 ? deviceTable->item(row, 0) : nullptr;
    if (!name) {
        Prompt::critical(this, QString(), QStringLiteral("No device selected in table"));
        return false;
    }
    selectedDescription = name->text();
    QTableWidgetItem* status = deviceTable->item(row, 2);
    if (status && status->text() == connectedText)
        return true;
    Prompt::critical(this, QString(), QStringLiteral("Selected device is not connected"));
    return false;
}

// ---- Connecting, disconnecting and resetting -------------------------------
//
// The table sorts itself whenever a Status cell changes, and the runners keep
// events flowing while adb works, so a reload or a re-sort can happen under
// any of these slots. They therefore remember a row by its device Id and look
// it up again after each wait, and they never hold a row index across a
// status change.

namespace {

QTableWidgetItem* nameItemOfId(QTableWidget* table, const QString& id)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* name = table->item(row, 0);
        if (name && name->data(Qt::UserRole).toString() == id)
            return name;
    }
    return nullptr;
}

void setRowStatus(QTableWidget* table, QTableWidgetItem* nameItem, const QString& status)
{
    const int row = nameItem->row();
    if (QTableWidgetItem* cell = table->item(row, 2))
        cell->setText(status);
    else
        table->setItem(row, 2, new QTableWidgetItem(status));
}

// The address:port adb connects to (the serial of a network device); empty
// when the record has no address.
QString connectTarget(DeviceRecord record)
{
    if (record.daddr.trimmed().isEmpty())
        return QString();
    record.isusb = false;
    return deviceSerial(record);
}

} // namespace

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

    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO device (description, daddr, port, isusb, data_root, xbmcpackage, filepath) "
        "VALUES (:description, :daddr, :port, :isusb, :data_root, :xbmcpackage, :filepath)"));
    query.bindValue(QStringLiteral(":description"), QStringLiteral("Ad hoc"));
    query.bindValue(QStringLiteral(":daddr"), adhoc.address);
    query.bindValue(QStringLiteral(":port"), adhoc.port);
    query.bindValue(QStringLiteral(":isusb"), 0);
    query.bindValue(QStringLiteral(":data_root"), QStringLiteral("/sdcard/"));
    query.bindValue(QStringLiteral(":xbmcpackage"), QStringLiteral("org.xbmc.kodi"));
    query.bindValue(QStringLiteral(":filepath"), QStringLiteral("/files/.kodi"));
    if (query.exec())
        logfile(QStringLiteral("Temporary device record inserted: Ad hoc IP, ") + adhoc.address + QLatin1Char(':')
                + adhoc.port);
    else
        logfile(QStringLiteral("Failed to insert temporary device: ") + query.lastError().text());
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
        int adhocRow = -1;
        for (int row = 0; row < deviceTable->rowCount(); ++row) {
            QTableWidgetItem* name = deviceTable->item(row, 0);
            if (name && name->text() == QLatin1String("Ad hoc")) {
                adhocRow = row;
                break;
            }
        }
        if (adhocRow >= 0) {
            deviceTable->setCurrentCell(adhocRow, 0);
            deviceTable->selectRow(adhocRow);
        }
    }

    QTableWidgetItem* name = selectedNameItem();
    if (!name)
        return;
    const QString id = name->data(Qt::UserRole).toString();
    const DeviceRecord record = queryDeviceRecord(name->text());
    if (record.isusb) {
        logfile(QStringLiteral("USB connection attempted, not supported"));
        Prompt::critical(this, QString(), QStringLiteral("Inactive for USB connections"));
        return;
    }
    // One trimmed address for the check and for the connect.
    if (!validateIPAddress(record.daddr.trimmed())) {
        Prompt::critical(this, QStringLiteral("Error"), QStringLiteral("Invalid IP address"));
        return;
    }
    const QString target = connectTarget(record);
    const QString output =
        runConnectProcess(adbExecutablePath(), {QStringLiteral("connect"), target});
    ConnectOutcome outcome = connectOutcome(output);
    if (outcome == ConnectOutcome::Failed) {
        // adb waits longer for an offline device's handshake than the
        // watchdog lets it, and then answers without naming the state; the
        // device list still tells.
        const QString state = deviceStateInList(runAdbCommand(QStringLiteral("null devices")), target);
        if (state == QLatin1String("offline"))
            outcome = ConnectOutcome::Offline;
        else if (state == QLatin1String("unauthorized"))
            outcome = ConnectOutcome::Unauthorized;
    }
    QTableWidgetItem* current = nameItemOfId(deviceTable, id);

    switch (outcome) {
    case ConnectOutcome::Unauthorized:
    case ConnectOutcome::Offline:
        if (current)
            setRowStatus(deviceTable, current, connectStatusText(outcome));
        logfile(QString());
        logfile(output);
        runConnectProcess(adbExecutablePath(), {QStringLiteral("disconnect"), target});
        break;
    case ConnectOutcome::Connected:
        logfile(QStringLiteral("Connected to ") + target);
        if (!current)
            break; // the row went away while adb connected
        setRowStatus(deviceTable, current, connectedText);
        // The status change re-sorted the table: take the row from the item.
        deviceTable->clearSelection();
        deviceTable->setCurrentCell(current->row(), 0);
        deviceTable->selectRow(current->row());
        deviceTable->setFocus();
        infolog(targetDevice(record, adbExecutablePath()));
        break;
    case ConnectOutcome::Failed:
        if (current)
            setRowStatus(deviceTable, current, connectStatusText(outcome));
        logfile(QStringLiteral("Unable to connect to: ") + target);
        Prompt::critical(this, QString(), QStringLiteral("Unable to connect to: ") + target);
        break;
    }
}

void MainWindow::disButton_clicked()
{
    if (!deviceTable)
        return;
    const int row = deviceTable->currentRow();
    QTableWidgetItem* name = row >= 0 ? deviceTable->item(row, 0) : nullptr;
    QTableWidgetItem* address = row >= 0 ? deviceTable->item(row, 1) : nullptr;
    QTableWidgetItem* status = row >= 0 ? deviceTable->item(row, 2) : nullptr;
    if (!name || !address || !status) {
        Prompt::critical(this, QString(), QStringLiteral("No valid device selected"));
        return;
    }
    if (status->text() != connectedText) {
        Prompt::critical(this, QString(), QStringLiteral("Selected device is not connected"));
        return;
    }
    if (address->text().contains(QLatin1String("USB"))) {
        Prompt::critical(this, QString(), QStringLiteral("Inactive for USB connections"));
        return;
    }
    const QString id = name->data(Qt::UserRole).toString();
    const QString description = name->text();
    if (Prompt::question(this, QStringLiteral("Disconnect"), QStringLiteral("Disconnect device?"),
                         Prompt::Yes | Prompt::No)
        != Prompt::Yes)
        return;

    // With the port: adb would take a bare address as port 5555.
    const QString target = connectTarget(queryDeviceRecord(description));
    const QString serial = oneToken(target);
    if (serial.isEmpty()) {
        logfile(QStringLiteral("No address stored for device: ") + description);
        return;
    }
    const QString output = runAdbCommand(QStringLiteral("null disconnect ") + serial);
    logfile(output);
    logfile(QStringLiteral("disconnect: ") + target);
    if (QTableWidgetItem* current = nameItemOfId(deviceTable, id))
        setRowStatus(deviceTable, current, disconnectedText);
}

void MainWindow::delRecordButton_clicked()
{
    if (!deviceTable)
        return;
    QTableWidgetItem* name = selectedNameItem();
    if (!name)
        return;
    const QString description = name->text();
    if (description.isEmpty())
        return;
    const QString id = name->data(Qt::UserRole).toString();
    if (Prompt::question(this, QString(), QStringLiteral("Delete ") + description + QLatin1Char('?'),
                         Prompt::Yes | Prompt::No)
        != Prompt::Yes)
        return;

    const DeviceRecord record = queryDeviceRecord(description);
    deleteRecord(description);
    // A network device may still be connected; a USB device has nothing to
    // disconnect.
    const QString target = record.isusb ? QString() : connectTarget(record);
    if (!target.isEmpty()) {
        const QString output =
            runAdbCommand(oneToken(adbExecutablePath()) + QStringLiteral(" disconnect ") + oneToken(target));
        logfile(output);
        logfile(QStringLiteral("disconnect: ") + target);
    }
    if (QTableWidgetItem* current = nameItemOfId(deviceTable, id))
        deviceTable->removeRow(current->row());
    logfile(description + QStringLiteral(" is deleted"));
}

void MainWindow::on_clearAdhocButton_clicked()
{
    if (adhocIpEdit)
        adhocIpEdit->clear();
}

void MainWindow::killServer_clicked()
{
    if (!deviceTable)
        return;
    if (Prompt::question(this, QStringLiteral("Disconnect"), QStringLiteral("Disconnect all IPs?"),
                         Prompt::Ok | Prompt::Cancel)
        != Prompt::Ok)
        return;
    runAdbCommand(oneToken(adbExecutablePath()) + QStringLiteral(" kill-server"));

    // Each status change re-sorts the table, so the cells are gathered first.
    QList<QTableWidgetItem*> names;
    for (int row = 0; row < deviceTable->rowCount(); ++row) {
        if (QTableWidgetItem* name = deviceTable->item(row, 0))
            names.append(name);
    }
    for (QTableWidgetItem* name : qAsConst(names))
        setRowStatus(deviceTable, name, disconnectedText);
    deviceTable->viewport()->update();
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
