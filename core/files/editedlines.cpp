/*
 * Turns the editor's UTF-16 text into UTF-8 lines as pieces arrive, with one growing buffer that
 * keeps only lines that differ from the pulled file. append encodes the text and splits it at line
 * ends. endLine, called at each end, compares the finished line with the next few lines of the
 * original, and on a match drops its bytes and records that line's index. line then serves either
 * the original's bytes or the buffer's. State carried between pieces keeps a CR LF or a surrogate
 * pair whole when a piece boundary cuts it.
 */
#include "core/files/editedlines.h"

#include "core/files/edittext.h"
#include "core/files/lineends.h"

#include <cstring>

namespace {

// Writes a code point of the Basic Multilingual Plane (no surrogate) as UTF-8.
char* putUtf8(char* out, char16_t c)
{
    // One byte below 0x80, two below 0x800 (U+00E9 gives C3 A9), three otherwise.
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xc0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3f));
    } else {
        *out++ = char(0xe0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3f));
        *out++ = char(0x80 | (c & 0x3f));
    }
    return out;
}

char* putUtf8(char* out, char16_t high, char16_t low)
{
    const char32_t c = QChar::surrogateToUcs4(high, low);
    *out++ = char(0xf0 | (c >> 18));
    *out++ = char(0x80 | ((c >> 12) & 0x3f));
    *out++ = char(0x80 | ((c >> 6) & 0x3f));
    *out++ = char(0x80 | (c & 0x3f));
    return out;
}

// Where the plain ASCII characters from `at` on end: those below U+0080
// that end no line, most of a text. Looked at four at a time.
const QChar* plainAsciiEnd(const QChar* at, const QChar* stop)
{
    // hasZero is nonzero when any 16-bit lane of v is zero; XOR with LF or CR in every lane zeroes
    // a lane that holds it, and the 0xff80 mask catches lanes at 0x80 or above. A hit sends those
    // four to the loop below.
    const auto hasZero = [](quint64 v) { return (v - 0x0001000100010001ULL) & ~v & 0x8000800080008000ULL; };
    while (stop - at >= 4) {
        quint64 four;
        std::memcpy(&four, at, sizeof four);
        if ((four & 0xff80ff80ff80ff80ULL) || hasZero(four ^ 0x000a000a000a000aULL)
            || hasZero(four ^ 0x000d000d000d000dULL))
            break;
        at += 4;
    }
    // The tail of fewer than four characters, and a block the fast test stopped at, are checked
    // one at a time.
    while (at < stop && at->unicode() < 0x80 && at->unicode() != '\n' && at->unicode() != '\r')
        ++at;
    return at;
}

} // namespace

EditedLines::EditedLines() = default;

EditedLines::EditedLines(const EditableText* original, bool lineSeparatorsEndLines)
    : m_original(original)
    , m_lineSeparatorsEndLines(lineSeparatorsEndLines)
{
}

EditedLines::EditedLines(QStringView text)
{
    reserve(int(text.size()));
    append(text);
}

void EditedLines::reserve(int bytes)
{
    m_bytes.reserve(bytes);
}

void EditedLines::append(QStringView text)
{
    if (text.isEmpty())
        return;
    const int before = m_bytes.size();
    // Three bytes a character at most; the room that is not written costs
    // no memory.
    m_bytes.resize(before + 3 * int(text.size()));
    char* const start = m_bytes.data();
    char* out = start + before;
    const QChar* at = text.data();
    const QChar* const stop = at + text.size();
    // An LF after a CR that ended the previous piece is skipped, since that CR already ended the
    // line.
    if (m_afterCr && at->unicode() == '\n')
        ++at;
    if (m_highSurrogate && at < stop && at->isLowSurrogate()) {
        // The previous piece wrote its lone high surrogate as '?'; out - 1 overwrites that byte
        // with the pair's four bytes.
        out = putUtf8(out - 1, m_highSurrogate, at->unicode());
        ++at;
    }
    m_afterCr = false;
    m_highSurrogate = 0;
    for (; at < stop; ++at) {
        for (const QChar* plain = plainAsciiEnd(at, stop); at < plain; ++at)
            *out++ = char(at->unicode());
        if (at == stop)
            break;
        const char16_t c = at->unicode();
        if (c == QChar::LineSeparator && m_lineSeparatorsEndLines) {
            out = endLine(out);
            continue;
        }
        if (mayEndLine(c)) {
            const LineEnd end = lineEndAt(at, stop);
            out = endLine(out);
            // For CR LF the LF is consumed here, so the pair ends one line, not two.
            if (end == LineEnd::CrLf)
                ++at;
            else if (end == LineEnd::Cr)
                m_afterCr = at + 1 == stop;
            continue;
        }
        if (!QChar::isSurrogate(c)) {
            out = putUtf8(out, c);
        } else if (QChar::isHighSurrogate(c) && at + 1 < stop && at[1].isLowSurrogate()) {
            out = putUtf8(out, c, at[1].unicode());
            ++at;
        } else {
            // QString::toUtf8 writes an unpaired surrogate as '?'.
            *out++ = '?';
            // Only a high surrogate at the very end of a piece is remembered; one followed by
            // anything other than a low surrogate stays '?'.
            if (QChar::isHighSurrogate(c) && at + 1 == stop)
                m_highSurrogate = c;
        }
    }
    // Shrinks the buffer to what was written, dropping the three-bytes-a-character room.
    m_bytes.resize(int(out - start));
}

char* EditedLines::endLine(char* out)
{
    char* const start = m_bytes.data();
    // The line starts where the previous one ended; for a kept line that entry is its start, since
    // its bytes were dropped.
    const int begin = m_lineEnds.isEmpty() ? 0 : m_lineEnds.last();
    const int size = int(out - start) - begin;
    // Most lines are lines of the file, in its order: the next one of it,
    // or one of the few after it, where the user removed or changed lines.
    constexpr int linesLookedAt = 4;
    const int originalLines = m_original ? m_original->lineCount() : 0;
    for (int i = m_expected; i < originalLines && i <= m_expected + linesLookedAt; ++i) {
        int originalSize = 0;
        const char* original = m_original->line(i, &originalSize);
        if (originalSize == size && std::memcmp(original, start + begin, size_t(size)) == 0) {
            m_expected = i + 1;
            m_lineEnds.append(begin);
            m_origins.append(i);
            // Returning begin rewinds out, so the next line overwrites the matched bytes and the
            // buffer holds only changed lines.
            return start + begin;
        }
    }
    m_lineEnds.append(begin + size);
    m_origins.append(-1);
    return out;
}

const char* EditedLines::line(int i, int* size) const
{
    const int origin = originalLine(i);
    if (origin >= 0)
        return m_original->line(origin, size);
    // A line not kept from the original runs from the previous entry to its own; the last line
    // runs to the buffer's end.
    const int begin = i == 0 ? 0 : m_lineEnds.at(i - 1);
    const int end = i < m_lineEnds.size() ? m_lineEnds.at(i) : m_bytes.size();
    *size = end - begin;
    return m_bytes.constData() + begin;
}
