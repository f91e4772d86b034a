#pragma once

#include <QString>

#include <memory>

class QPlainTextEdit;
class QTextDocument;
class SerialWork;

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

    // Adds text at the end of the document; from any thread, one at a
    // time. Waits while a few pieces are still to go into the document, so
    // that a text decoded faster than the document takes it is not held
    // whole meanwhile.
    void append(const QString& text);

    // Waits, while events go on, for the document to hold everything
    // appended, and puts it into view, which keeps it. The document the
    // view showed before is deleted when a builder made it.
    void showIn(QPlainTextEdit* view);

private:
    const Paragraphs m_paragraphs;
    std::unique_ptr<SerialWork> m_work;
    // Only on m_work's thread: the paragraph being filled.
    int m_paragraphLines = 0; // its line ends
    int m_paragraphLength = 0; // its characters
    QTextDocument* m_document = nullptr; // on m_work's thread until it is shown
};
