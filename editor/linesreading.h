#pragma once

#include "core/files/editedlines.h"
#include "core/serialwork.h"
#include "editor/textreading.h"

#include <QObject>
#include <QSemaphore>
#include <QString>

class EditableText;
class QPlainTextEdit;

// Reads the text of an editor's text area as the lines a save writes,
// while events go on: the text is read out a slice at a time (TextReading)
// and turned into UTF-8 lines on a thread of its own meanwhile.
class LinesReading : public QObject
{
    Q_OBJECT

public:
    // original: the file as it was pulled, whose lines the text's lines are
    // kept as where they are the same (none: every line its own bytes).
    LinesReading(QPlainTextEdit* view, bool linesJoined, const EditableText* original);

    void start();
    // The lines, once read whole; waits for them, events going on.
    EditedLines takeLines();

signals:
    // The lines are read; takeLines gives them at once.
    void done();

private:
    void postBatch();

    QPlainTextEdit* m_view;
    EditedLines m_lines; // on m_encoding's thread until done
    const bool m_linesJoined;
    const EditableText* m_original;
    // The text read goes to m_encoding in batches, and the memory of a
    // batch serves again once it is encoded: on the window's thread while
    // it is filled, on m_encoding's until it is free again.
    static constexpr int batchCount = 8;
    QString m_batches[batchCount];
    QSemaphore m_freeBatches{batchCount};
    int m_filling = -1; // the batch being filled
    int m_nextBatch = 0;
    bool m_done = false;
    SerialWork m_encoding{batchCount + 1}; // the batches, and a new start
    TextReading m_reading;
};
