#include "core/files/editortextreader.h"

#include "core/files/lineends.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace {

const char byteOrderMark[] = "\xef\xbb\xbf";

// The bytes decoded at a time: a part of the text.
constexpr qint64 partBytes = 1024 * 1024;

} // namespace

EditorTextReader::EditorTextReader(const Piece& piece)
    : m_piece(piece)
{
}

bool EditorTextReader::read(const char* bytes, qint64 size)
{
    m_bytes += size;
    if (m_nul || m_bytes > editableFileBytes)
        return false;
    if (std::memchr(bytes, '\0', size_t(size))) {
        m_nul = true;
        return false;
    }
    if (m_begun) {
        decode(bytes, size);
        return true;
    }
    // A byte order mark is told by the first three bytes.
    m_head.append(bytes, int(size));
    if (m_head.size() >= 3)
        begin();
    return true;
}

void EditorTextReader::begin()
{
    m_begun = true;
    m_utf16 = m_head.startsWith("\xff\xfe") || m_head.startsWith("\xfe\xff");
    // The decoder keeps a byte order mark after the first as a character;
    // the first is not shown.
    const int skipped = m_head.startsWith(byteOrderMark) ? 3 : 0;
    decode(m_head.constData() + skipped, m_head.size() - skipped);
    m_head.clear();
}

void EditorTextReader::decode(const char* bytes, qint64 size)
{
    static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
    for (qint64 done = 0; done < size && !m_utf16 && !m_notUtf8;) {
        const int part = int(std::min(partBytes, size - done));
        QString text = utf8->toUnicode(bytes + done, part, &m_state);
        done += part;
        if (m_state.invalidChars > 0) {
            m_notUtf8 = true;
            return;
        }
        // Each line end becomes an LF, in place: the text only gets shorter.
        QChar* out = text.data();
        for (const QChar *in = out, *end = out + text.size(); in < end; ++in) {
            const char16_t c = in->unicode();
            if (!mayEndLine(c)) {
                m_lineSeparators = m_lineSeparators || c == QChar::LineSeparator;
                *out++ = *in;
                ++m_line;
                m_afterCr = false;
                continue;
            }
            if (c == u'\n' && m_afterCr) { // the LF of a CR LF
                m_afterCr = false;
                continue;
            }
            m_afterCr = c == u'\r';
            *out++ = QLatin1Char('\n');
            m_longest = std::max(m_longest, m_line);
            m_line = 0;
        }
        text.truncate(int(out - text.constData()));
        m_characters += text.size();
        // A line too long is still measured to its end, for the box.
        if (m_piece && !text.isEmpty() && std::max(m_longest, m_line) <= editableLineLength)
            m_piece(text);
    }
}

QString EditorTextReader::finish()
{
    if (!m_begun && !m_nul)
        begin();
    if (m_nul)
        return QStringLiteral("it holds NUL bytes");
    if (m_utf16)
        return QStringLiteral("it is UTF-16 text");
    if (m_notUtf8 || m_state.remainingChars > 0) // the last: cut in a character
        return QStringLiteral("it is not UTF-8 text");
    m_longest = std::max(m_longest, m_line);
    return tooLongLineReason(m_longest);
}

QString tooLargeReason(qint64 fileBytes)
{
    if (fileBytes <= editableFileBytes)
        return QString();
    const auto megabytes = [](qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); };
    return QStringLiteral("it is %1 MB, more than the editor takes (%2 MB)")
        .arg(megabytes(fileBytes), megabytes(editableFileBytes));
}

QString tooLongLineReason(qint64 longestLine)
{
    if (longestLine <= editableLineLength)
        return QString();
    const QLocale english(QLocale::English);
    return QStringLiteral("it has a line of %1 characters, longer than the editor takes (%2)")
        .arg(english.toString(longestLine), english.toString(editableLineLength));
}
