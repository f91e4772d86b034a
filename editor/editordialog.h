#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class editorDialog;
}

// The plain-text editor for one device text file: Cancel, Copy, Search
// (find and replace all) and Save. The text lives only in the text area.
// Closing it after the text was changed (Cancel, Escape, the window's close
// button) asks whether to save the changes.
class editorDialog : public QDialog {
    Q_OBJECT

public:
    explicit editorDialog(QWidget* parent = nullptr);
    ~editorDialog() override;

    void setLabel(const QString& name);
    // Replaces the whole content, taken as plain text (never as markup).
    void setText(const QString& text);
    QString text() const;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_copyButton_clicked();
    void on_searchButton_clicked();

private:
    Ui::editorDialog* ui;
    QString m_givenText;
};
