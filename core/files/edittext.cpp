#include "core/files/edittext.h"

#include <QLocale>
#include <QPair>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <vector>

namespace {

const QChar byteOrderMark(0xfeff);

using End = EditableText::End;
using Line = EditableText::Line;

// The end that the character at `at` starts, or End::None. Beside LF and
// CR, the editor's document takes the paragraph separator and the two frame
// marks for the end of a paragraph: shown, each would become a line end and
// save as one, so they count as line ends of their own, which the file gets
// back where the user did not type.
End endAt(const QChar* at, const QChar* stop)
{
    switch (at->unicode()) {
    case '\n':
        return End::Lf;
    case '\r':
        return at + 1 < stop && at[1] == QLatin1Char('\n') ? End::CrLf : End::Cr;
    case 0x2029:
        return End::ParagraphSeparator;
    case 0xfdd0:
        return End::FrameStart;
    case 0xfdd1:
        return End::FrameEnd;
    default:
        return End::None;
    }
}

QStringView endText(End end)
{
    switch (end) {
    case End::Lf:
        return u"\n";
    case End::CrLf:
        return u"\r\n";
    case End::Cr:
        return u"\r";
    case End::ParagraphSeparator:
        return u"\u2029";
    case End::FrameStart:
        return u"\ufdd0";
    case End::FrameEnd:
        return u"\ufdd1";
    case End::None:
        break;
    }
    return QStringView();
}

// Whether an end is one that a line the user typed may take.
bool isLineEnd(End end)
{
    return end == End::Lf || end == End::CrLf || end == End::Cr;
}

// The lines of text, split at each LF, CR LF, lone CR and paragraph mark.
QVector<Line> splitLines(const QString& text)
{
    QVector<Line> lines;
    const QChar* begin = text.constData();
    const QChar* stop = begin + text.size();
    int start = 0;
    for (const QChar* at = begin; at < stop; ++at) {
        // Most characters are none of the five.
        if (at->unicode() > 0x0d && at->unicode() < 0x2029)
            continue;
        const End end = endAt(at, stop);
        if (end == End::None)
            continue;
        lines.append({start, int(at - begin) - start, end});
        if (end == End::CrLf)
            ++at;
        start = int(at - begin) + 1;
    }
    lines.append({start, text.size() - start, End::None});
    return lines;
}

using LineViews = QVector<QStringView>;

// The lines of text as views into it, to compare: split as splitLines does.
void appendLineViews(QStringView text, LineViews* views)
{
    const QChar* begin = text.data();
    const QChar* stop = begin + text.size();
    const QChar* start = begin;
    for (const QChar* at = begin; at < stop; ++at) {
        if (at->unicode() > 0x0d && at->unicode() < 0x2029)
            continue;
        const End end = endAt(at, stop);
        if (end == End::None)
            continue;
        views->append(QStringView(start, at - start));
        if (end == End::CrLf)
            ++at;
        start = at + 1;
    }
    views->append(QStringView(start, stop - start));
}

using LinePairs = QVector<QPair<int, int>>;

// Beyond this many lines added and removed in the middle of the text (past
// the lines that start and end both alike), the middle counts as replaced
// line by line: the search would cost more than it keeps.
const int maxChangedLines = 1000;

// The lines that a and b have in common between their common start and end:
// a longest common subsequence, found by Myers' difference algorithm, as
// pairs (index in a, index in b) in order.
LinePairs middleCommonLines(const LineViews& a, int a0, int n, const LineViews& b, int b0, int m)
{
    if (n == 0 || m == 0)
        return {};
    const int limit = std::min(n + m, maxChangedLines);
    const int offset = limit + 1;
    // v[offset + k]: the furthest x reached on diagonal k = x - y.
    std::vector<int> v(2 * limit + 3, 0);
    // trace[d]: v on the diagonals -d..d before step d.
    std::vector<std::vector<int>> trace;
    for (int d = 0; d <= limit; ++d) {
        trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
        for (int k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]);
            int x = down ? v[offset + k + 1] : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a.at(a0 + x) == b.at(b0 + y)) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x < n || y < m)
                continue;

            LinePairs reversed;
            for (int step = d; step > 0; --step) {
                const std::vector<int>& before = trace[step];
                const auto at = [&before, step](int diagonal) { return before[diagonal + step]; };
                const int diagonal = x - y;
                const bool cameDown =
                    diagonal == -step || (diagonal != step && at(diagonal - 1) < at(diagonal + 1));
                const int previousDiagonal = cameDown ? diagonal + 1 : diagonal - 1;
                const int previousX = at(previousDiagonal);
                const int snakeStart = cameDown ? previousX : previousX + 1;
                while (x > snakeStart) {
                    --x;
                    --y;
                    reversed.append({a0 + x, b0 + y});
                }
                x = previousX;
                y = previousX - previousDiagonal;
            }
            while (x > 0 && y > 0) {
                --x;
                --y;
                reversed.append({a0 + x, b0 + y});
            }
            std::reverse(reversed.begin(), reversed.end());
            return reversed;
        }
    }
    return {};
}

