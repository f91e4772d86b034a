#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class scpDialog;
}

// Asks for the arguments of one scrcpy run.
class scpDialog : public QDialog
{
    Q_OBJECT

public:
    explicit scpDialog(QWidget* parent = nullptr);
    ~scpDialog() override;

    void setArguments(const QString& text);
    QString arguments() const;

private slots:
    void on_pushButton_clicked();

private:
    Ui::scpDialog* ui;
};
