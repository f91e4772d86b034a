#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

// A device text file as the text editor shows it and writes it back. The
// editor shows every line end as LF and no byte order mark; a save puts back
// the file's byte order mark and each line's own line end (LF, CR LF or a
// lone CR), so that it changes only what the user changed. A paragraph
// separator (U+2029) and the frame marks U+FDD0 and U+FDD1, which the
// editor can only show as a line end, count as a line's end too and come
// back where they were.
class EditableText {
public:
    // A new, empty file.
    EditableText();
    // Bytes that notTextReason accepts.
    explicit EditableText(const QByteArray& bytes);
    // notTextReason(bytes), and when it is empty the text of bytes in *text:
    // the bytes decoded once for both.
    static QString load(const QByteArray& bytes, EditableText* text);

    // What the editor shows.
    QString text() const;
    // The characters of its longest line, its line end not counted.
    int longestLine() const;

    // The bytes to save for the edited text, as UTF-8. A line the user left
    // as it was keeps its line end, also where lines were added or removed
    // around it, and one the user changed keeps the end it had. A line the
    // user added takes the end of the line above it (the line where Enter
    // was pressed), else of the nearest line below; LF in a file that had
    // none. A paragraph separator is never such an end: a typed line takes
    // the nearest line end of the file instead. The text ends with a line
    // end only when the edited text does.
    QByteArray savedBytes(const QString& edited) const;
    // The same for the edited text in pieces that join into it, each but
    // the last ending with a line end (editorDialog::textPieces).
    QByteArray savedBytes(const QStringList& editedPieces) const;

    // How a line ends.
    enum class End : quint8 { None, Lf, CrLf, Cr, ParagraphSeparator, FrameStart, FrameEnd };
    // A line of a text: where it starts, its characters, its end.
    struct Line {
        int start = 0;
        int length = 0;
        End end = End::None;
    };

private:
    QByteArray savedBytes(const QVector<QStringView>& lines) const;
    // Takes the decoded text of a file; marked: it started with a byte order mark.
    void take(QString decoded, bool marked);

    bool m_byteOrderMark = false;
    // The file's text without the byte order mark, and its lines: the text
    // is held once, each line is a place in it.
    QString m_text;
    QVector<Line> m_lines;
};

// The editor lays out a line whole at each key that changes it: up to this
// many characters a line takes a few tens of milliseconds, a line of
// millions of characters minutes.
constexpr int editableLineLength = 50000;
// A text file of more than this many bytes takes more memory in the editor
// than a program can count on.
constexpr qint64 editableFileBytes = 128 * 1024 * 1024;

// Why a text cannot be edited without holding the window up for long: the
// file is larger than editableFileBytes, or its longest line longer than
// editableLineLength. Empty when it can be edited.
QString tooLargeReason(qint64 fileBytes);
QString tooLongLineReason(int longestLine);

// Why bytes cannot be edited as text without damage: they hold a NUL byte,
// start with a UTF-16 byte order mark, or are not valid UTF-8. Empty when
// they can be edited.
QString notTextReason(const QByteArray& bytes);
