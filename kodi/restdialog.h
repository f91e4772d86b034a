#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class restDialog;
}

// The chooser of the storage volume that holds Kodi's data, shown by backup
// and restore when the device has more than its internal storage.
class restDialog : public QDialog {
    Q_OBJECT

public:
    explicit restDialog(QWidget* parent = nullptr);
    ~restDialog() override;

    // Shows the entries in order, the first one selected.
    void setList(const QStringList& list);
    // The current entry; the first one when none is current. An empty list
    // gives an empty text after telling the user.
    QString selectedItem();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_listDirectories_doubleClicked();
    void on_okButton_clicked();

private:
    // Makes the first entry current when none is; false (after telling the
    // user) when the list is empty.
    bool ensureCurrentItem();
    // As wide as the title needs, the content centred.
    void fitWidthToTitle();

    Ui::restDialog* ui;
    int contentShift = 0;
};
