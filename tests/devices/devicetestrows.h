#pragma once

#include "devices/devicetable.h"
#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QSettings>
#include <QString>
#include <QTableWidget>

// The row of a description and the stored sort order of the device table,
// for the window tests (WindowBed holds the rest).
namespace DeviceRows {

inline int rowOf(QTableWidget* table, const QString& description)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == description)
            return row;
    }
    return -1;
}

inline void setSortState(int column, int order)
{
    QSettings store = DeviceTable::sortStore();
    store.setValue(QStringLiteral("DeviceTableSortColumn"), column);
    store.setValue(QStringLiteral("DeviceTableSortOrder"), order);
    store.sync();
}

inline void clearSortState()
{
    QSettings store = DeviceTable::sortStore();
    store.clear();
    store.sync();
}

} // namespace DeviceRows
