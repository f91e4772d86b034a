#include "core/files/edittext.h"

#include <QLocale>
#include <QPair>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <vector>

namespace {

const QChar byteOrderMark(0xfeff);
const QString lf = QStringLiteral("\n");

// Characters that the editor's document takes for the end of a paragraph,
// beside LF and CR: the paragraph separator and the two frame marks. Shown,
// each would become a line end and save as one, so they count as line ends
// of their own, which the file gets back where the user did not type.
bool isParagraphMark(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

// Whether an end is one that a line the user typed may take.
bool isLineEnd(const QString& end)
{
    return !end.isEmpty() && !isParagraphMark(end.at(0));
}

// Splits text at each LF, CR LF, lone CR and paragraph mark into its lines
// and the end of each line but the last.
void splitLines(const QString& text, QStringList* lines, QStringList* ends)
{
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r') && !isParagraphMark(c))
            continue;
        lines->append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            ends->append(QStringLiteral("\r\n"));
            ++i;
        } else {
            ends->append(QString(c));
        }
        start = i + 1;
    }
    lines->append(text.mid(start));
}

using LinePairs = QVector<QPair<int, int>>;

// Beyond this many lines added and removed in the middle of the text (past
// the lines that start and end both alike), the middle counts as replaced
// line by line: the search would cost more than it keeps.
const int maxChangedLines = 1000;

// The lines that a and b have in common between their common start and end:
// a longest common subsequence, found by Myers' difference algorithm, as
// pairs (index in a, index in b) in order.
LinePairs middleCommonLines(const QStringList& a, int a0, int n, const QStringList& b, int b0, int m)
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

LinePairs commonLines(const QStringList& a, const QStringList& b)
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
QVector<int> originsOf(const QStringList& a, const QStringList& b)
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

EditableText::EditableText()
    : m_lines{QString()}
{
}

EditableText::EditableText(const QByteArray& bytes)
{
    // Decoded with the byte order mark as a character, to know it was there.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    m_byteOrderMark = text.startsWith(byteOrderMark);
    if (m_byteOrderMark)
        text.remove(0, 1);
    splitLines(text, &m_lines, &m_ends);
}

QString EditableText::text() const
{
    return m_lines.join(lf);
}

int EditableText::longestLine() const
{
    int longest = 0;
    for (const QString& line : m_lines)
        longest = std::max(longest, int(line.size()));
    return longest;
}

QByteArray EditableText::savedBytes(const QString& edited) const
{
    QStringList lines;
    QStringList typedEnds;
    splitLines(edited, &lines, &typedEnds);
    const QVector<int> origins = originsOf(m_lines, lines);

    // A line end the user typed takes the end of the nearest line above
    // that ends in a line end, else of the first line that does.
    QString typedEnd = lf;
    const auto firstEnd = std::find_if(m_ends.cbegin(), m_ends.cend(), isLineEnd);
    if (firstEnd != m_ends.cend())
        typedEnd = *firstEnd;
    QString saved = m_byteOrderMark ? QString(byteOrderMark) : QString();
    for (int i = 0; i < lines.size(); ++i) {
        saved += lines.at(i);
        if (i == lines.size() - 1)
            break;
        const int origin = origins.at(i);
        if (origin >= 0 && origin < m_ends.size()) {
            const QString& end = m_ends.at(origin);
            saved += end;
            if (isLineEnd(end))
                typedEnd = end;
        } else {
            saved += typedEnd;
        }
    }
    return saved.toUtf8();
}

QString notTextReason(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return QStringLiteral("it holds NUL bytes");
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QStringLiteral("it is UTF-16 text");
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return QStringLiteral("it is not UTF-8 text");
    return QString();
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
