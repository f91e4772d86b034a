/*
 * Measures how long a fresh process takes to show its first frame, comparing MainWindow with a
 * bare window by starting this executable as a child for each round. run pins itself to one
 * processor and runs a prepare child that reports the program window's size. It then warms each
 * kind once and alternates the two kinds for the timed rounds. runChild starts a child, parses its
 * PHASE lines and its FRAME or SIZE line, and turns the clock stamps into a Round. Phases gathers
 * Rounds by phase name, and print and summary report medians.
 */
#include "startupbench.h"

#include "benchclock.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

using namespace BenchClock;

namespace {

// Keeps the calling thread, and so every child it starts, on the processor
// it runs on now, until destroyed. Left to the scheduler, the two kinds of
// child can each land on processors of their own for a whole run; on a
// virtual machine whose processors differ in speed, the ratio then moved
// between 1.1 and 1.8 from one run to the next.
class OneProcessor {
public:
    OneProcessor()
    {
#ifdef Q_OS_LINUX
        // The affinity is saved before it is changed; if any of the calls fails, nothing is pinned
        // and m_cpu stays -1, so the destructor restores only what was changed.
        const int cpu = sched_getcpu();
        if (cpu < 0 || sched_getaffinity(0, sizeof m_saved, &m_saved) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            m_cpu = cpu;
#endif
    }
    ~OneProcessor()
    {
#ifdef Q_OS_LINUX
        if (m_cpu >= 0)
            sched_setaffinity(0, sizeof m_saved, &m_saved);
#endif
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

    int cpu() const { return m_cpu; }

private:
    int m_cpu = -1;
#ifdef Q_OS_LINUX
    cpu_set_t m_saved;
#endif
};

} // namespace

StartupBench::StartupBench(int rounds)
    : m_rounds(rounds)
{
}

bool StartupBench::runChild(const QString& kind, Round* round)
{
    // Once the prepare child has reported a size, every later child gets it, so the bare window
    // opens at the program window's size.
    QStringList arguments{QStringLiteral("--startup-child"), kind};
    if (m_programSize.isValid())
        arguments << QStringLiteral("--size")
                  << QStringLiteral("%1x%2").arg(m_programSize.width()).arg(m_programSize.height());
    QProcess child;
    // A child that reads standard input gets end of file at once.
    child.setStandardInputFile(QProcess::nullDevice());
    // The stamp is taken just before start, so spawn->frame includes creating and loading the
    // process.
    const qint64 spawnNs = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // This 30 s limit lies above the child's own 20 s TIMEOUT exit, so a first frame that never
    // comes normally shows up as a failed exit carrying the TIMEOUT text.
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished(5000);
        m_error = QStringLiteral("start-up child '%1' did not finish").arg(kind);
        return false;
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError()).trimmed();
    QStringList fields;
    QList<QPair<qint64, QString>> marks;
    // PHASE lines are kept in order; any other non-empty line replaces fields, so the last such
    // line is taken as the answer.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("PHASE ")))
            marks.append({line.section(QLatin1Char(' '), 1, 1).toLongLong(), line.section(QLatin1Char(' '), 2)});
        else
            fields = line.trimmed().split(QLatin1Char(' '));
    }
    // A non-zero exit, which includes the child's TIMEOUT exit 3, or a missing answer line fails
    // with the child's output and its trimmed error text.
    if (child.exitCode() != 0 || fields.isEmpty()) {
        m_error = QStringLiteral("start-up child '%1' failed (exit %2): %3 %4")
                      .arg(kind).arg(child.exitCode()).arg(out.trimmed(), err);
        return false;
    }
    // The prepare child answers SIZE with width, height and prompts shown; no times are taken from
    // it.
    if (fields.first() == QLatin1String("SIZE") && fields.size() == 4) {
        round->size = QSize(fields[1].toInt(), fields[2].toInt());
        round->prompts = fields[3].toInt();
        return true;
    }
    if (fields.first() != QLatin1String("FRAME") || fields.size() != 7) {
        m_error = QStringLiteral("start-up child '%1' answered: %2").arg(kind, out.trimmed());
        return false;
    }
    const qint64 enteredNs = fields[1].toLongLong();
    const qint64 frameNs = fields[2].toLongLong();
    // Both stamps are on the same monotonic clock, although taken in different processes, so their
    // differences are durations.
    round->spawnToFrameMs = double(frameNs - spawnNs) / 1e6;
    round->mainToFrameMs = double(frameNs - enteredNs) / 1e6;
    round->size = QSize(fields[3].toInt(), fields[4].toInt());
    round->prompts = fields[5].toInt();
    // A paint count of 0 means the expose came without the window painting, so the stamp is not a
    // frame.
    if (fields[6].toInt() < 1) {
        m_error = QStringLiteral("start-up child '%1' reported its frame before any paint").arg(kind);
        return false;
    }
    // The phases partition spawn->frame: spawn at 0, main() at 40 ms, marks at 60 and 150 ms and
    // the frame at 200 ms give 40, 20, 90 and 50 ms, which add up to 200.
    round->phases.emplace_back(QStringLiteral("process start to main()"), double(enteredNs - spawnNs) / 1e6);
    qint64 previous = enteredNs;
    for (const auto& mark : qAsConst(marks)) {
        round->phases.emplace_back(mark.second, double(mark.first - previous) / 1e6);
        previous = mark.first;
    }
    round->phases.emplace_back(QStringLiteral("show and first paint"), double(frameNs - previous) / 1e6);
    return true;
}

