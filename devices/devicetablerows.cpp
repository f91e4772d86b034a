/*
 * Finds and updates rows of the device table by the Id kept as each name cell's user data, never
 * by a row index. Status writes are guarded by per-Id tickets, which are held as a hash in a
 * dynamic property of the table, so they outlive a reload that replaces the cells. showRowStatus
 * refuses a ticket older than the row's, and setRowStatus always wins because it takes the next
 * ticket. setTableFont gives the cells, the header and the header's viewport one point size.
 */
#include "devices/devicetablerows.h"

#include "core/prompt.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVariantHash>

namespace DeviceTableRows {

const QString connectedText = QStringLiteral("Connected");
const QString disconnectedText = QStringLiteral("Disconnected");

QTableWidgetItem* selectedNameItem(QTableWidget* table, QWidget* boxParent, const QString& boxTitle)
{
    // A null table and a table with no current row (currentRow -1) both end in the box and a null
    // result.
    const int row = table ? table->currentRow() : -1;
    QTableWidgetItem* item = row >= 0 ? table->item(row, 0) : nullptr;
    if (!item)
        Prompt::critical(boxParent, boxTitle, QStringLiteral("No device selected in table"));
    return item;
}

QString rowId(const QTableWidgetItem* nameItem)
{
    return nameItem->data(Qt::UserRole).toString();
}

QTableWidgetItem* nameItemOfId(QTableWidget* table, const QString& id)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* name = table->item(row, 0);
        if (name && rowId(name) == id)
            return name;
    }
    return nullptr;
}

QTableWidgetItem* nameItemOf(QTableWidget* table, const QString& description)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* name = table->item(row, 0);
        if (name && name->text() == description)
            return name;
    }
    return nullptr;
}

namespace {

const char* const stateTicketsProperty = "morvaneStateTickets";
// One counter shared by every table, starting at 0: the first ticket is 1, so a stored 0 from
// rowStateTicket means no state has been shown yet.
quint64 lastStateTicket = 0;

} // namespace

void setRowStatus(QTableWidget* table, QTableWidgetItem* nameItem, const QString& status)
{
    showRowStatus(table, nameItem, status, takeStateTicket());
}

quint64 takeStateTicket()
{
    return ++lastStateTicket;
}

quint64 rowStateTicket(QTableWidget* table, const QString& id)
{
    return table->property(stateTicketsProperty).toHash().value(id).toULongLong();
}

bool showRowStatus(QTableWidget* table, QTableWidgetItem* nameItem, const QString& status, quint64 ticket)
{
    // By Id, so that a reload, which makes new cells, keeps the tickets.
    const QString id = rowId(nameItem);
    QVariantHash tickets = table->property(stateTicketsProperty).toHash();
    // Equal tickets pass, so one action may update its own row again and again. For example, with
    // 7 stored, ticket 5 returns false, while ticket 7 or 9 writes and is stored.
    if (tickets.value(id).toULongLong() > ticket)
        return false;
    tickets.insert(id, ticket);
    table->setProperty(stateTicketsProperty, tickets);
    // The row is read from the cell at the moment of writing, so a re-sort during an earlier wait
    // cannot send the status to another row. The Status cell in column 2 is created if the row has
    // none.
    const int row = nameItem->row();
    if (QTableWidgetItem* cell = table->item(row, 2))
        cell->setText(status);
    else
        table->setItem(row, 2, new QTableWidgetItem(status));
    return true;
}

void setTableFont(QTableWidget* table, int pointSize)
{
    QFont font = table->font();
    font.setPointSize(pointSize);
    table->setFont(font);
    // The header paints on a viewport of its own; both keep the font they
    // were first given unless told.
    table->horizontalHeader()->setFont(font);
    table->horizontalHeader()->viewport()->setFont(font);
}

} // namespace DeviceTableRows
