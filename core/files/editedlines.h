#pragma once

#include <QByteArray>
#include <QStringView>
#include <QVector>

class EditableText;

// The text of the editor as a save compares and writes it: its lines in
// UTF-8, without their ends. The text comes in pieces, cut anywhere; each
// line end in them (as EditableText reads a file's: LF, CR LF, CR, U+2029,
// U+FDD0, U+FDD1) begins the next line. Taken piece by piece, the text of
// megabytes is never held twice: a line that is a line of the file as it
// was pulled is kept as that line, and only the lines the user changed or
// typed as bytes of their own.
class EditedLines
{
public:
    EditedLines();
    explicit EditedLines(QStringView text);
    // original: the file as it was pulled, which must outlive this.
    // lineSeparatorsEndLines: a line separator (U+2028) ends a line too, as
    // it does in an editor whose paragraphs hold several lines.
    EditedLines(const EditableText* original, bool lineSeparatorsEndLines);

    // Room for about this many bytes, so that the lines need not move.
    void reserve(int bytes);
    // Appends text to the last line; a line end in it begins a new one.
    void append(QStringView text);

    // How many lines: one more than line ends.
    int count() const { return m_lineEnds.size() + 1; }
    // The UTF-8 bytes of line i (0 <= i < count()) and their number.
    const char* line(int i, int* size) const;
    // The line of the original that line i is kept as, or -1.
    int originalLine(int i) const { return i < m_origins.size() ? m_origins.at(i) : -1; }

private:
    // Ends the line that ends at out (in m_bytes); returns where the next
    // one starts.
    char* endLine(char* out);

    const EditableText* m_original = nullptr;
    int m_expected = 0; // the line of the original that the next is likely to be
    QByteArray m_bytes;
    // Where each line but the last ends in m_bytes (where it starts, for a
    // line kept as a line of the original), and which line that is, or -1.
    QVector<int> m_lineEnds;
    QVector<int> m_origins;
    // The last piece ended in a CR, which ended its line: an LF that
    // begins the next piece belongs to it.
    bool m_afterCr = false;
    bool m_lineSeparatorsEndLines = false;
    // The last piece ended in a high surrogate, written as the '?' that an
    // unpaired one becomes: a low surrogate that begins the next piece
    // pairs with it.
    char16_t m_highSurrogate = 0;
};
