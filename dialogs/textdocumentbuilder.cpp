#include "dialogs/textdocumentbuilder.h"

#include "core/serialwork.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

const char builtDocumentProperty[] = "morvaneBuiltDocument";

} // namespace

TextDocumentBuilder::TextDocumentBuilder()
    : TextDocumentBuilder(Paragraphs())
{
}

TextDocumentBuilder::TextDocumentBuilder(const Paragraphs& paragraphs)
    : m_paragraphs(paragraphs)
    , m_work(std::make_unique<SerialWork>())
{
}

TextDocumentBuilder::~TextDocumentBuilder()
{
    m_work.reset(); // what is queued goes first
    delete m_document;
}

void TextDocumentBuilder::append(const QString& text)
{
    if (text.isEmpty())
        return;
    // The paragraphs and the document both on the builder's thread, in the
    // order the pieces came.
    m_work->post([this, text] {
        const int longest = m_paragraphs.longest;
        QString paragraphs(text.size() + (longest > 0 ? text.size() / longest + 1 : 0), Qt::Uninitialized);
        QChar* out = paragraphs.data();
        for (const QChar c : text) {
            if (c == QLatin1Char('\n')) {
                if (++m_paragraphLines < m_paragraphs.lines && m_paragraphLength < m_paragraphs.length) {
                    *out++ = QChar::LineSeparator;
                    ++m_paragraphLength;
                } else {
                    *out++ = c;
                    m_paragraphLines = m_paragraphLength = 0;
                }
                continue;
            }
            if (longest > 0 && m_paragraphLength >= longest && !c.isLowSurrogate()) {
                *out++ = QLatin1Char('\n');
                m_paragraphLines = m_paragraphLength = 0;
            }
            *out++ = c;
            ++m_paragraphLength;
        }
        paragraphs.truncate(int(out - paragraphs.constData()));
        if (!m_document) {
            m_document = new QTextDocument;
            m_document->setUndoRedoEnabled(false);
        }
        QTextCursor end(m_document);
        end.movePosition(QTextCursor::End);
        end.insertText(paragraphs);
    });
}

void TextDocumentBuilder::showIn(QPlainTextEdit* view)
{
    QThread* guiThread = QThread::currentThread();
    QTextDocument* document = nullptr;
    // Runs after every insertion posted before it.
    m_work->post([this, guiThread, &document] {
        if (!m_document)
            m_document = new QTextDocument;
        m_document->moveToThread(guiThread);
        document = std::exchange(m_document, nullptr);
    });
    m_work->wait();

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
