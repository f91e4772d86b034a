#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

class QPlainTextEdit;
class QTextDocument;

// Builds the plain-text document of a log of many megabytes piece by piece,
// as the log arrives, on a thread of its own, so that the window never
// waits for the whole of it. The lines go into paragraphs of several lines
// each: a document of 200,000 paragraphs takes seconds to build, one of a
// few thousand a fraction of that, and line separators look and copy the
// same as line ends. A paragraph also stays short when its lines are long:
// the view lays out only the paragraphs on view, each of them whole.
class LogDocumentBuilder
{
public:
    LogDocumentBuilder();
    ~LogDocumentBuilder();
    LogDocumentBuilder(const LogDocumentBuilder&) = delete;
    LogDocumentBuilder& operator=(const LogDocumentBuilder&) = delete;

    void append(const QString& text);

    // Everything appended, as it came, piece by piece (joining megabytes
    // takes a moment; do it when the whole text is needed).
    QStringList pieces() const { return m_pieces; }

    // Waits, while events go on, for the document to hold everything
    // appended, and puts it into view, which keeps it. The document the
    // view showed before is deleted when a builder made it.
    void showIn(QPlainTextEdit* view);

private:
    QThread m_thread;
    QStringList m_pieces;
    int m_paragraphLines = 0; // line ends in the paragraph being filled
    int m_paragraphLength = 0; // its characters
    QObject* m_worker; // lives in m_thread, as does the document until it is shown
    QTextDocument* m_document = nullptr;
};
