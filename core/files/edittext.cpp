#include "core/files/edittext.h"

#include "core/files/editedlines.h"

#include <QBuffer>
#include <QPair>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Line = EditableText::Line;

const char byteOrderMark[] = "\xef\xbb\xbf";

// The first byte from `at` on that may start a line end: LF, CR, or the
// first byte of U+2029, U+FDD0 or U+FDD1. Most bytes of a text are none
// of them: they are looked at eight at a time.
const char* nextLineEndCandidate(const char* at, const char* stop)
{
    const auto hasZero = [](quint64 v) { return (v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL; };
    while (stop - at >= 8) {
        quint64 eight;
        std::memcpy(&eight, at, sizeof eight);
        if (hasZero(eight ^ 0x0a0a0a0a0a0a0a0aULL) || hasZero(eight ^ 0x0d0d0d0d0d0d0d0dULL)
            || hasZero(eight ^ 0xe2e2e2e2e2e2e2e2ULL) || hasZero(eight ^ 0xefefefefefefefefULL))
            break;
        at += 8;
    }
    for (; at < stop; ++at) {
        const char c = *at;
        if (c == '\n' || c == '\r' || c == '\xe2' || c == '\xef')
            return at;
    }
    return stop;
}

// The lines of bytes from `from` on, split at each LF, CR LF, lone CR,
// paragraph separator and frame mark.
QVector<Line> splitLines(const QByteArray& bytes, int from)
{
    QVector<Line> lines;
    const char* const begin = bytes.constData();
    const char* const stop = begin + bytes.size();
    int start = from;
    for (const char* at = begin + from; at < stop; ++at) {
        at = nextLineEndCandidate(at, stop);
        if (at == stop)
            break;
        int size = 0;
        const LineEnd end = lineEndAt(at, stop, &size);
        if (end == LineEnd::None)
            continue;
        lines.append({start, int(at - begin) - start, end});
        at += size - 1;
        start = int(at - begin) + 1;
    }
    lines.append({start, bytes.size() - start, LineEnd::None});
    return lines;
}

using LinePairs = QVector<QPair<int, int>>;

// Beyond this many lines added and removed in the middle of the text (past
// the lines that start and end both alike), the middle counts as replaced
// line by line: the search would cost more than it keeps.
const int maxChangedLines = 1000;

// The lines that a and b have in common between a0 + n and b0 + m and
// their common start and end: a longest common subsequence, found by
// Myers' difference algorithm, as pairs (index in a, index in b) in order.
// same(i, j) tells whether line i of a is line j of b.
template <typename Same>
LinePairs middleCommonLines(int a0, int n, int b0, int m, const Same& same)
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
            while (x < n && y < m && same(a0 + x, b0 + y)) {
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

// The lines that a text of aSize lines and one of bSize have in common.
template <typename Same>
LinePairs commonLines(int aSize, int bSize, const Same& same)
{
    int start = 0;
    while (start < aSize && start < bSize && same(start, start))
        ++start;
    int endA = aSize;
    int endB = bSize;
    while (endA > start && endB > start && same(endA - 1, endB - 1)) {
        --endA;
        --endB;
    }
    LinePairs pairs;
    pairs.reserve(start + aSize - endA + 1);
    for (int i = 0; i < start; ++i)
        pairs.append({i, i});
    pairs += middleCommonLines(start, endA - start, start, endB - start, same);
    for (int i = 0; endA + i < aSize; ++i)
        pairs.append({endA + i, endB + i});
    return pairs;
}

// For each line of b, the line of a it stands for: the same line, or the one
// it replaced between two common lines; -1 for a line added.
template <typename Same>
QVector<int> originsOf(int aSize, int bSize, const Same& same)
{
    QVector<int> origins(bSize, -1);
    LinePairs pairs = commonLines(aSize, bSize, same);
    pairs.append({aSize, bSize});
    int nextA = 0;
    int nextB = 0;
    for (const QPair<int, int>& common : qAsConst(pairs)) {
        for (int i = 0; nextB + i < common.second && nextA + i < common.first; ++i)
            origins[nextB + i] = nextA + i;
        if (common.second < bSize)
            origins[common.second] = common.first;
        nextA = common.first + 1;
        nextB = common.second + 1;
    }
    return origins;
}

// Collects bytes and writes them to a device a megabyte at a time.
class ChunkedWriter
{
public:
    explicit ChunkedWriter(QIODevice* out)
        : m_out(out)
    {
        m_chunk.reserve(chunkSize);
    }

    bool add(const char* data, int size)
    {
        if (m_chunk.size() + size > chunkSize && !flush())
            return false;
        if (size >= chunkSize)
            return m_out->write(data, size) == size;
        m_chunk.append(data, size);
        return true;
    }

    bool flush()
    {
        const bool written = m_out->write(m_chunk) == m_chunk.size();
        m_chunk.resize(0);
        return written;
    }

private:
    static constexpr int chunkSize = 1024 * 1024;
    QIODevice* m_out;
    QByteArray m_chunk;
};

} // namespace

EditableText::EditableText()
    : m_lines{Line()}
{
}

EditableText::EditableText(const QByteArray& bytes)
    : m_bytes(bytes)
    , m_byteOrderMark(bytes.startsWith(byteOrderMark))
    , m_lines(splitLines(bytes, m_byteOrderMark ? 3 : 0))
{
}

bool EditableText::writeSaved(const EditedLines& edited, QIODevice* out) const
{
    const char* const bytes = m_bytes.constData();
    const auto same = [this, bytes, &edited](int original, int changed) {
        if (edited.originalLine(changed) == original)
            return true;
        const Line& line = m_lines.at(original);
        int size = 0;
        const char* text = edited.line(changed, &size);
        return size == line.size && std::memcmp(text, bytes + line.start, size_t(size)) == 0;
    };
    const QVector<int> origins = originsOf(m_lines.size(), edited.count(), same);

    // A line end the user typed takes the end of the nearest line above
    // that ends in a line end, else of the first line that does.
    LineEnd typedEnd = LineEnd::Lf;
    const auto firstEnd = std::find_if(m_lines.cbegin(), m_lines.cend(),
                                       [](const Line& line) { return isTypedLineEnd(line.end); });
    if (firstEnd != m_lines.cend())
        typedEnd = firstEnd->end;
    ChunkedWriter writer(out);
    if (m_byteOrderMark && !writer.add(byteOrderMark, 3))
        return false;
    const int last = edited.count() - 1;
    for (int i = 0; i <= last; ++i) {
        int size = 0;
        const char* text = edited.line(i, &size);
        if (!writer.add(text, size))
            return false;
        if (i == last)
            break;
        const int origin = origins.at(i);
        LineEnd end = origin >= 0 ? m_lines.at(origin).end : LineEnd::None;
        if (end == LineEnd::None)
            end = typedEnd;
        else if (isTypedLineEnd(end))
            typedEnd = end;
        const char* endBytes = lineEndBytes(end, &size);
        if (!writer.add(endBytes, size))
            return false;
    }
    return writer.flush();
}

QByteArray EditableText::savedBytes(const EditedLines& edited) const
{
    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    writeSaved(edited, &buffer);
    return saved;
}
