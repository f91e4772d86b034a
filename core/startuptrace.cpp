/*
 * Keeps the start-up marks in one function-local static list. mark appends the phase pointer
 * without copying the text, so phase must outlive the list; marks returns a copy.
 */
#include "core/startuptrace.h"

#include <chrono>

namespace {
QVector<StartupTrace::Mark>& recorded()
{
    static QVector<StartupTrace::Mark> marks;
    return marks;
}
} // namespace

namespace StartupTrace {

void mark(const char* phase)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    recorded().append({phase, qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())});
}

QVector<Mark> marks()
{
    return recorded();
}

} // namespace StartupTrace
