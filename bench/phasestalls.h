#pragma once

#include "benchclock.h"
#include "stallmeter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

// The window's longest stall (a StallMeter's) in each phase of each round
// of a figure, such as a viewer loading, on view and closing.
class PhaseStalls
{
public:
    PhaseStalls(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_phases.push_back({name, {}});
    }
    void add(size_t phase, double ms) { m_phases[phase].ms.push_back(ms); }
    void clear()
    {
        for (Phase& phase : m_phases)
            phase.ms.clear();
    }
    double longest() const
    {
        double longest = 0;
        for (const Phase& phase : m_phases)
            longest = std::max(longest, BenchClock::largest(phase.ms));
        return longest;
    }
    void print() const
    {
        std::printf("   longest stall of the window (10 ms timer), median and worst of the rounds:\n   ");
        for (size_t i = 0; i < m_phases.size(); ++i)
            std::printf("%s%s %.0f ms, %.0f ms", i ? "; " : "", m_phases[i].name, BenchClock::median(m_phases[i].ms),
                        BenchClock::largest(m_phases[i].ms));
        std::printf("\n");
    }

private:
    struct Phase {
        const char* name;
        std::vector<double> ms;
    };
    std::vector<Phase> m_phases;
};

// Closes and deletes the dialog; gives the window's longest stall meanwhile.
template <class Dialog>
double closeMeasured(std::unique_ptr<Dialog>& dialog)
{
    const StallMeter meter;
    dialog->close();
    dialog.reset();
    QCoreApplication::processEvents();
    return meter.longestMs();
}
