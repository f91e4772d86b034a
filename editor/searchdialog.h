#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class searchDialog;
}

// The "Find/Replace" prompt of the text editor.
class searchDialog : public QDialog {
    Q_OBJECT

public:
    explicit searchDialog(QWidget* parent = nullptr);
    ~searchDialog() override;

    QString findText() const;
    QString replaceText() const;

private:
    Ui::searchDialog* ui;
};
