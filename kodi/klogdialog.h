#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class klogDialog;
}

// Kodi's log on the device: "kodi.log", or "kodi.old.log" after Swap. A log
// beyond a few megabytes is shown by its end (see core/kodi/kodilogtext.h).
class klogDialog : public QDialog {
    Q_OBJECT

public:
    explicit klogDialog(QWidget* parent = nullptr);
    ~klogDialog() override;

    // adbPrefix names the device; logFolder ends with "/". Shows "kodi.log".
    void showLog(const QString& adbPrefix, const QString& logFolder);

    // What is on view, as Copy takes it.
    QString shownText() const { return m_shown.join(QString()); }

private slots:
    void on_kcopyButton_clicked();
    void on_kswapButton_clicked();

private:
    // Reads the log the label names and shows it. A log that is not there
    // shows as adb's answer, or, when missingIsEmpty, as nothing.
    void load(bool missingIsEmpty);

    Ui::klogDialog* ui;
    QString m_prefix;
    QString m_folder;
    const QString m_currentName = QStringLiteral("kodi.log");
    const QString m_formerName = QStringLiteral("kodi.old.log");
    bool m_showsCurrent = true;
    QStringList m_shown; // the text on view, in the pieces it came in
};
