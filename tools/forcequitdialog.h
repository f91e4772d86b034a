#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class forcequitDialog;
}

// Asks for what Start App starts (a component, package/activity) or what
// Stop App stops (a package), with the Kodi value one click away.
class forcequitDialog : public QDialog {
    Q_OBJECT

public:
    // mode: 1 start, 0 stop. text: what the field shows first.
    forcequitDialog(int mode, const QString& text, QWidget* parent = nullptr);
    ~forcequitDialog() override;

    QString commandText() const;

public slots:
    void on_kodiButton_clicked();
    void on_spmcButton_clicked();
    void on_otherButton_clicked();
    void on_pushButton_clicked();

private:
    int mode;
    Ui::forcequitDialog* ui;
};
