#include "editor/linesreading.h"

#include "core/runners.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <utility>

namespace {

// The characters read before they go to be encoded.
constexpr int batchCharacters = 64 * 1024;

} // namespace

LinesReading::LinesReading(QPlainTextEdit* view, bool linesJoined, const EditableText* original)
    : m_view(view)
    , m_linesJoined(linesJoined)
    , m_original(original)
    // The paragraphs as they are: the encoding takes their line separators
    // for line ends where they join lines.
    , m_reading(
          view, false,
          [this] {
              // A new start: what was read goes.
              if (m_filling >= 0)
                  m_batches[m_filling].resize(0);
              const int characters = m_original ? 0 : m_view->document()->characterCount();
              m_encoding.post([this, characters] {
                  m_lines = EditedLines(m_original, m_linesJoined);
                  m_lines.reserve(characters);
              });
          },
          [this](const QString& text, bool endsLine) {
              // Copied into a batch, the paragraph's text goes at once, and
              // its memory serves the next one.
              if (m_filling < 0) {
                  m_freeBatches.acquire();
                  m_filling = m_nextBatch;
                  m_nextBatch = (m_nextBatch + 1) % batchCount;
                  m_batches[m_filling].resize(0);
                  m_batches[m_filling].reserve(batchCharacters + text.size() + 1);
              }
              QString& batch = m_batches[m_filling];
              batch += text;
              if (endsLine)
                  batch += QLatin1Char('\n');
              if (batch.size() >= batchCharacters)
                  postBatch();
          })
{
    connect(&m_reading, &TextReading::done, this, [this] {
        postBatch();
        // Told here once the last batch is encoded.
        m_encoding.post([this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_done = true;
                    emit done();
                },
                Qt::QueuedConnection);
        });
    });
}

void LinesReading::start()
{
    m_reading.start();
}

void LinesReading::postBatch()
{
    if (m_filling < 0)
        return;
    const int batch = std::exchange(m_filling, -1);
    m_encoding.post([this, batch] {
        m_lines.append(m_batches[batch]);
        m_freeBatches.release();
    });
}

EditedLines LinesReading::takeLines()
{
    start();
    if (!m_done) {
        QEventLoop loop;
        connect(this, &LinesReading::done, &loop, &QEventLoop::quit);
        const EventWait waiting;
        loop.exec();
    }
    // The loop also ends when the application quits.
    m_reading.wait();
    postBatch();
    m_encoding.wait();
    return std::move(m_lines);
}
