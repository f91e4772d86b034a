#include "kodi/logdocumentbuilder.h"

#include "core/runners.h"

#include <QEventLoop>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

const char builtDocumentProperty[] = "morvaneLogDocument";
constexpr int linesPerParagraph = 64;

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
    QString paragraphs = text;
    QChar* data = paragraphs.data();
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (data[i] == QLatin1Char('\n') && ++m_lines % linesPerParagraph != 0)
            data[i] = QChar::LineSeparator;
    }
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

void LogDocumentBuilder::showIn(QTextBrowser* browser)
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

    // The browser deletes its own first document when it gets another.
    QTextDocument* previous = browser->document();
    const bool previousWasBuilt = previous->property(builtDocumentProperty).toBool();
    document->setParent(browser);
    document->setProperty(builtDocumentProperty, true);
    document->setDefaultFont(browser->font());
    browser->setDocument(document);
    if (previousWasBuilt)
        delete previous;
}
