#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTextBlock>

#include <functional>

class QPlainTextEdit;
class QTextDocument;

// Reads the text of an editor's text area paragraph by paragraph, a slice
// of milliseconds at a time between events, so that the window, and any
// wait for adb meanwhile, go on: read at once, a text of megabytes holds
// the window up. A change to the text meanwhile starts the reading again.
class TextReading : public QObject
{
    Q_OBJECT

public:
    // begin() runs before the first paragraph, and again at each new start;
    // take gets each paragraph's text, endsLine telling that a line end
    // follows it. linesJoined: the paragraphs hold several lines, joined by
    // line separators, which take reads as line ends.
    using Take = std::function<void(const QString& text, bool endsLine)>;
    TextReading(QPlainTextEdit* view, bool linesJoined, const std::function<void()>& begin, const Take& take);

    // Reads the first slice now and the others as events go on.
    void start();
    bool isDone() const { return m_done; }
    // Returns once the whole text is read, events going on meanwhile.
    void wait();

signals:
    void done();

private:
    void restart();
    void readSlice();

    QPlainTextEdit* m_view;
    const bool m_linesJoined;
    const std::function<void()> m_begin;
    const Take m_take;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_watch;
    QTextBlock m_next;
    bool m_changed = false;
    bool m_started = false;
    bool m_done = false;
};
