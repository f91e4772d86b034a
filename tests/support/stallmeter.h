#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <utility>
#include <vector>

// The longest time between two ticks of a 10 ms timer while work runs: how
// long the window went without processing events.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    // Includes the time since the last tick.
    double longestMs() const { return double(qMax(m_longest, m_clock.nsecsElapsed() - m_last)) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// What a test takes for a frozen window: a bound far above the noise of a
// machine that runs all tests at once. The goal of 200 ms is a figure that
// the bench prints.
constexpr double freezeBoundMs = 1000;

// The longest stall of each phase of a test by its name, as a test prints
// them: "longest stalls: loading 12 ms, closing 3 ms".
using PhaseStallList = std::vector<std::pair<const char*, double>>;
inline QString stallsText(const PhaseStallList& stalls)
{
    QStringList phases;
    for (const auto& stall : stalls)
        phases << QStringLiteral("%1 %2 ms").arg(QLatin1String(stall.first)).arg(stall.second, 0, 'f', 0);
    return QStringLiteral("longest stalls: ") + phases.join(QStringLiteral(", "));
}
// Prints the stalls; true when none of them reached freezeBoundMs.
inline bool noFreeze(const PhaseStallList& stalls)
{
    qInfo("%s", qPrintable(stallsText(stalls)));
    for (const auto& stall : stalls) {
        if (stall.second >= freezeBoundMs)
            return false;
    }
    return true;
}

