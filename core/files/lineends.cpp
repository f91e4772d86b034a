/*
 * Tells which line end starts at a position, in decoded text or in UTF-8 bytes, and gives the
 * UTF-8 bytes to write for each line end; a CR followed by LF counts as one CR LF end.
 */
#include "core/files/lineends.h"

LineEnd lineEndAt(const QChar* at, const QChar* stop)
{
    switch (at->unicode()) {
    case '\n':
        return LineEnd::Lf;
    case '\r':
        return at + 1 < stop && at[1] == QLatin1Char('\n') ? LineEnd::CrLf : LineEnd::Cr;
    case 0x2029:
        return LineEnd::ParagraphSeparator;
    case 0xfdd0:
        return LineEnd::FrameStart;
    case 0xfdd1:
        return LineEnd::FrameEnd;
    default:
        return LineEnd::None;
    }
}

// size gets the bytes the end takes: 1 for LF or CR, 2 for CR LF, 3 for the others; with None it
// is left at 3 and means nothing.
LineEnd lineEndAt(const char* at, const char* stop, int* size)
{
    *size = 1;
    switch (*at) {
    case '\n':
        return LineEnd::Lf;
    case '\r':
        if (at + 1 < stop && at[1] == '\n') {
            *size = 2;
            return LineEnd::CrLf;
        }
        return LineEnd::Cr;
    default:
        break;
    }
    *size = 3;
    // Fewer than three bytes before stop cannot hold a three-byte end, and reading them would pass
    // stop.
    if (stop - at < 3)
        return LineEnd::None;
    const auto byte = [at](int i) { return static_cast<unsigned char>(at[i]); };
    if (byte(0) == 0xe2 && byte(1) == 0x80 && byte(2) == 0xa9)
        return LineEnd::ParagraphSeparator;
    if (byte(0) == 0xef && byte(1) == 0xb7 && byte(2) == 0x90)
        return LineEnd::FrameStart;
    if (byte(0) == 0xef && byte(1) == 0xb7 && byte(2) == 0x91)
        return LineEnd::FrameEnd;
    return LineEnd::None;
}

// None gives size 0 and an empty string, so writing it adds no bytes.
const char* lineEndBytes(LineEnd end, int* size)
{
    *size = 1;
    switch (end) {
    case LineEnd::Lf:
        return "\n";
    case LineEnd::CrLf:
        *size = 2;
        return "\r\n";
    case LineEnd::Cr:
        return "\r";
    case LineEnd::ParagraphSeparator:
        *size = 3;
        return "\xe2\x80\xa9";
    case LineEnd::FrameStart:
        *size = 3;
        return "\xef\xb7\x90";
    case LineEnd::FrameEnd:
        *size = 3;
        return "\xef\xb7\x91";
    case LineEnd::None:
        break;
    }
    *size = 0;
    return "";
}
