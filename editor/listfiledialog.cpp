/*
 * Fills the list with device paths through addDeviceEntries and keeps the one the user picks, by
 * Select or a double click, in choice before accepting; selectedText() gives it once the dialog
 * has ended.
 */
#include "editor/listfiledialog.h"

#include "dialogs/elidingitemdelegate.h"

#include "ui_listfiledialog.h"

#include "dialogs/deviceentries.h"

listfileDialog::listfileDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::listfileDialog)
{
    ui->setupUi(this);
    // The entries are full device paths that differ at their ends.
    ElidingItemDelegate::install(ui->flistWidget, Qt::ElideLeft);
}

listfileDialog::~listfileDialog()
{
    delete ui;
}

void listfileDialog::setList(const QStringList& entries)
{
    addDeviceEntries(ui->flistWidget, entries);
}

void listfileDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
}

void listfileDialog::on_selectButton_clicked()
{
    const QList<QListWidgetItem*> selected = ui->flistWidget->selectedItems();
    // With nothing selected, choice keeps the value it had, empty for a new dialog, and the dialog
    // still accepts.
    if (!selected.isEmpty())
        choice = deviceEntryPath(selected.first());
    accept();
}

void listfileDialog::on_flistWidget_doubleClicked(const QModelIndex& index)
{
    choice = deviceEntryPath(ui->flistWidget->item(index.row()));
    accept();
}
