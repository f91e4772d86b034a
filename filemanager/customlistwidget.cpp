#include "filemanager/customlistwidget.h"

#include "core/runners.h"
#include "dialogs/deviceentries.h"
#include "dialogs/elidingitemdelegate.h"

#include <QContextMenuEvent>
#include <QDataStream>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QUuid>

namespace {

const QString itemModelFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");
const QString uriListFormat = QStringLiteral("text/uri-list");
// Marks the drags of a pane with the pane they come from.
const QString paneFormat = QStringLiteral("application/x-morvane-pane");

bool isSupported(const QMimeData* data)
{
    return data->hasFormat(itemModelFormat) || data->hasFormat(uriListFormat);
}

// Every drop copies as far as its source can tell: a drag that ends as a
// move lets the source remove what it dragged (the list its entries, a
// desktop file manager the files), whatever the operation here was.
void acceptAsCopy(QDropEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void acceptIfSupported(QDragMoveEvent* event)
{
    if (isSupported(event->mimeData()))
        acceptAsCopy(event);
    else
        event->ignore();
}

// The device paths of the item-model drag data, one per row.
QStringList draggedNames(const QMimeData* data)
{
    QStringList names;
    QList<int> rows;
    QByteArray bytes = data->data(itemModelFormat);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        int row = 0;
        int column = 0;
        QMap<int, QVariant> roles;
        stream >> row >> column >> roles;
        if (stream.status() != QDataStream::Ok)
            break;
        if (!roles.contains(Qt::DisplayRole) || rows.contains(row))
            continue;
        if (roles.value(Qt::DisplayRole).toString() != QLatin1String("..")) {
            names.append(roles.value(DevicePathRole, roles.value(Qt::DisplayRole)).toString());
            rows.append(row);
        }
    }
    return names;
}

} // namespace

CustomListWidget::CustomListWidget(QWidget* parent)
    : QListWidget(parent)
    , paneId(QUuid::createUuid().toByteArray())
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::MultiSelection);
    // An entry is a full device path: its end, the name, tells the entries
    // of a folder apart.
    ElidingItemDelegate::install(this, Qt::ElideLeft);
    buildContextMenu();
}

void CustomListWidget::buildContextMenu()
{
    contextMenu = new QMenu(this);
    copyAction = new QAction(QStringLiteral("Copy"), this);
    moveAction = new QAction(QStringLiteral("Move"), this);
    renameAction = new QAction(QStringLiteral("Rename"), this);
    deleteAction = new QAction(QStringLiteral("Delete"), this);
    editAction = new QAction(QStringLiteral("Edit text"), this);
    newTextAction = new QAction(QStringLiteral("New text"), this);
    mkdirAction = new QAction(QStringLiteral("Mkdir"), this);
    pullAction = new QAction(QStringLiteral("Pull"), this);
    homeAction = new QAction(QStringLiteral("Home"), this);
    closeAction = new QAction(QStringLiteral("Close"), this);
    contextMenu->addActions({copyAction, moveAction, renameAction, deleteAction, mkdirAction, pullAction});
    contextMenu->addSeparator();
    contextMenu->addActions({editAction, newTextAction});
    contextMenu->addSeparator();
    contextMenu->addActions({homeAction, closeAction});

    connect(copyAction, &QAction::triggered, this, &CustomListWidget::copyRequested);
    connect(moveAction, &QAction::triggered, this, &CustomListWidget::moveRequested);
    connect(renameAction, &QAction::triggered, this, &CustomListWidget::renameRequested);
    connect(deleteAction, &QAction::triggered, this, &CustomListWidget::deleteRequested);
    connect(mkdirAction, &QAction::triggered, this, &CustomListWidget::mkdirRequested);
    connect(pullAction, &QAction::triggered, this, &CustomListWidget::pullRequested);
    connect(editAction, &QAction::triggered, this, &CustomListWidget::editRequested);
    connect(newTextAction, &QAction::triggered, this, &CustomListWidget::newTextRequested);
    connect(homeAction, &QAction::triggered, this, &CustomListWidget::homeRequested);
    connect(closeAction, &QAction::triggered, this, &CustomListWidget::closeRequested);
}

void CustomListWidget::updateMenuActions()
{
    const int selected = selectedItems().size();
    for (QAction* action : {copyAction, moveAction, deleteAction, pullAction})
        action->setEnabled(selected >= 1);
    renameAction->setEnabled(selected == 1);
    editAction->setEnabled(selected == 1);
}

void CustomListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    emit focusRequested();
    updateMenuActions();
    // The chosen operation runs inside the menu's own event loop, and the
    // window must not go away under it.
    const EventWait waiting;
    contextMenu->exec(event->globalPos());
}

void CustomListWidget::startDrag(Qt::DropActions supportedActions)
{
    // A drop onto the other pane runs its copy inside the drag's loop.
    const EventWait waiting;
    QListWidget::startDrag(supportedActions);
}

QMimeData* CustomListWidget::mimeData(const QList<QListWidgetItem*> items) const
{
    QMimeData* data = QListWidget::mimeData(items);
    if (data)
        data->setData(paneFormat, paneId);
    return data;
}

const CustomListWidget* CustomListWidget::dragSource(const QMimeData* data) const
{
    if (!data->hasFormat(paneFormat))
        return nullptr;
    const QByteArray id = data->data(paneFormat);
    const QList<CustomListWidget*> panes = window()->findChildren<CustomListWidget*>();
    for (const CustomListWidget* pane : panes) {
        if (pane->paneId == id)
            return pane;
    }
    return nullptr;
}

void CustomListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    acceptIfSupported(event);
}

void CustomListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    acceptIfSupported(event);
}

void CustomListWidget::dropEvent(QDropEvent* event)
{
    const QString targetDir = property("currentDirectory").toString();
    const QMimeData* data = event->mimeData();
    QStringList fileNames;
    QStringList filePaths;
    if (data->hasFormat(itemModelFormat)) {
        // Entries are paths of the device that their own window shows. Only
        // the other pane of this window can give them a meaning here; a drop
        // back onto the pane they came from changes nothing.
        const CustomListWidget* source = dragSource(data);
        if (source && source != this)
            fileNames = draggedNames(data);
    } else if (data->hasFormat(uriListFormat)) {
        const QList<QUrl> urls = data->urls();
        for (const QUrl& url : urls) {
            if (url.isLocalFile())
                filePaths.append(url.toLocalFile());
        }
    }
    if (!targetDir.isEmpty() && !fileNames.isEmpty()) {
        qDebug() << "Drop event (internal): fileNames:" << fileNames << "targetDir:" << targetDir;
        acceptAsCopy(event);
        emit filesDropped(fileNames, targetDir);
    } else if (!targetDir.isEmpty() && !filePaths.isEmpty()) {
        qDebug() << "Drop event (external): filePaths:" << filePaths << "targetDir:" << targetDir;
        acceptAsCopy(event);
        emit externalFilesDropped(filePaths, targetDir);
    } else {
        qDebug() << "Drop ignored: fileNames:" << fileNames << "filePaths:" << filePaths << "targetDir:" << targetDir;
        event->ignore();
    }
}