LinePairs commonLines(const LineViews& a, const LineViews& b)
{
    int start = 0;
    while (start < a.size() && start < b.size() && a.at(start) == b.at(start))
        ++start;
    int endA = a.size();
    int endB = b.size();
    while (endA > start && endB > start && a.at(endA - 1) == b.at(endB - 1)) {
        --endA;
        --endB;
    }
    LinePairs pairs;
    for (int i = 0; i < start; ++i)
        pairs.append({i, i});
    pairs += middleCommonLines(a, start, endA - start, b, start, endB - start);
    for (int i = 0; endA + i < a.size(); ++i)
        pairs.append({endA + i, endB + i});
    return pairs;
}

// For each line of b, the line of a it stands for: the same line, or the one
// it replaced between two common lines; -1 for a line added.
QVector<int> originsOf(const LineViews& a, const LineViews& b)
{
    QVector<int> origins(b.size(), -1);
    LinePairs pairs = commonLines(a, b);
    pairs.append({a.size(), b.size()});
    int nextA = 0;
    int nextB = 0;
    for (const QPair<int, int>& common : pairs) {
        for (int i = 0; nextB + i < common.second && nextA + i < common.first; ++i)
            origins[nextB + i] = nextA + i;
        if (common.second < b.size())
            origins[common.second] = common.first;
        nextA = common.first + 1;
        nextB = common.second + 1;
    }
    return origins;
}

} // namespace

