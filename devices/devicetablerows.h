#pragma once

#include <QString>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

// The rows of the device table. The table sorts itself whenever a Status
// cell changes, and the runners keep events flowing while adb works, so a
// reload or a re-sort can happen while an action waits: an action keeps a
// row by its device Id (the name cell's user data) and looks it up again
// after each wait, never by a row index held across a status change.
namespace DeviceTableRows {

extern const QString connectedText;
extern const QString disconnectedText;

// The name cell of the current row, or a critical box "No device selected
// in table" with the given title and a null result.
QTableWidgetItem* selectedNameItem(QTableWidget* table, QWidget* boxParent, const QString& boxTitle = QString());

QString rowId(const QTableWidgetItem* nameItem);
QTableWidgetItem* nameItemOfId(QTableWidget* table, const QString& id);
// The name cell of the first row with this description, or null.
QTableWidgetItem* nameItemOf(QTableWidget* table, const QString& description);
void setRowStatus(QTableWidget* table, QTableWidgetItem* nameItem, const QString& status);

// Which action's state a row shows. An action that shows states takes a
// ticket as it starts; since an action that started earlier may end after
// one that started later (Reset ADB, then Connect at once), a row keeps the
// state of the action that started last. setRowStatus takes a fresh one.
quint64 takeStateTicket();
// Shows status in the row unless an action that started after this ticket
// has shown one there. False when the row keeps the later state.
bool showRowStatus(QTableWidget* table, QTableWidgetItem* nameItem, const QString& status, quint64 ticket);
// The ticket of the action whose state the row shows (0: none so far).
quint64 rowStateTicket(QTableWidget* table, const QString& id);
// The table's font at this point size, for its cells and its header alike.
void setTableFont(QTableWidget* table, int pointSize);

} // namespace DeviceTableRows
