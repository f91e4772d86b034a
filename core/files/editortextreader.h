#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include <functional>

// Reads a device text file for the text editor, as its bytes come: whether
// it can be edited without damage, and the text that the editor shows, a
// part at a time, so that a text of megabytes goes into the editor while
// it is pulled and is never held whole beside it. The editor shows every
// line end (see lineends.h) as LF and leaves out a leading byte order
// mark; EditableText puts both back on save.
class EditorTextReader
{
public:
    using Piece = std::function<void(const QString& text)>;

    // piece gets the text, a part at a time, in order (none: only the
    // checks and the counts).
    explicit EditorTextReader(const Piece& piece = Piece());

    // The next bytes of the file. False once no more bytes can change the
    // verdict: a NUL byte, or more than editableFileBytes.
    bool read(const char* bytes, qint64 size);
    // The end of the file: why it cannot be edited as text, or empty when
    // the whole text went to piece. In this order: it holds a NUL byte,
    // starts with a UTF-16 byte order mark, is not UTF-8 text, or has a
    // line longer than editableLineLength (named with its length). No part
    // goes to piece once one of them is found.
    QString finish();

    // What the text holds, once finished: its characters as the editor
    // shows it, and whether it holds line separators (U+2028) of its own.
    qint64 characters() const { return m_characters; }
    bool hasLineSeparators() const { return m_lineSeparators; }

private:
    void decode(const char* bytes, qint64 size);
    void begin(); // once the first bytes are there

    Piece m_piece;
    QTextCodec::ConverterState m_state{QTextCodec::IgnoreHeader};
    QByteArray m_head; // the first bytes, until a byte order mark can be told
    bool m_begun = false;
    qint64 m_bytes = 0;
    bool m_nul = false;
    bool m_utf16 = false;
    bool m_notUtf8 = false;
    bool m_afterCr = false;
    qint64 m_line = 0; // the characters of the line so far
    qint64 m_longest = 0;
    qint64 m_characters = 0;
    bool m_lineSeparators = false;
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
QString tooLongLineReason(qint64 longestLine);
