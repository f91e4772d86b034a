#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

class QTextBrowser;
class QTextDocument;

// Builds the plain-text document of a log of many megabytes piece by piece,
// as the log arrives, on a thread of its own, so that the window never
// waits for the whole of it. The lines go into paragraphs of several lines
// each: a document of 200,000 paragraphs takes seconds to build, one of a
// few thousand a fraction of that, and line separators look and copy the
// same as line ends. The document has no layout while it grows; the browser
// then lays it out bit by bit as it does any long text.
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
    // appended, and puts it into browser, which keeps it. The document the
    // browser showed before is deleted when a builder made it.
    void showIn(QTextBrowser* browser);

private:
    QThread m_thread;
    QStringList m_pieces;
    int m_lines = 0;
    QObject* m_worker; // lives in m_thread, as does the document until it is shown
    QTextDocument* m_document = nullptr;
};
