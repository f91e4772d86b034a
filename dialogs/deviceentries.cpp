#include "dialogs/deviceentries.h"

#include "core/files/devicelisting.h"

#include <QListWidget>

void addDeviceEntries(QListWidget* list, const QStringList& paths)
{
    QStringList texts;
    texts.reserve(paths.size());
    for (const QString& path : paths)
        texts.append(shownPath(path));
    const int first = list->count();
    // All texts in one go, and the path apart only where the text is not
    // the path: a folder can hold thousands of entries.
    list->addItems(texts);
    for (int i = 0; i < paths.size(); ++i) {
        if (texts.at(i) != paths.at(i))
            list->item(first + i)->setData(DevicePathRole, paths.at(i));
    }
}

QString deviceEntryPath(const QListWidgetItem* item)
{
    const QVariant path = item->data(DevicePathRole);
    return path.isValid() ? path.toString() : item->text();
}
