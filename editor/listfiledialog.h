#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

namespace Ui {
class listfileDialog;
}

// Lets the user choose one entry of a list, by Select or a double click.
class listfileDialog : public QDialog {
    Q_OBJECT

public:
    explicit listfileDialog(QWidget* parent = nullptr);
    ~listfileDialog() override;

    // Device paths; a line break in one shows as "⏎".
    void setList(const QStringList& entries);
    void setTitle(const QString& title);
    // The chosen entry; empty when Select was pressed with nothing selected.
    QString selectedText() const { return choice; }

private slots:
    void on_selectButton_clicked();
    void on_flistWidget_doubleClicked(const QModelIndex& index);

private:
    Ui::listfileDialog* ui;
    QString choice;
};