bool StartupBench::run()
{
    // The pin lasts for the whole of run, so it covers the prepare, warm-up and timed children.
    const OneProcessor pinned;
    m_cpu = pinned.cpu();
    Round prepared;
    if (!runChild(QStringLiteral("prepare"), &prepared))
        return false;
    // The prepare child's size and prompt count serve until the timed rounds replace them.
    m_programSize = prepared.size;
    m_prompts = prepared.prompts;

    // One untimed round of each fills the caches of the file system and of
    // fontconfig, the same for both.
    Round warm;
    // Both warm-up answers go into one Round, which is then discarded.
    if (!runChild(QStringLiteral("program"), &warm) || !runChild(QStringLiteral("bare"), &warm))
        return false;

    for (int i = 0; i < m_rounds; ++i) {
        Round program, bare;
        // Alternating keeps a drift of the machine from favouring one side,
        // and the order turns each round (program, bare, bare, program, ...)
        // so that each kind follows either kind equally often: a child starts
        // faster after the larger program's exit than after the bare window's.
        const std::pair<QString, Round*> kinds[2] = {{QStringLiteral("program"), &program},
                                                     {QStringLiteral("bare"), &bare}};
        for (int turn = 0; turn < 2; ++turn) {
            // Round 0 runs program then bare, round 1 runs bare then program, and so on.
            const auto& kind = kinds[(i + turn) % 2];
            if (!runChild(kind.first, kind.second))
                return false;
        }
        m_programPhases.add(program);
        m_barePhases.add(bare);
        m_programSpawn.push_back(program.spawnToFrameMs);
        m_programMain.push_back(program.mainToFrameMs);
        m_bareSpawn.push_back(bare.spawnToFrameMs);
        m_bareMain.push_back(bare.mainToFrameMs);
        m_programSize = program.size;
        m_bareSize = bare.size;
        // The largest number of messages shown in any round is kept for the note in print.
        m_prompts = qMax(m_prompts, program.prompts);
    }
    return true;
}

void StartupBench::print() const
{
    std::printf("1. Start-up to the first shown frame (offscreen; a fresh process per round; %d rounds each, "
                "alternating; medians)\n", m_rounds);
    // m_cpu is -1 when pinning failed, in which case the children were placed by the scheduler.
    if (m_cpu >= 0)
        std::printf("   every child on processor %d\n", m_cpu);
    else
        std::printf("   children placed by the scheduler (could not pin them to one processor)\n");
    std::printf("   %-26s %14s %16s %12s\n", "", "spawn->frame", "main()->frame", "window");
    std::printf("   %-26s %11.1f ms %13.1f ms %6dx%d\n", "MainWindow", median(m_programSpawn), median(m_programMain),
                m_programSize.width(), m_programSize.height());
    std::printf("   %-26s %11.1f ms %13.1f ms %6dx%d\n", "QMainWindow+QTableWidget", median(m_bareSpawn),
                median(m_bareMain), m_bareSize.width(), m_bareSize.height());
    std::printf("   ratio MainWindow/bare: %.2f (spawn->frame), %.2f (main()->frame)\n",
                ratio(median(m_programSpawn), median(m_bareSpawn)), ratio(median(m_programMain), median(m_bareMain)));
    std::printf("   spread spawn->frame: MainWindow %.1f..%.1f ms, bare %.1f..%.1f ms\n", smallest(m_programSpawn),
                largest(m_programSpawn), smallest(m_bareSpawn), largest(m_bareSpawn));
    m_programPhases.print("MainWindow");
    m_barePhases.print("QMainWindow+QTableWidget");
    if (m_prompts > 0)
        std::printf("   NOTE: MainWindow showed %d message(s) at start\n", m_prompts);
    std::fflush(stdout);
}

void StartupBench::Phases::add(const Round& round)
{
    for (const auto& phase : round.phases) {
        // Each name is matched against those seen before, and a new one gets a new, empty column
        // at the end. Phases therefore keep the order in which they were first seen, and a phase
        // missing from some rounds has fewer samples.
        int at = names.indexOf(phase.first);
        if (at < 0) {
            at = names.size();
            names.append(phase.first);
            lengths.emplace_back();
        }
        lengths[size_t(at)].push_back(phase.second);
    }
}

void StartupBench::Phases::print(const char* title) const
{
    std::printf("   phases of %s (median ms):\n", title);
    for (int i = 0; i < names.size(); ++i)
        std::printf("     %-32s %8.1f\n", qPrintable(names[i]), median(lengths[size_t(i)]));
}

QString StartupBench::summary() const
{
    // The summary uses only the spawn->frame medians.
    return QString::asprintf("%-26s", "start-up to first frame")
        + QStringLiteral("MainWindow %1 ms   bare %2 ms   ratio %3")
        .arg(median(m_programSpawn), 0, 'f', 1)
        .arg(median(m_bareSpawn), 0, 'f', 1)
        .arg(ratio(median(m_programSpawn), median(m_bareSpawn)), 0, 'f', 2);
}
