#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

// A pane of the file manager: a list of device paths with the context menu
// of the file operations, drags of entries to the other pane of the same
// window, and drops of files from the desktop. The pane only decides what
// was dropped where; the file manager does the work.
class CustomListWidget : public QListWidget {
    Q_OBJECT

public:
    explicit CustomListWidget(QWidget* parent = nullptr);

    // The context menu, and its entries enabled for the current selection
    // (what the menu shows when it opens).
    QMenu* menu() const { return contextMenu; }
    void updateMenuActions();

signals:
    // Entries of the other pane of this window were dropped here; fileNames
    // are their device paths, targetDir this pane's folder.
    void filesDropped(QStringList fileNames, QString targetDir);
    // Local files were dropped here from outside the program.
    void externalFilesDropped(QStringList filePaths, QString targetDir);
    // The context menu is about to open.
    void focusRequested();
    // An entry of the context menu was chosen. The window that shows the
    // pane runs the operation on its active pane, which the menu made this one.
    void copyRequested();
    void moveRequested();
    void renameRequested();
    void deleteRequested();
    void mkdirRequested();
    void pullRequested();
    void editRequested();
    void newTextRequested();
    void homeRequested();
    void closeRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* mimeData(const QList<QListWidgetItem*> items) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void buildContextMenu();
    // Which pane of this window the dragged entries come from; null for
    // entries of another window (another device) or of another program.
    const CustomListWidget* dragSource(const QMimeData* data) const;

    QMenu* contextMenu = nullptr;
    QAction* copyAction = nullptr;
    QAction* moveAction = nullptr;
    QAction* renameAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* editAction = nullptr;
    QAction* newTextAction = nullptr;
    QAction* mkdirAction = nullptr;
    QAction* pullAction = nullptr;
    QAction* homeAction = nullptr;
    QAction* closeAction = nullptr;
    QByteArray paneId;
};
