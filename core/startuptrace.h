#pragma once

#include <QVector>
#include <QtGlobal>

// Moments of the program's start-up on the machine's monotonic clock, kept so
// that the start-up benchmark can tell where the time goes. A mark costs one
// clock read; nothing else reads them.
namespace StartupTrace {

struct Mark {
    const char* phase; // the phase that ended at this moment
    qint64 ns;
};

void mark(const char* phase);
QVector<Mark> marks();

} // namespace StartupTrace
