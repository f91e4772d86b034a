#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

namespace Ui {
class dataDialog;
}

// "Move Kodi Data": the volume to move Kodi's data to or from, and the
// direction. The choice outlives the dialog (choice(), selection()).
class dataDialog : public QDialog {
    Q_OBJECT

public:
    explicit dataDialog(QWidget* parent = nullptr);
    ~dataDialog() override;

    // The volumes, the first one selected.
    void setList(const QStringList& list);

    // The operation chosen, 1 to 4 (the radio buttons from the top).
    static int choice();
    // The volume of the last accepted dialog.
    static QString selection();

private slots:
    void on_dataButton1_clicked();
    void on_dataButton2_clicked();
    void on_dataButton3_clicked();
    void on_dataButton4_clicked();
    void on_okButton_clicked();
    void on_listDirectories1_doubleClicked(const QModelIndex& index);

private:
    void acceptCurrentEntry();

    Ui::dataDialog* ui;
};
