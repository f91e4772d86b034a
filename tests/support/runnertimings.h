#pragma once

#include "core/runners.h"

// Shorter runner waits for the time one test object lives; the program's
// own values come back when it goes.
class ScopedRunnerTimings
{
public:
    explicit ScopedRunnerTimings(const RunnerTimings& timings)
        : m_saved(runnerTimings())
    {
        setRunnerTimings(timings);
    }
    ~ScopedRunnerTimings() { setRunnerTimings(m_saved); }
    ScopedRunnerTimings(const ScopedRunnerTimings&) = delete;
    ScopedRunnerTimings& operator=(const ScopedRunnerTimings&) = delete;

private:
    RunnerTimings m_saved;
};
