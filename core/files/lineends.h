#pragma once

#include <QChar>
#include <QtGlobal>

// The line ends of a text file as the text editor takes them. Beside LF,
// CR LF and a lone CR, the editor's document ends a paragraph at the
// paragraph separator (U+2029) and at the frame marks U+FDD0 and U+FDD1:
// shown, each would become a line end, so each counts as a line end of its
// own, which the file gets back where the user did not type.
enum class LineEnd : quint8 { None, Lf, CrLf, Cr, ParagraphSeparator, FrameStart, FrameEnd };

// Whether a character may be (the start of) a line end: a quick test that
// lets most characters by at once.
inline bool mayEndLine(char16_t c)
{
    return c <= u'\r' ? (c == u'\n' || c == u'\r') : (c == 0x2029 || c == 0xfdd0 || c == 0xfdd1);
}

// The end that the character at `at` starts, or LineEnd::None.
LineEnd lineEndAt(const QChar* at, const QChar* stop);
// The same in UTF-8 bytes; *size gets the end's bytes.
LineEnd lineEndAt(const char* at, const char* stop, int* size);

// The bytes of an end in UTF-8, and their number.
const char* lineEndBytes(LineEnd end, int* size);

// Whether an end is one that a line the user typed may take: LF, CR LF or
// CR, never a paragraph separator or a frame mark.
inline bool isTypedLineEnd(LineEnd end)
{
    return end == LineEnd::Lf || end == LineEnd::CrLf || end == LineEnd::Cr;
}
