#pragma once

#include "filemanager/customlistwidget.h"
#include "filemanager/usbfiledialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QString>
#include <QStringList>

struct DropResult {
    bool entered = false;
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags data onto a pane and drops it there, as the desktop does: the drop
// goes to the widget that accepted the drag's entry.
inline DropResult dropOnto(QAbstractItemView* pane, QMimeData* data,
                           Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    DropResult result;
    QDragEnterEvent enter(QPoint(5, 5), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &enter);
    result.entered = enter.isAccepted();
    QDropEvent drop(QPointF(5, 5), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &drop);
    result.accepted = drop.isAccepted();
    result.action = drop.dropAction();
    return result;
}

// What the tests do with the panes of a file-manager window, as clicks do.
namespace Panes {

inline CustomListWidget* pane(const usbfileDialog* dialog, int number)
{
    return dialog->findChild<CustomListWidget*>(number == 1 ? "usblistWidget1" : "usblistWidget2");
}

// The texts of a pane's entries, ".." first.
inline QStringList items(const usbfileDialog* dialog, int number)
{
    QStringList texts;
    for (int row = 0; row < pane(dialog, number)->count(); ++row)
        texts << pane(dialog, number)->item(row)->text();
    return texts;
}

// Selects these entries of a pane and makes the pane the active one.
inline void select(usbfileDialog* dialog, int number, const QStringList& texts)
{
    CustomListWidget* list = pane(dialog, number);
    list->clearSelection();
    for (const QString& text : texts) {
        const auto found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!found.isEmpty())
            found.first()->setSelected(true);
    }
    if (number == 1)
        dialog->assignWindow1();
    else
        dialog->assignWindow2();
}

} // namespace Panes
