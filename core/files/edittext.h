#pragma once

#include "core/files/lineends.h"

#include <QByteArray>
#include <QVector>

class EditedLines;
class QIODevice;

// A device text file as it was pulled, and the bytes that a save of the
// edited text writes back. The editor shows every line end as LF and no
// byte order mark (EditorTextReader); a save puts back the file's byte
// order mark and each line's own line end, so that it changes only what
// the user changed.
class EditableText {
public:
    // A new, empty file.
    EditableText();
    // The file's bytes. They are not copied: bytes of a mapped file must
    // stay mapped while this lives.
    explicit EditableText(const QByteArray& bytes);

    // Writes the bytes to save for the edited text, as UTF-8, into out, a
    // megabyte at a time; false when a write failed. A line the user left
    // as it was keeps its line end, also where lines were added or removed
    // around it, and one the user changed keeps the end it had. A line the
    // user added takes the end of the line above it (the line where Enter
    // was pressed), else of the nearest line below; LF in a file that had
    // none. A paragraph separator is never such an end: a typed line takes
    // the nearest line end of the file instead. The text ends with a line
    // end only when the edited text does.
    bool writeSaved(const EditedLines& edited, QIODevice* out) const;
    // The same bytes, whole.
    QByteArray savedBytes(const EditedLines& edited) const;

    // The lines of the file, and the bytes of line i without its end.
    int lineCount() const { return m_lines.size(); }
    const char* line(int i, int* size) const
    {
        *size = m_lines.at(i).size;
        return m_bytes.constData() + m_lines.at(i).start;
    }

    // A line of the file: where it starts in the bytes, its bytes, its end.
    struct Line {
        int start = 0;
        int size = 0;
        LineEnd end = LineEnd::None;
    };

private:
    QByteArray m_bytes;
    bool m_byteOrderMark = false;
    QVector<Line> m_lines;
};
