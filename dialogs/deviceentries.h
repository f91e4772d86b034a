#pragma once

#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

// List items that stand for device paths. An item's text is the path as
// shownPath shows it; when that differs from the path (a name with a line
// break), the item keeps the path itself under DevicePathRole. Operations
// take the path, never the text.
constexpr int DevicePathRole = Qt::UserRole;

// Appends one item for each path, in order.
void addDeviceEntries(QListWidget* list, const QStringList& paths);

// The device path of an item; an item that stands for no path (the "..")
// gives its text.
QString deviceEntryPath(const QListWidgetItem* item);
