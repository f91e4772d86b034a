/*
 * Builds a plain-text QTextDocument of a log on a worker thread and puts it into a QTextBrowser. A
 * local event loop keeps the window responsive while the worker runs.
 */
#include "kodi/logtextview.h"

#include "core/runners.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextBrowser>
#include <QTextDocument>
#include <QThread>

#include <memory>

namespace {

const char logDocumentProperty[] = "morvaneLogDocument";
constexpr int linesPerParagraph = 64;

QString linesInParagraphs(QString text)
{
    QChar* data = text.data();
    const int size = text.size();
    int lines = 0;
    for (int i = 0; i < size; ++i) {
        // Every 64th line end stays a paragraph break, and the others become line separators. With
        // 130 lines, ends 64 and 128 stay, giving three paragraphs.
        if (data[i] == QLatin1Char('\n') && ++lines % linesPerParagraph != 0)
            data[i] = QChar::LineSeparator;
    }
    return text;
}

} // namespace

void showLogText(QTextBrowser* browser, const QString& text)
{
    QThread* guiThread = QThread::currentThread();
    QTextDocument* document = nullptr;
    // The worker reads text by reference, which holds because this function waits for the worker
    // before it returns.
    std::unique_ptr<QThread> builder(QThread::create([&document, &text, guiThread] {
        auto* built = new QTextDocument;
        built->setUndoRedoEnabled(false);
        built->setPlainText(linesInParagraphs(text));
        // Moved to the GUI thread before it is handed over, so the browser can own it.
        built->moveToThread(guiThread);
        document = built;
    }));
    QEventLoop loop;
    // Connected before start, so a fast worker's finished is not missed.
    QObject::connect(builder.get(), &QThread::finished, &loop, &QEventLoop::quit);
    builder->start();
    {
        const EventWait waiting;
        loop.exec();
    }
    // The loop also ends when the application quits.
    builder->wait();

    // The browser deletes its own first document when it gets another.
    QTextDocument* previous = browser->document();
    // The property marks documents made here; only those are deleted after the swap.
    const bool previousIsOurs = previous->property(logDocumentProperty).toBool();
    document->setParent(browser);
    document->setProperty(logDocumentProperty, true);
    document->setDefaultFont(browser->font());
    browser->setDocument(document);
    if (previousIsOurs)
        delete previous;
}
