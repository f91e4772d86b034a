#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class editorDialog;
}

// The plain-text editor for one device text file: Cancel, Copy, Search
// (find and replace all) and Save. The text lives only in the text area.
// Closing it after the text was changed (Cancel, Escape, the window's close
// button) asks whether to save the changes.
//
// A text of megabytes opens, copies and saves without holding the window
// up: its document is built on a thread of its own (TextDocumentBuilder),
// with up to 64 lines to a paragraph, and read back piece by piece
// (textPieces). A small text keeps one paragraph per line, and so does one
// that holds line separators (U+2028) of its own, so that they come back as
// they were; in the others a pasted line separator comes back as a line end.
class editorDialog : public QDialog {
    Q_OBJECT

public:
    explicit editorDialog(QWidget* parent = nullptr);
    ~editorDialog() override;

    void setLabel(const QString& name);
    // Replaces the whole content, taken as plain text (never as markup).
    // Events go on while a long text is put in; the text area and the
    // buttons wait for it.
    void setText(const QString& text);
    QString text() const;
    // The text as text() gives it, in pieces that join into it, read out of
    // the text area piece by piece while events go on (read at once, a text
    // of megabytes holds the window up). A change meanwhile starts the
    // reading again.
    QStringList textPieces();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_copyButton_clicked();
    void on_searchButton_clicked();

private:
    void showText(const QString& text);

    Ui::editorDialog* ui;
    QString m_givenText;
    bool m_linesJoined = false; // paragraphs of several lines, joined by line separators
    bool m_showing = false;     // showText is waiting for the document
};
