#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EditableText;
class EditedLines;
class TextDocumentBuilder;
class LinesReading;

namespace Ui {
class editorDialog;
}

// The plain-text editor for one device text file: Cancel, Copy, Search
// (find and replace all) and Save. The text lives only in the text area.
// Closing it after the text was changed (Cancel, Escape, the window's close
// button) asks whether to save the changes.
//
// A text of megabytes opens, copies and saves without holding the window
// up: its document is built on a thread of its own (TextDocumentBuilder)
// as the text is decoded, with up to 64 lines to a paragraph, and read
// back piece by piece (textPieces, editedLines). A small text keeps one
// paragraph per line, and so does one that holds line separators (U+2028)
// of its own, so that they come back as they were; in the others a pasted
// line separator comes back as a line end.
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
    // The same for a text that comes in pieces, as a file is read: fill
    // runs on this thread and hands the pieces, in order and with every
    // line end as LF (as EditorTextReader gives them), to the function it
    // gets, from any thread; it returns whether the text it gave is
    // whole. When it is not, the content stays as it was. linesJoined: as
    // joinsLines tells for the whole text.
    using TextPiece = std::function<void(const QString& piece)>;
    bool setText(const std::function<bool(const TextPiece&)>& fill, bool linesJoined);
    // Whether a text of so many characters is shown with lines joined into
    // paragraphs (see above).
    static bool joinsLines(qint64 characters, bool hasLineSeparators);
    QString text() const;
    // The text as text() gives it, in pieces that join into it, read out of
    // the text area piece by piece while events go on (read at once, a text
    // of megabytes holds the window up). A change meanwhile starts the
    // reading again.
    QStringList textPieces();
    // Begins reading the text in the same way, as the lines that a save
    // writes, while events go on (a wait for adb among them); linesRead()
    // tells when they are read. original: the file as it was pulled, which
    // the lines are compared with as they come (see EditedLines).
    void beginReadingLines(const EditableText* original = nullptr);
    // The lines read since beginReadingLines, once read whole; without a
    // reading begun since the last call, it begins one.
    EditedLines editedLines();

signals:
    void linesRead();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_copyButton_clicked();
    void on_searchButton_clicked();

private:
    void showText(const QString& text);
    // Puts the text that fill appends to the builder into the text area,
    // if fill says it is whole; returns that.
    bool fillText(bool linesJoined, const std::function<bool(TextDocumentBuilder&)>& fill);
    // Hands the text to take paragraph by paragraph as text() gives it
    // (endsLine: a line end follows); after a change meanwhile it begins
    // again, with begin().
    void readText(const std::function<void()>& begin, const std::function<void(const QString&, bool endsLine)>& take);
    QByteArray fingerprintOfText();

    Ui::editorDialog* ui;
    std::unique_ptr<LinesReading> m_linesReading;
    QByteArray m_givenFingerprint; // the fingerprint of the text as given
    bool m_linesJoined = false; // paragraphs of several lines, joined by line separators
    bool m_showing = false;     // fillText is waiting for the document
};
