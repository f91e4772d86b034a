#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <time.h>

// Clocks and the little statistics the benchmarks print.
namespace BenchClock {

// CLOCK_MONOTONIC is one clock for every process of the machine, so a child
// can stamp a moment that the parent compares with its own.
inline qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct CpuTimes {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
};

// who: RUSAGE_SELF, or RUSAGE_CHILDREN for the children already waited for.
inline CpuTimes cpuTimes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    CpuTimes times;
    times.user = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    times.system = double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
    return times;
}

inline CpuTimes operator-(const CpuTimes& a, const CpuTimes& b)
{
    return CpuTimes{a.user - b.user, a.system - b.system};
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double smallest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

inline double largest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

inline double sum(const std::vector<double>& values)
{
    double total = 0;
    for (double value : values)
        total += value;
    return total;
}

inline double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

} // namespace BenchClock
