#include "devices/devicetable.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
#include "core/devices/devicelist.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "devices/devicedatabase.h"
#include "devices/devicetablerows.h"
#include "devices/iptablewidgetitem.h"

#include <QHash>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableWidget>
#include <QVector>

using namespace DeviceTableRows;

DeviceTable::DeviceTable(ActionContext& context, QTableWidget* table)
    : m_context(context)
    , m_table(table)
{
}

QSettings DeviceTable::sortStore()
{
    return QSettings(QStringLiteral("YourCompany"), QStringLiteral("YourApp"));
}

void DeviceTable::load(int fontSize)
{
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Device"), QStringLiteral("IP"), QStringLiteral("Status")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);
    m_table->setSortingEnabled(false);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    DeviceTableRows::setTableFont(m_table, fontSize);

    bool ok = false;
    QString error;
    const QVector<DeviceDatabase::TableRow> stored = DeviceDatabase::tableRows(&ok, &error);
    if (!ok) {
        // The rows shown stay: an empty table would read as devices gone.
        logfile(QStringLiteral("Query failed: ") + error);
        Prompt::critical(m_context.dialogParent(), QString(),
                         QStringLiteral("The devices could not be read from ") + DeviceDatabase::filePath()
                             + QStringLiteral(":\n") + error);
        m_table->setSortingEnabled(true);
        return;
    }
    const quint64 ticket = takeStateTicket();
    struct Row {
        QString id;
        QString description;
        QString address;
        bool usb = false;
        QString status;
    };
    QVector<Row> rows;
    bool anyUsb = false;
    for (const DeviceDatabase::TableRow& entry : stored)
        anyUsb = anyUsb || entry.isusb;
    // One list for every USB row, its wait bounded: at start the window
    // shows only after this, whatever the adb server does.
    const DeviceList list = anyUsb ? readDeviceList() : DeviceList();
    for (const DeviceDatabase::TableRow& entry : stored) {
        Row row;
        row.id = entry.id;
        row.description = entry.description;
        row.usb = entry.isusb;
        row.address = row.usb ? QStringLiteral("USB") : (entry.daddr.isEmpty() ? QStringLiteral("N/A") : entry.daddr);
        if (row.usb)
            row.status = list.read ? listedStatusText(list.state(entry.daddr.trimmed())) : unknownStatusText;
        rows.append(row);
    }

    // readDeviceList keeps events flowing while adb runs: a connect may end,
    // or another reload fill the table, in the meantime. So the old rows
    // stay until now, a network row keeps the state they show now, and so
    // does a USB row that an action started meanwhile has shown a state in.
    // The rows are put in in one go, with sorting off so that each stays
    // where it was put.
    QHash<QString, QString> shown;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QTableWidgetItem* status = m_table->item(row, 2);
        QTableWidgetItem* name = m_table->item(row, 0);
        if (status && name)
            shown.insert(rowId(name), status->text());
    }
    for (Row& entry : rows) {
        if (!entry.usb)
            entry.status = shown.value(entry.id) == connectedText ? connectedText : disconnectedText;
        else if (rowStateTicket(m_table, entry.id) > ticket && shown.contains(entry.id))
            entry.status = shown.value(entry.id);
    }
    m_table->setSortingEnabled(false); // a nested reload may have turned it back on
    m_table->clearContents();
    m_table->setRowCount(0);
    for (const Row& entry : qAsConst(rows)) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* name = new QTableWidgetItem(entry.description);
        name->setData(Qt::UserRole, entry.id);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_table->setItem(row, 0, name);
        m_table->setItem(row, 1, new IpTableWidgetItem(entry.address));
        m_table->setItem(row, 2, new QTableWidgetItem(entry.status));
        if (entry.usb)
            showRowStatus(m_table, name, entry.status, ticket);
    }

    m_table->resizeRowsToContents();
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The columns fill the table; with the vertical bar shown the last one
    // lies partly under it, and a horizontal bar would take 14 of its 150 px.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const QSettings store = sortStore();
    const int column = store.value(QStringLiteral("DeviceTableSortColumn"), 0).toInt();
    const int order = store.value(QStringLiteral("DeviceTableSortOrder"), 0).toInt();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(column, order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);

    m_table->updateGeometry();
    m_table->viewport()->update();
    if (auto* window = qobject_cast<QMainWindow*>(m_table->window()); window && window->centralWidget()) {
        window->centralWidget()->updateGeometry();
        window->centralWidget()->update();
    }

    QHeaderView* header = m_table->horizontalHeader();
    QObject::disconnect(header, &QHeaderView::sectionClicked, nullptr, nullptr);
    QObject::connect(header, &QHeaderView::sectionClicked, m_table, [header](int section) {
        QSettings settings = sortStore();
        settings.setValue(QStringLiteral("DeviceTableSortColumn"), section);
        settings.setValue(QStringLiteral("DeviceTableSortOrder"), static_cast<int>(header->sortIndicatorOrder()));
    });
}

bool DeviceTable::validateSelection(QString& selectedDescription)
{
    if (!m_table)
        return false;
    QWidget* parent = m_context.dialogParent();
    bool anyConnected = false;
    for (int row = 0; row < m_table->rowCount() && !anyConnected; ++row) {
        QTableWidgetItem* status = m_table->item(row, 2);
        anyConnected = status && status->text() == connectedText;
    }
    if (!anyConnected) {
        Prompt::critical(parent, QString(), QStringLiteral("No devices connected"));
        return false;
    }
    QTableWidgetItem* name = DeviceTableRows::selectedNameItem(m_table, parent);
    if (!name)
        return false;
    selectedDescription = name->text();
    QTableWidgetItem* status = m_table->item(name->row(), 2);
    if (status && status->text() == connectedText)
        return true;
    Prompt::critical(parent, QString(), QStringLiteral("Selected device is not connected"));
    return false;
}
