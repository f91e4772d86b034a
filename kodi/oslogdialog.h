#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class oslogDialog;
}

// Kodi's log on this computer: "kodi.log", or "kodi.old.log" after Swap,
// from where Kodi keeps it on the given operating system.
class oslogDialog : public QDialog {
    Q_OBJECT

public:
    explicit oslogDialog(QWidget* parent = nullptr);
    ~oslogDialog() override;

    // osCode: "1" Windows, "2" macOS, "3" Linux. Reads both logs and shows
    // the current one.
    void showLogs(const QString& osCode);

    QString shownText() const;

private slots:
    void on_oscopyButton_clicked();
    void on_osswapButton_clicked();

private:
    void showChosen();

    Ui::oslogDialog* ui;
    bool m_showsCurrent = true;
    QString m_currentText;
    QString m_formerText;
};
