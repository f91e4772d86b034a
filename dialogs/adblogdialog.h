#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class adblogDialog;
}

// The text of the log the viewer shows and which log it shows; they outlive
// each opening of the viewer. Copy takes the text whole.
extern QString programLogText;
extern bool showCurrentLog;

// Loads the chosen log (current or previous) into programLogText, on a
// thread of its own while events go on. When the log is not there, says
// so, goes back to the current log and leaves programLogText as it was.
void loadProgramLog();

// The program-log viewer: the current log, or the previous one after Swap.
// A log beyond a few megabytes is shown by its end (core/programlogtext.h).
class adblogDialog : public QDialog {
    Q_OBJECT

public:
    explicit adblogDialog(QWidget* parent = nullptr);
    ~adblogDialog() override;

private slots:
    void on_copyButton_clicked();
    void on_swapButton_clicked();

private:
    // Loads the chosen log and shows it; events go on meanwhile, and the
    // buttons wait for it.
    void loadAndShow();

    Ui::adblogDialog* ui;
};
