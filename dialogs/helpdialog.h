#pragma once

#include <QDialog>

namespace Ui {
class helpDialog;
}

// The Help window: the program's help pages from its resources, starting at
// "menu.html"; the pages link to each other by relative names.
class helpDialog : public QDialog {
    Q_OBJECT

public:
    explicit helpDialog(QWidget* parent = nullptr);
    ~helpDialog() override;

private:
    Ui::helpDialog* ui;
};
