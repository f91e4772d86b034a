#include "kodi/logdocumentbuilder.h"

#include "core/runners.h"

#include <QEventLoop>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

const char builtDocumentProperty[] = "morvaneLogDocument";
// A paragraph ends at the line end that makes it 64 lines or that follows
// its 4096th character. A line that would make it longer than 16384
// characters goes on in the next paragraph, so that a log of one long line
// still shows without laying out megabytes at once; Copy takes the log as
// it came.
constexpr int linesPerParagraph = 64;
constexpr int paragraphLength = 4096;
constexpr int longestParagraph = 16384;

} // namespace

LogDocumentBuilder::LogDocumentBuilder()
    : m_worker(new QObject)
{
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

LogDocumentBuilder::~LogDocumentBuilder()
{
    m_thread.quit();
    m_thread.wait();
    delete m_document;
    delete m_worker;
}

void LogDocumentBuilder::append(const QString& text)
{
    if (text.isEmpty())
        return;
    m_pieces << text;
    // Two stages at once: the paragraphs here, the document on the
    // builder's thread.
    QString paragraphs(text.size() + text.size() / longestParagraph + 1, Qt::Uninitialized);
    QChar* out = paragraphs.data();
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            if (++m_paragraphLines < linesPerParagraph && m_paragraphLength < paragraphLength) {
                *out++ = QChar::LineSeparator;
                ++m_paragraphLength;
            } else {
                *out++ = c;
                m_paragraphLines = m_paragraphLength = 0;
            }
            continue;
        }
        if (m_paragraphLength >= longestParagraph && !c.isLowSurrogate()) {
            *out++ = QLatin1Char('\n');
            m_paragraphLines = m_paragraphLength = 0;
        }
        *out++ = c;
        ++m_paragraphLength;
    }
    paragraphs.truncate(int(out - paragraphs.constData()));
    QMetaObject::invokeMethod(
        m_worker,
        [this, paragraphs] {
            if (!m_document) {
                m_document = new QTextDocument;
                m_document->setUndoRedoEnabled(false);
            }
            QTextCursor end(m_document);
            end.movePosition(QTextCursor::End);
            end.insertText(paragraphs);
        },
        Qt::QueuedConnection);
}

void LogDocumentBuilder::showIn(QPlainTextEdit* view)
{
    QThread* guiThread = QThread::currentThread();
    QTextDocument* document = nullptr;
    QEventLoop loop;
    // Runs after every insertion queued before it.
    QMetaObject::invokeMethod(
        m_worker,
        [this, guiThread, &document, &loop] {
            if (!m_document)
                m_document = new QTextDocument;
            m_document->moveToThread(guiThread);
            document = std::exchange(m_document, nullptr);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    {
        const EventWait waiting;
        loop.exec();
    }
    // The loop also ends when the application quits; then wait without it.
    if (!document)
        QMetaObject::invokeMethod(m_worker, [] {}, Qt::BlockingQueuedConnection);

    // The plain-text layout lays out only the paragraphs on view. A rich-text
    // view lays out the whole document, a 16 MB log of short lines in steps
    // that hold the window up for long.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    // The view deletes its own first document when it gets another.
    QTextDocument* previous = view->document();
    const bool previousWasBuilt = previous->property(builtDocumentProperty).toBool();
    document->setParent(view);
    document->setProperty(builtDocumentProperty, true);
    document->setDefaultFont(view->font());
    view->setDocument(document);
    if (previousWasBuilt)
        delete previous;
}
