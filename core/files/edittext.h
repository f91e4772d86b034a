#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A device text file as the text editor shows it and writes it back. The
// editor shows every line end as LF and no byte order mark; a save puts back
// the file's byte order mark and each line's own line end (LF, CR LF or a
// lone CR), so that it changes only what the user changed.
class EditableText {
public:
    // A new, empty file.
    EditableText();
    // Bytes that notTextReason accepts.
    explicit EditableText(const QByteArray& bytes);

    // What the editor shows.
    QString text() const;

    // The bytes to save for the edited text, as UTF-8. A line the user left
    // as it was keeps its line end, also where lines were added or removed
    // around it, and one the user changed keeps the end it had. A line the
    // user added takes the end of the line above it (the line where Enter
    // was pressed), else of the nearest line below; LF in a file that had
    // none. The text ends with a line end only when the edited text does.
    QByteArray savedBytes(const QString& edited) const;

private:
    bool m_byteOrderMark = false;
    QStringList m_lines;
    // m_ends[i] ends m_lines[i]; the last line has none.
    QStringList m_ends;
};

// Why bytes cannot be edited as text without damage: they hold a NUL byte,
// start with a UTF-16 byte order mark, or are not valid UTF-8. Empty when
// they can be edited.
QString notTextReason(const QByteArray& bytes);
