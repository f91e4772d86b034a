#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class sleepDialog;
}

// The sleep and screen-saver timeouts of a device, in milliseconds, with
// buttons that fill in the usual values for its Android release.
class sleepDialog : public QDialog
{
    Q_OBJECT

public:
    explicit sleepDialog(QWidget* parent = nullptr);
    ~sleepDialog() override;

    void setSleepValue(const QString& value);
    void setScreenValue(const QString& value);
    void setInfo(const QString& text);
    // The Android release number, which decides what the sleep buttons write.
    void setSdk(const QString& number);
    QString sleepValue() const;
    QString screenValue() const;

private slots:
    void on_sleepOff_clicked();
    void on_sleepOn_clicked();
    void on_screenOff_clicked();
    void on_screenOn_clicked();

private:
    void centre(QWidget* label, int y);

    Ui::sleepDialog* ui;
    int m_release = 0;
};
