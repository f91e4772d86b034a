#pragma once

#include <QSettings>
#include <QString>

class ActionContext;
class QTableWidget;

// The device table: its rows listed from the database, with the state adb
// gives the USB rows, its sort order kept across starts, and the check of
// the selected row that nearly every device action begins with. Made by its
// slot for one use.
class DeviceTable
{
public:
    DeviceTable(ActionContext& context, QTableWidget* table);

    // Lists every row of the database afresh, with cells and header at this
    // point size. A network row keeps "Connected" through its Id; a USB row
    // shows the state adb lists it in (one bounded "adb devices" for all of
    // them), "Unknown" when adb gave no list; every other row reads
    // "Disconnected".
    void load(int fontSize);

    // The selected row's description, when some row and the selected one are
    // connected; false after a box saying why otherwise. description is
    // also filled when the selected row is there but not connected.
    bool validateSelection(QString& description);

    // The platform settings store of the table's sort column and order.
    static QSettings sortStore();

private:
    ActionContext& m_context;
    QTableWidget* m_table;
};
