#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class adblogDialog;
}

// The text the viewer shows and which log it shows; they outlive each
// opening of the viewer.
extern QString programLogText;
extern bool showCurrentLog;

// Loads the chosen log (current or previous) into programLogText.
void loadProgramLog();

// The program-log viewer: the current log, or the previous one after Swap.
class adblogDialog : public QDialog {
    Q_OBJECT

public:
    explicit adblogDialog(QWidget* parent = nullptr);
    ~adblogDialog() override;

private slots:
    void on_copyButton_clicked();
    void on_swapButton_clicked();

private:
    void showChosenLog();

    Ui::adblogDialog* ui;
};
