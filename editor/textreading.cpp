/*
 * Walks the view's document block by block from a kept position, hands each block's text to take,
 * and yields to the event loop after 10 ms by a zero-delay timer. A contentsChange, or a new
 * document in the view, makes the next slice start over at the first block after begin runs again.
 * wait runs a local loop until done.
 */
#include "editor/textreading.h"

#include "core/runners.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

namespace {

// How long the reading goes on between two looks at events.
constexpr int readingSliceMs = 10;

} // namespace

TextReading::TextReading(QPlainTextEdit* view, bool linesJoined, const std::function<void()>& begin, const Take& take)
    : m_view(view)
    , m_linesJoined(linesJoined)
    , m_begin(begin)
    , m_take(take)
{
}

void TextReading::start()
{
    // A second start does nothing, so wait and takeLines can call it whatever ran before.
    if (m_started)
        return;
    m_started = true;
    restart();
    readSlice();
}

void TextReading::restart()
{
    disconnect(m_watch);
    m_document = m_view->document();
    m_changed = false;
    m_watch = connect(m_document, &QTextDocument::contentsChange, this, [this] { m_changed = true; });
    m_next = m_document->begin();
    m_begin();
}

void TextReading::readSlice()
{
    if (m_changed || m_document != m_view->document())
        restart();
    QElapsedTimer slice;
    slice.start();
    while (m_next.isValid()) {
        QString piece = m_next.text();
        if (m_linesJoined)
            piece.replace(QChar::LineSeparator, QLatin1Char('\n'));
        m_next = m_next.next();
        // m_next is already advanced here, so endsLine is false only for the last block: no line
        // end follows the last paragraph.
        m_take(piece, m_next.isValid());
        if (slice.elapsed() >= readingSliceMs) {
            QTimer::singleShot(0, this, &TextReading::readSlice);
            return;
        }
    }
    disconnect(m_watch);
    m_done = true;
    emit done();
}

void TextReading::wait()
{
    start();
    if (m_done)
        return;
    QEventLoop loop;
    connect(this, &TextReading::done, &loop, &QEventLoop::quit);
    {
        const EventWait waiting;
        loop.exec();
    }
    // The loop also ends when the application quits; then without events.
    while (!m_done)
        readSlice();
}