namespace {

// The bytes decoded, but for a leading byte order mark, which *marked
// tells; false when they are not valid UTF-8.
bool decodeUtf8(const QByteArray& bytes, QString* text, bool* marked)
{
    // The quick way first: fromUtf8 takes a leading byte order mark away
    // and puts U+FFFD for what is not UTF-8. Without a second mark and
    // without U+FFFD, it gave the text.
    static const char mark[] = "\xef\xbb\xbf";
    *marked = bytes.startsWith(mark);
    const int skipped = *marked ? 3 : 0;
    if (!bytes.mid(skipped, 3).startsWith(mark)) {
        *text = QString::fromUtf8(bytes.constData() + skipped, bytes.size() - skipped);
        if (!text->contains(QChar(QChar::ReplacementCharacter)))
            return true;
    }
    // Each mark as a character, and a count of what is not UTF-8.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    *text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (*marked)
        text->remove(0, 1);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

QString notTextBeforeDecoding(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return QStringLiteral("it holds NUL bytes");
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QStringLiteral("it is UTF-16 text");
    return QString();
}

QString notUtf8()
{
    return QStringLiteral("it is not UTF-8 text");
}

} // namespace

EditableText::EditableText()
    : m_lines{Line()}
{
}

void EditableText::take(QString decoded, bool marked)
{
    m_byteOrderMark = marked;
    m_text = std::move(decoded);
    m_lines = splitLines(m_text);
}

EditableText::EditableText(const QByteArray& bytes)
{
    QString decoded;
    bool marked = false;
    decodeUtf8(bytes, &decoded, &marked);
    take(std::move(decoded), marked);
}

QString EditableText::load(const QByteArray& bytes, EditableText* text)
{
    const QString reason = notTextBeforeDecoding(bytes);
    if (!reason.isEmpty())
        return reason;
    QString decoded;
    bool marked = false;
    if (!decodeUtf8(bytes, &decoded, &marked))
        return notUtf8();
    text->take(std::move(decoded), marked);
    return QString();
}

QString EditableText::text() const
{
    // A file of LF line ends shows as it is.
    if (std::all_of(m_lines.cbegin(), m_lines.cend() - 1, [](const Line& line) { return line.end == End::Lf; }))
        return m_text;
    QString shown(m_text.size(), Qt::Uninitialized);
    QChar* out = shown.data();
    for (const Line& line : m_lines) {
        out = std::copy_n(m_text.constData() + line.start, line.length, out);
        if (line.end != End::None)
            *out++ = QLatin1Char('\n');
    }
    shown.truncate(int(out - shown.constData()));
    return shown;
}

int EditableText::longestLine() const
{
    int longest = 0;
    for (const Line& line : m_lines)
        longest = std::max(longest, line.length);
    return longest;
}

QByteArray EditableText::savedBytes(const QString& edited) const
{
    LineViews lines;
    appendLineViews(edited, &lines);
    return savedBytes(lines);
}

QByteArray EditableText::savedBytes(const QStringList& editedPieces) const
{
    // Each piece but the last ends with a line end: no line spans two.
    LineViews lines;
    lines.reserve(m_lines.size() + 1024);
    for (int i = 0; i < editedPieces.size(); ++i) {
        appendLineViews(editedPieces.at(i), &lines);
        if (i < editedPieces.size() - 1) {
            if (!lines.last().isEmpty())
                return savedBytes(editedPieces.join(QString()));
            lines.removeLast();
        }
    }
    if (lines.isEmpty())
        lines.append(QStringView());
    return savedBytes(lines);
}

QByteArray EditableText::savedBytes(const QVector<QStringView>& lines) const
{
    LineViews original;
    original.reserve(m_lines.size());
    for (const Line& line : m_lines)
        original.append(QStringView(m_text).mid(line.start, line.length));
    const QVector<int> origins = originsOf(original, lines);

    // A line end the user typed takes the end of the nearest line above
    // that ends in a line end, else of the first line that does.
    End typedEnd = End::Lf;
    const auto firstEnd =
        std::find_if(m_lines.cbegin(), m_lines.cend(), [](const Line& line) { return isLineEnd(line.end); });
    if (firstEnd != m_lines.cend())
        typedEnd = firstEnd->end;
    qsizetype characters = lines.size() + 1;
    for (const QStringView line : lines)
        characters += line.size();
    QString saved;
    saved.reserve(int(characters));
    if (m_byteOrderMark)
        saved += byteOrderMark;
    for (int i = 0; i < lines.size(); ++i) {
        saved += lines.at(i);
        if (i == lines.size() - 1)
            break;
        const int origin = origins.at(i);
        const End end = origin >= 0 && origin < m_lines.size() ? m_lines.at(origin).end : End::None;
        if (end != End::None) {
            saved += endText(end);
            if (isLineEnd(end))
                typedEnd = end;
        } else {
            saved += endText(typedEnd);
        }
    }
    return saved.toUtf8();
}

QString notTextReason(const QByteArray& bytes)
{
    const QString reason = notTextBeforeDecoding(bytes);
    if (!reason.isEmpty())
        return reason;
    QString decoded;
    bool marked = false;
    return decodeUtf8(bytes, &decoded, &marked) ? QString() : notUtf8();
}

QString tooLargeReason(qint64 fileBytes)
{
    if (fileBytes <= editableFileBytes)
        return QString();
    const auto megabytes = [](qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); };
    return QStringLiteral("it is %1 MB, more than the editor takes (%2 MB)")
        .arg(megabytes(fileBytes), megabytes(editableFileBytes));
}

QString tooLongLineReason(int longestLine)
{
    if (longestLine <= editableLineLength)
        return QString();
    return QStringLiteral("it has a line of %1 characters, longer than the editor takes (%2)")
        .arg(QLocale(QLocale::English).toString(longestLine), QLocale(QLocale::English).toString(editableLineLength));
}
