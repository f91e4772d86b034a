/*
 * Times the program-log viewer against a plain text read of the same generated log, and reports
 * stalls, memory and a one-line summary. run moves the existing log aside and writes a synthetic
 * log of the requested size in its place. Each round then opens the viewer, shows it and scrolls
 * it to its end, copies its text and closes it, and after that reads the file with QFile and
 * QTextStream. Round 0 is a warm-up whose figures are dropped, except the memory of the first
 * opening. The original log is put back before anything is printed, and any failed check makes run
 * return false.
 */
#include "programlogbench.h"

#include "benchclock.h"
#include "phasestalls.h"
#include "recordingprompt.h"
#include "stallmeter.h"
#include "testenv.h"

#include "core/programlog.h"
#include "dialogs/adblogdialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace BenchClock;

namespace {

// The memory the process holds, in megabytes.
double residentMegabytes()
{
    // Field 1 of statm is the resident size in pages, with a 4096-byte page assumed: 25600 pages
    // give 25600 * 4096 / 1048576 = 100 MB. An unreadable file or a line with fewer than two
    // fields gives 0.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages.at(1).toDouble() * 4096 / (1024 * 1024) : 0;
}

} // namespace

ProgramLogBench::ProgramLogBench(TestEnv& env, int rounds, int megabytes)
    : m_env(env)
    , m_rounds(rounds)
    , m_megabytes(megabytes)
{
}

