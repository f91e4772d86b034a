#pragma once

#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTableWidget>
#include <QVariant>

// Small helpers shared by the window tests of the device table.
namespace DeviceRows {

inline bool addDevice(const QString& description, const QString& daddr, const QString& port = QString(),
                      bool isusb = false)
{
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("INSERT INTO device (description, daddr, port, isusb, data_root, xbmcpackage, "
                                 "filepath, ostype) VALUES (?, ?, ?, ?, '/sdcard/', 'org.xbmc.kodi', "
                                 "'files/.kodi', '0')"));
    query.addBindValue(description);
    query.addBindValue(daddr);
    query.addBindValue(port);
    query.addBindValue(isusb ? 1 : 0);
    return query.exec();
}

inline int rowOf(QTableWidget* table, const QString& description)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == description)
            return row;
    }
    return -1;
}

inline QString statusOf(QTableWidget* table, const QString& description)
{
    const int row = rowOf(table, description);
    return row >= 0 && table->item(row, 2) ? table->item(row, 2)->text() : QString();
}

inline void setStatus(QTableWidget* table, const QString& description, const QString& status)
{
    const int row = rowOf(table, description);
    if (row >= 0)
        table->item(row, 2)->setText(status);
}

inline void select(QTableWidget* table, const QString& description)
{
    const int row = rowOf(table, description);
    table->setCurrentCell(row, 0);
    table->selectRow(row);
}

inline void setSortState(int column, int order)
{
    QSettings store(QStringLiteral("YourCompany"), QStringLiteral("YourApp"));
    store.setValue(QStringLiteral("DeviceTableSortColumn"), column);
    store.setValue(QStringLiteral("DeviceTableSortOrder"), order);
    store.sync();
}

inline void clearSortState()
{
    QSettings store(QStringLiteral("YourCompany"), QStringLiteral("YourApp"));
    store.clear();
    store.sync();
}

} // namespace DeviceRows
