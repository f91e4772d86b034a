#include "devices/devicetablerows.h"

#include "core/prompt.h"

#include <QHeaderView>
#include <QTableWidget>

namespace DeviceTableRows {

const QString connectedText = QStringLiteral("Connected");
const QString disconnectedText = QStringLiteral("Disconnected");

QTableWidgetItem* selectedNameItem(QTableWidget* table, QWidget* boxParent, const QString& boxTitle)
{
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

void setRowStatus(QTableWidget* table, QTableWidgetItem* nameItem, const QString& status)
{
    const int row = nameItem->row();
    if (QTableWidgetItem* cell = table->item(row, 2))
        cell->setText(status);
    else
        table->setItem(row, 2, new QTableWidgetItem(status));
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