bool ProgramLogBench::run()
{
    // The bench's own log steps aside for the figure and comes back after it.
    const QString path = logDirectory() + programLogName;
    // Any copy left from an earlier run is removed first, because QFile::rename does not overwrite
    // an existing file.
    const QString aside = path + QStringLiteral(".bench");
    QFile::remove(aside);
    QFile::rename(path, aside);
    QByteArray log;
    // Numbered lines are appended until the target is reached, so the file ends a little over it;
    // 50 MB means at least 52,428,800 bytes. The qint64 cast keeps the product from overflowing
    // int for large sizes.
    for (int i = 0; log.size() < qint64(m_megabytes) * 1024 * 1024; ++i)
        log += "Command: \"adb\" -s 127.0.0.1:5555 shell ls /sdcard/Movies/caf\xc3\xa9 " + QByteArray::number(i) + '\n';
    {
        QFile file(path);
        // A short write counts as a failure, just as a failed open does.
        if (!file.open(QIODevice::WriteOnly) || file.write(log) != log.size()) {
            m_error = QStringLiteral("cannot write ") + path;
            return false;
        }
    }
    std::printf("9. Program-log viewer (View morvane Log) on a %.1f MB morvane.log of the program's own lines: the\n"
                "   viewer opened until its text is on view (the last 16 MB), against reading the file as text\n"
                "   (QFile and QTextStream, as the viewer once did), %d rounds each after a warm-up (alternating;\n"
                "   medians); each round then shows the viewer, scrolls it to the end and closes it\n",
                double(log.size()) / 1048576, m_rounds);
    std::fflush(stdout);

    RecordingPrompt prompt;
    std::vector<double> viewer, plain, memory;
    PhaseStalls stalls{"while loading", "on view until at the end", "closing"};
    QStringList problems;
    double firstMemory = 0;
    // The loop makes m_rounds + 1 passes; pass 0 is the warm-up, which is cleared at the end of
    // the loop.
    for (int round = 0; round <= m_rounds; ++round) {
        const double before = residentMegabytes();
        QElapsedTimer clock;
        double loadStall = 0;
        std::unique_ptr<adblogDialog> dialog;
        {
            // The load time and its stall cover only the dialog's construction; showing and
            // scrolling are measured separately below.
            const StallMeter meter;
            clock.start();
            dialog = std::make_unique<adblogDialog>();
            viewer.push_back(double(clock.nsecsElapsed()) / 1e6);
            loadStall = meter.longestMs();
        }
        // This is the resident growth across construction, taken while the dialog is still alive,
        // so it is memory held by the open viewer.
        memory.push_back(residentMegabytes() - before);
        auto* view = dialog->findChild<QPlainTextEdit*>(QStringLiteral("logBrowser"));
        double viewStall = 0;
        bool endOnView = false;
        {
            const StallMeter meter;
            dialog->resize(598, 602);
            dialog->show();
            QCoreApplication::processEvents();
            QTextCursor end(view->document());
            end.movePosition(QTextCursor::End);
            QElapsedTimer onView;
            onView.start();
            // Each step jumps to the scroll maximum and handles events for up to 50 ms, until the
            // document's end lies inside the viewport, since one jump need not land on the end.
            // After 60 s it gives up and the round is noted.
            while (!(endOnView = view->viewport()->rect().contains(view->cursorRect(end))) && onView.elapsed() < 60000) {
                view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            viewStall = meter.longestMs();
        }
        if (!endOnView)
            problems << QStringLiteral("round %1: the end of the log was not on view within a minute").arg(round);
        // Copy is expected to put about the whole log on the clipboard; the 1 MB slack allows for
        // the gap between the log's byte size and the characters counted.
        dialog->findChild<QPushButton*>(QStringLiteral("copyButton"))->click();
        if (prompt.clipboard.size() < log.size() - 1024 * 1024)
            problems << QStringLiteral("round %1: Copy took %2 characters").arg(round).arg(prompt.clipboard.size());
        // The clipboard is cleared so that the next round's check cannot pass on this round's
        // text.
        prompt.clipboard.clear();
        stalls.add(0, loadStall);
        stalls.add(1, viewStall);
        // closeMeasured closes and deletes the dialog here, before the plain read, so the two
        // never hold the file's text at the same time.
        stalls.add(2, closeMeasured(dialog));

        // The plain read reuses the clock and runs right after the viewer in the same round, so
        // both sides share any drift of the machine.
        clock.start();
        QFile file(path);
        QString text;
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            text = QTextStream(&file).readAll();
        plain.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (text.size() < log.size() - 1024 * 1024)
            problems << QStringLiteral("round %1: the plain read gave %2 characters").arg(round).arg(text.size());
        // The warm-up's memory growth is kept as the first opening's figure; every other figure
        // from this pass is dropped.
        if (round == 0) { // a warm-up for both
            firstMemory = memory.front();
            for (std::vector<double>* figures : {&viewer, &plain, &memory})
                figures->clear();
            stalls.clear();
        }
    }
    // The generated log is replaced by the file set aside at the start.
    QFile::remove(path);
    QFile::rename(aside, path);

    std::printf("   %-44s %7.0f ms\n", "adblogDialog, read and on view", median(viewer));
    std::printf("   %-44s %7.0f ms\n", "plain QFile + QTextStream::readAll", median(plain));
    std::printf("   ratio viewer/plain: %.2f\n", ratio(median(viewer), median(plain)));
    std::printf("   spread: viewer %.0f..%.0f ms, plain %.0f..%.0f ms\n", smallest(viewer), largest(viewer),
                smallest(plain), largest(plain));
    std::printf("   memory held while open: %.0f MB at the first opening, %.0f MB more at the later ones (median)\n",
                firstMemory, median(memory));
    stalls.print();
    for (const QString& problem : qAsConst(problems))
        std::printf("   NOTE: %s\n", qPrintable(problem));
    std::fflush(stdout);
    const double longestStall = stalls.longest();
    // The label is padded to 26 columns so that the summary lines of the figures line up.
    m_summary << QString::asprintf("%-26s", qPrintable(QStringLiteral("program log, %1 MB").arg(m_megabytes)))
                     + QStringLiteral("viewer %1 ms   plain read %2 ms   ratio %3   longest stall %4 ms   memory %5 MB")
                           .arg(median(viewer), 0, 'f', 0)
                           .arg(median(plain), 0, 'f', 0)
                           .arg(ratio(median(viewer), median(plain)), 0, 'f', 2)
                           .arg(longestStall, 0, 'f', 0)
                           .arg(firstMemory, 0, 'f', 0);
    // Figures are printed and summarised even when a check failed; the first problem becomes the
    // error, and run returns false.
    if (!problems.isEmpty())
        m_error = problems.first();
    return problems.isEmpty();
}
