#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class setpDialog;
}

// A package's all-files storage permission: the package name, and whether
// to allow or deny it.
class setpDialog : public QDialog {
    Q_OBJECT

public:
    explicit setpDialog(QWidget* parent = nullptr);
    ~setpDialog() override;

    void setPackageName(const QString& name);
    QString packageName() const;
    bool allow() const;

private slots:
    void on_clearButton_clicked();

private:
    Ui::setpDialog* ui;
};
