#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

class QPlainTextEdit;
class QTextDocument;

// Builds the plain-text document of a text of many megabytes (a log, a file
// in the editor) piece by piece, as the text arrives, on a thread of its
// own, so that the window never waits for the whole of it. The lines go
// into paragraphs of several lines each, joined by line separators: a
// document of 200,000 paragraphs takes seconds to build and half a second
// to put into view, one of a few thousand a fraction of that, and a line
// separator looks and copies the same as a line end. A paragraph also stays
// short when its lines are long: the view lays out only the paragraphs on
// view, each of them whole.
class TextDocumentBuilder
{
public:
    // Where a paragraph ends: at the line end that makes it `lines` lines
    // or that follows its `length`th character. A line that would make it
    // longer than `longest` characters goes on in the next paragraph, so
    // that a log of one long line still shows without laying out megabytes
    // at once; with `longest` 0 a line is never broken (an editor's text
    // must come back as it went in).
    struct Paragraphs {
        int lines = 64;
        int length = 4096;
        int longest = 16384;
    };

    TextDocumentBuilder();
    explicit TextDocumentBuilder(const Paragraphs& paragraphs);
    ~TextDocumentBuilder();
    TextDocumentBuilder(const TextDocumentBuilder&) = delete;
    TextDocumentBuilder& operator=(const TextDocumentBuilder&) = delete;

    void append(const QString& text);

    // Everything appended, as it came, piece by piece (joining megabytes
    // takes a moment; do it when the whole text is needed).
    QStringList pieces() const { return m_pieces; }

    // Waits, while events go on, for the document to hold everything
    // appended, and puts it into view, which keeps it. The document the
    // view showed before is deleted when a builder made it.
    void showIn(QPlainTextEdit* view);

private:
    const Paragraphs m_paragraphs;
    QThread m_thread;
    QStringList m_pieces;
    // Only on m_thread: the paragraph being filled.
    int m_paragraphLines = 0; // its line ends
    int m_paragraphLength = 0; // its characters
    QObject* m_worker; // lives in m_thread, as does the document until it is shown
    QTextDocument* m_document = nullptr;
};
