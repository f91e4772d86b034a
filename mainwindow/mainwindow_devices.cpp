// The device table, connecting and the shared device helpers.
#include "mainwindow/mainwindow.h"

#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "devices/iptablewidgetitem.h"
#include "devices/nohscrolltablewidget.h"

#include <QHeaderView>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

namespace {
const QString connectedText = QStringLiteral("Connected");
const QString disconnectedText = QStringLiteral("Disconnected");
} // namespace

// ---- Device table and selection -------------------------------------------

void MainWindow::loadDeviceTableX(QTableWidget* table)
{
    QSet<QString> connectedIds;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* status = table->item(row, 2);
        QTableWidgetItem* name = table->item(row, 0);
        if (status && name && status->text() == connectedText)
            connectedIds.insert(name->data(Qt::UserRole).toString());
    }

    table->clearContents();
    table->setRowCount(0);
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

    QSqlQuery query(QSqlDatabase::database());
    if (!query.exec(QStringLiteral("SELECT id, description, daddr, isusb FROM device"))) {
        logfile(QStringLiteral("Query failed: ") + query.lastError().text());
        return;
    }
    while (query.next()) {
        const QString id = query.value(0).toString();
        const QString description = query.value(1).toString();
        const QString daddr = query.value(2).toString();
        const bool isusb = query.value(3).toBool();

        const int row = table->rowCount();
        table->insertRow(row);
        auto* name = new QTableWidgetItem(description);
        name->setData(Qt::UserRole, id);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, 0, name);
        const QString address = isusb ? QStringLiteral("USB") : (daddr.isEmpty() ? QStringLiteral("N/A") : daddr);
        table->setItem(row, 1, new IpTableWidgetItem(address));
        const bool connected = isusb ? usbConnected(daddr) : connectedIds.contains(id);
        table->setItem(row, 2, new QTableWidgetItem(connected ? connectedText : disconnectedText));
    }

    table->resizeRowsToContents();
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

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
    return runAdbCommand(QStringLiteral("null devices")).contains(daddr);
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

bool MainWindow::validateIPAddress(QString ipAddress)
{
    Q_UNUSED(ipAddress)
    return false;
}

void MainWindow::adhocip() {}
void MainWindow::connButton_clicked() {}
void MainWindow::disButton_clicked() {}
void MainWindow::killServer_clicked() {}
void MainWindow::delRecordButton_clicked() {}
void MainWindow::on_clearAdhocButton_clicked() {}

// ---- Shared device helpers --------------------------------------------------

bool MainWindow::installAPK(QString filename)
{
    Q_UNUSED(filename)
    return false;
}

QString MainWindow::battery()
{
    return QString();
}

void MainWindow::busybox_permissions() {}

QString MainWindow::manufacturer()
{
    return QString();
}

QString MainWindow::devicename()
{
    return QString();
}

QString MainWindow::devicerelease()
{
    return QString();
}

int MainWindow::getandroid()
{
    return 0;
}

bool MainWindow::isScoped()
{
    return false;
}

bool MainWindow::is_busybox()
{
    return false;
}

bool MainWindow::is_package(QString package)
{
    Q_UNUSED(package)
    return false;
}

bool MainWindow::isConnectedToNetwork()
{
    return false;
}

bool MainWindow::on_actionReiinstall_Busybox_triggered(QString msg)
{
    Q_UNUSED(msg)
    return false;
}
