/*
 * Tests the functions that run adb and other programs, and the long-job display in the main
 * window's status bar. RunnersTest gives each test a fresh TestEnv with an adb stub. The stub
 * answers from a scenario written before the call, records every call, and can hold an answer
 * behind a gate until the test opens it. The tests check output, log lines, recorded calls,
 * timeouts, and that waiting runs the event loop without spinning. LongJobTest drives MainWindow's
 * long-job slot by name and watches its progress bar, label and donate area, and main runs both
 * objects under one QApplication.
 */
#include "core/adbline.h"
#include "core/programlog.h"
#include "core/runners.h"
#include "mainwindow/mainwindow.h"
#include "recordingprompt.h"
#include "runnertimings.h"
#include "testenv.h"
#include "windowbed.h"

#include <QLabel>
#include <QProgressBar>
#include <QHelpEvent>
#include <QToolTip>

#include <QtTest>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

namespace {
double cpuSeconds()
{
    // std::clock counts the CPU time the process uses, not wall time, so a busy wait shows in it
    // and a blocking wait does not.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

QString quotedAdb()
{
    // The located adb in quotes, the form a command line takes when it names the program itself.
    return QLatin1Char('"') + adbExecutablePath() + QLatin1Char('"');
}
} // namespace

class RunnersTest : public QObject {
    Q_OBJECT

private:
    TestEnv* env = nullptr;

private slots:
    void init()
    {
        // A new environment for each test, with the stub installed before any runner looks for
        // adb.
        env = new TestEnv;
        env->installAdbStub();
    }
    void cleanup()
    {
        // The environment is deleted first, so the check for running children sees the state after
        // its removal.
        delete env;
        env = nullptr;
        MORVANE_VERIFY_NO_CHILDREN();
    }

    void locatesTheLocalAdb()
    {
        // With the stub installed, both the local adb path and the path the runners use point into
        // the stub's folder.
        QCOMPARE(adbExecutablePath(), env->stubFolder() + "/adb");
        QCOMPARE(localAdbPath(), env->stubFolder() + "/adb");
    }

    void fallsBackToAdbfiles_data()
    {
        QTest::addColumn<QByteArray>("settings");
        // Each row is a settings file whose localadb entry cannot be used: a folder with no adb,
        // an empty name, a JSON array, or text that is not JSON.
        QTest::newRow("folder without adb") << QByteArray("{\"localadb\": \"/nonexistent\"}");
        QTest::newRow("empty folder name") << QByteArray("{\"localadb\": \"\"}");
        QTest::newRow("not an object") << QByteArray("[\"localadb\"]");
        QTest::newRow("not JSON") << QByteArray("localadb");
    }
    void fallsBackToAdbfiles()
    {
        QFETCH(QByteArray, settings);
        QFile file(env->dataDir() + "morvane.json");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(settings);
        file.close();
        // Each such file gives no local adb, so the adbfiles folder beside the application is used
        // and nothing is logged.
        QCOMPARE(localAdbPath(), QString());
        QCOMPARE(adbExecutablePath(), QCoreApplication::applicationDirPath() + "/adbfiles/adb");
        QVERIFY(env->logLines().isEmpty());
    }

    void outputIsMergedAndCutAtNul()
    {
        // The stub writes a NUL in the middle of stdout, and the runner's output ends at it.
        env->scenario().addExact({"shell", "a"}, QStringLiteral("before") + QChar(0) + "after");
        env->scenario().addExact({"shell", "b"}, QString()).errorOutput("on stderr");
        env->writeScenario();
        QCOMPARE(runAdbCommand("null shell a"), QStringLiteral("before"));
        // With stdout empty, the text written on stderr comes back instead.
        QCOMPARE(runAdbCommand("null shell b"), QStringLiteral("on stderr"));
    }

    void firstTokenIsDropped()
    {
        env->scenario().addDeviceList();
        env->writeScenario();
        // "null" and the quoted adb path both become the same call, with "devices" as its only
        // argument.
        QCOMPARE(runAdbCommand("null devices"), runAdbCommand(quotedAdb() + " devices"));
        QCOMPARE(env->recordedCalls(), (QList<QStringList>{{"devices"}, {"devices"}}));
    }

    void errorLineIsNotRun()
    {
        // A line headed by "error" is never run. Each of the three runners returns empty or false,
        // nothing reaches the stub, and each logs the same line once, three times in all.
        QCOMPARE(runAdbCommand("error shell ls"), QString());
        QVERIFY(!runCommandOk("error shell ls"));
        QCOMPARE(runCommandWithTimeout(AdbLine("error").shell("ls")), QString());
        QVERIFY(env->recordedCalls().isEmpty());
        QCOMPARE(env->logLines().count("Command not run, no device selected: error shell ls"), 3);
    }

    // The first token stands for the located adb in every runner; nothing
    // it names is run.
    void everyRunnerRunsTheLocatedAdb_data()
    {
        QTest::addColumn<QString>("head");
        QTest::newRow("placeholder") << "null";
        QTest::newRow("another program") << "\"/bin/false\"";
    }
    void everyRunnerRunsTheLocatedAdb()
    {
        QFETCH(QString, head);
        env->scenario().addExact({"shell", "echo", "hi"}, "hi from adb\n", 0);
        env->writeScenario();
        // Whatever program the head names, each runner replaces it with the located adb, so even
        // /bin/false never runs.
        const AdbLine line = AdbLine(head).shell("echo hi");
        QCOMPARE(runAdbCommand(line), QStringLiteral("hi from adb\n"));
        QCOMPARE(runAdbCommandBytes(line), QByteArray("hi from adb\n"));
        QCOMPARE(runAdbCommandWithin(line, 30000).output, QStringLiteral("hi from adb\n"));
        QVERIFY(runCommandOk(line));
        // runCommandWithTimeout returns the output without its trailing line end, while the other
        // runners keep it.
        QCOMPARE(runCommandWithTimeout(line), QStringLiteral("hi from adb"));
        const QStringList call{"shell", "echo", "hi"};
        // Five runners make five identical calls.
        QCOMPARE(env->recordedCalls(), (QList<QStringList>{call, call, call, call, call}));
    }

    void runCommandOkJudgesTheExitCode()
    {
        env->scenario().addExact({"shell", "ls", "/there"}, "/there\n", 0);
        env->scenario().addExact({"shell", "ls", "/missing"}, "ls: /missing: No such file or directory\n", 1);
        env->writeScenario();
        // runCommandOk is true only for exit code 0, and the stub gives 1 for the missing path.
        QVERIFY(runCommandOk(quotedAdb() + " shell ls /there"));
        QVERIFY(!runCommandOk(quotedAdb() + " shell ls /missing"));
        // The placeholder stands for the same adb.
        QVERIFY(runCommandOk("null shell ls /there"));
        QCOMPARE(env->recordedCalls().size(), 3);
    }

    void nestedCallsReturnInReverseOrder()
    {
        env->scenario().addExact({"shell", "slow"}, "slow").gate(env->gatePath("slow"));
        env->scenario().addExact({"shell", "fast"}, "fast");
        env->writeScenario();
        QStringList returned;
        // Once the slow command waits, a second one starts inside its wait;
        // the slow one may answer only when the fast one has.
        QTimer::singleShot(0, [&] {
            returned << runAdbCommand("null shell fast");
            env->openGate("slow");
        });
        returned << runAdbCommand("null shell slow");
        QCOMPARE(returned, (QStringList{"fast", "slow"}));
    }

    void waitingDoesNotSpin()
    {
        env->scenario().addExact({"shell", "sleep"}, "done").gate(env->gatePath("sleep"));
        env->writeScenario();
        bool timerFired = false;
        // The gate opens only from this timer, so the command can finish only if its wait keeps
        // running timers.
        QTimer::singleShot(500, [&] {
            timerFired = true;
            env->openGate("sleep");
        });
        const double before = cpuSeconds();
        QCOMPARE(runAdbCommand("null shell sleep"), QStringLiteral("done"));
        const double used = cpuSeconds() - before;
        // Half a second of wall time must pass before the timer fires, yet the wait must use under
        // half a second of CPU, which a loop polling without blocking would exceed.
        QVERIFY2(used < 0.5, qPrintable(QString("CPU time while waiting: %1 s").arg(used)));
        QVERIFY(timerFired);
    }

    // Quit while commands run: the application's loop ends at once and every
    // event loop started before it has returned ends at once too.
    void quitLetsRunningCommandsFinish()
    {
        env->scenario().addExact({"shell", "slow"}, "slow done").gate(env->gatePath("slow"));
        env->scenario().addExact({"shell", "after"}, "after done");
        env->scenario().addExact({"connect", "10.1.1.1:5555"}, "connected").gate(env->gatePath("connect"));
        env->writeScenario();
        // Once quit has ended every event loop, no timer of this thread runs
        // again: a helper thread lets each command answer once the program
        // has shown that it waits for it.
        std::atomic<bool> stop{false};
        std::thread opener([this, &stop] {
            const auto waitFor = [&stop](const std::function<bool()>& seen) {
                while (!stop && !seen())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            };
            // The thread waits for the log line that quit writes while a command still runs, then
            // opens the slow gate. It then waits until the connect call is recorded before opening
            // that gate, so each gate opens only after the program has shown that it waits.
            waitFor([this] { return env->logLines().contains("Quitting: waiting for the running command to finish"); });
            env->openGate("slow");
            waitFor([this] { return env->recordedCalls().contains({"connect", "10.1.1.1:5555"}); });
            env->openGate("connect");
        });
        QStringList outputs;
        // All three commands run from one zero timer, inside QCoreApplication::exec below.
        QTimer::singleShot(0, [&] {
            outputs << runAdbCommand("null shell slow") << runAdbCommand("null shell after")
                    << runConnectProcess(adbExecutablePath(), {"connect", "10.1.1.1:5555"});
        });
        // Quit while the first command waits.
        QTimer watch;
        // Checks every 10 ms and quits once the slow call has reached the stub.
        connect(&watch, &QTimer::timeout, qApp, [&] {
            if (env->recordedCalls().contains({"shell", "slow"}))
                QCoreApplication::quit();
        });
        watch.start(10);
        // exec cannot return before the timer's function does, so all three commands have run by
        // the time it ends, the last two after quit.
        QCoreApplication::exec();
        stop = true;
        opener.join();
        QCOMPARE(outputs, (QStringList{"slow done", "after done", "connected"}));
        QVERIFY(env->logLines().contains("Quitting: waiting for the running command to finish"));
        // The connect call answered through its gate, so the watchdog never had to end it.
        QVERIFY(!env->logLines().contains("Connection process terminated."));
    }

    void connectWatchdogEndsAHangingChild()
    {
        RunnerTimings shorter;
        // The connect watchdog is 300 while timings is in scope.
        shorter.connectWatchdog = 300;
        const ScopedRunnerTimings timings(shorter);
        // The gate never opens: only the watchdog ends the child.
        env->scenario().addExact({"connect", "10.1.1.1:5555"}, "connected").gate(env->gatePath("never"));
        env->writeScenario();
        QElapsedTimer timer;
        timer.start();
        const QString output = runConnectProcess(adbExecutablePath(), {"connect", "10.1.1.1:5555"});
        // The elapsed time must be at least 290 ms, 10 ms of slack below the watchdog, and well
        // under 10 s.
        QVERIFY2(timer.elapsed() >= 290 && timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(output, QString());
        // The watchdog's end is logged after the three lines every connect writes, and the output
        // is empty.
        QCOMPARE(env->logLines(), (QStringList{"Starting connection process", "Executable: " + adbExecutablePath(),
                                               "Arguments: connect 10.1.1.1:5555", "Connection process terminated."}));
    }

    // The check that each cleanup() makes sees a child that still runs.
    void childCheckSeesARunningChild()
    {
        env->scenario().addExact({"shell", "hold"}, "").gate(env->gatePath("hold"));
        env->writeScenario();
        QProcess child;
        // Started directly with QProcess, so the child runs until the gate opens.
        child.start(adbExecutablePath(), {"shell", "hold"});
        QVERIFY(child.waitForStarted());
        const QString pid = QString::number(child.processId());
        // runningChildren gives one line per child, starting with its process id and a space, and
        // the pattern must match exactly one of them.
        QVERIFY2(TestEnv::runningChildren().filter(QRegularExpression("^" + pid + " ")).size() == 1,
                 qPrintable(TestEnv::runningChildren().join(", ")));
        env->openGate("hold");
        QVERIFY(child.waitForFinished());
        // Once the child has finished, no running child is listed.
        QVERIFY(TestEnv::runningChildren().isEmpty());
    }

    void theProgramsOwnWaits()
    {
        const RunnerTimings timings = runnerTimings();
        // These are the values while no ScopedRunnerTimings is in force.
        QCOMPARE(timings.start, 30000);
        QCOMPARE(timings.finish, 30000);
        QCOMPARE(timings.connectWatchdog, 5000);
        QCOMPARE(timings.probe, 5000);
        QCOMPARE(timings.longJobTick, 4000);
    }

    void connectReturnsTheOutput()
    {
        env->scenario().addExact({"connect", "10.1.1.1:5555"}, "connected to 10.1.1.1:5555\n");
        env->writeScenario();
        QCOMPARE(runConnectProcess(adbExecutablePath(), {"connect", "10.1.1.1:5555"}),
                 QStringLiteral("connected to 10.1.1.1:5555\n"));
        // A connect that starts and ends logs only its three lines: start, executable and
        // arguments.
        QCOMPARE(env->logLines().size(), 3);
    }

    void connectThatCannotStart()
    {
        QCOMPARE(runConnectProcess("/nonexistent/adb", {"connect", "x"}), QString());
        const QStringList lines = env->logLines();
        // After the same three lines, a failed start adds three more: the failure, a PATH line and
        // the QProcess error.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(3), QStringLiteral("Failed to start the process."));
        QVERIFY(lines.at(4).startsWith("PATH: "));
        QVERIFY(lines.at(5).startsWith("QProcess error: "));
    }

    void runProgramOkBounds()
    {
        env->scenario().addExact({"pull", "a", "b"}, "3 files pulled\n");
        env->scenario().addExact({"pull", "bad", "b"}, "adb: error: nothing\n", 3);
        env->writeScenario();
        QVERIFY(runProgramOk(adbExecutablePath(), {"pull", "a", "b"}));
        // Success logs nothing.
        QVERIFY(env->logLines().isEmpty());
        QVERIFY(!runProgramOk(adbExecutablePath(), {"pull", "bad", "b"}));
        // A non-zero exit logs the exit code, the output without its line end, and an empty line.
        QCOMPARE(env->logLines(), (QStringList{"Process failed with exit code 3", "Process output: adb: error: nothing",
                                               QString()}));
        // A program that cannot start gives false and logs the start error last.
        QVERIFY(!runProgramOk("/nonexistent/program", {}));
        QVERIFY(env->logLines().last().startsWith("Error: process failed to start: "));
        QCOMPARE(runProgramOutput(adbExecutablePath(), {"pull", "a", "b"}), QStringLiteral("3 files pulled\n"));
    }

    void runProgramOkGivesUpWhenTheWaitRunsOut()
    {
        RunnerTimings shorter;
        // The finish wait is 400 while timings is in scope, and the gate never opens.
        shorter.finish = 400;
        const ScopedRunnerTimings timings(shorter);
        env->scenario().addExact({"shell", "hang"}, "").gate(env->gatePath("never"));
        env->writeScenario();
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!runProgramOk(adbExecutablePath(), {"shell", "hang"}));
        QVERIFY2(timer.elapsed() >= 390 && timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(env->logLines().last(), QStringLiteral("Error: process did not finish"));
        // When the wait runs out or the program cannot start, runProgramOutput gives the error
        // text as its output.
        QCOMPARE(runProgramOutput(adbExecutablePath(), {"shell", "hang"}), QStringLiteral("Error: process did not finish"));
        QVERIFY(runProgramOutput("/nonexistent/program", {}).startsWith("Error: process failed to start: "));
    }
};

// The long-job display of the main window's status bar.
class LongJobTest : public QObject {
    Q_OBJECT

private:
    // Calls MainWindow's RunLongProcess by name through the meta-object system. The direct
    // connection runs it right here and returns its output.
    static QString runLong(MainWindow& window, const QString& line, const QString& job)
    {
        QString output;
        QMetaObject::invokeMethod(&window, "RunLongProcess", Qt::DirectConnection, Q_RETURN_ARG(QString, output),
                                  Q_ARG(QString, line), Q_ARG(QString, job));
        return output;
    }
    static void tick(MainWindow& window)
    {
        // Calls TimerEvent by name, one tick of the long-job display, without waiting for the
        // window's timer.
        QMetaObject::invokeMethod(&window, "TimerEvent", Qt::DirectConnection);
    }

private slots:
    void displayStatesAcrossNestedJobs()
    {
        WindowBed bed;
        bed.scenario().addExact({"shell", "first"}, "1").gate(bed.env().gatePath("first"));
        bed.scenario().addExact({"shell", "second"}, "2").gate(bed.env().gatePath("second"));
        MainWindow& window = bed.open();

        // Before any job, the bar is hidden and the donate area is shown.
        QVERIFY(window.progressBar->isHidden());
        QVERIFY(!window.donateContainer->isHidden());

        struct Seen {
            bool barShown;
            bool donateHidden;
            QString label;
        };
        QList<Seen> seen;
        // Records the state of the bar, the donate area and the label at one moment.
        auto look = [&] { seen << Seen{!window.progressBar->isHidden(), window.donateContainer->isHidden(),
                                       window.statusLabel->text()}; };
        // While the first job waits: a look, then a second job; a look while
        // both run; a look after the second has ended; then the first ends.
        QTimer::singleShot(0, [&] {
            look();
            QTimer::singleShot(0, [&] {
                look();
                bed.env().openGate("second");
            });
            QCOMPARE(runLong(window, "null shell second", "Second job"), QStringLiteral("2"));
            look();
            bed.env().openGate("first");
        });
        // The first job's wait runs the outer timer, where look 0 sees the first job. The second
        // job's wait then runs the inner timer, where look 1 sees both jobs and the second gate
        // opens. Look 2 follows the second job's end. The first gate then opens, and look 3
        // follows the first job's end.
        QCOMPARE(runLong(window, "null shell first", "First job"), QStringLiteral("1"));
        look();

        QCOMPARE(seen.size(), 4);
        QVERIFY(seen[0].barShown && seen[0].donateHidden);
        QCOMPARE(seen[0].label, QStringLiteral("First job"));
        QCOMPARE(window.statusLabel->textFormat(), Qt::PlainText);
        // With two jobs running, the label names neither job.
        QCOMPARE(seen[1].label, QStringLiteral("parallel processes running"));
        QVERIFY(seen[2].barShown && seen[2].donateHidden);
        // After the second job ends the first still runs, so the bar stays but the label is empty.
        QCOMPARE(seen[2].label, QString());
        QVERIFY(!seen[3].barShown && !seen[3].donateHidden);
        QCOMPARE(seen[3].label, QString());
        // Every running label has been removed once both jobs ended.
        QVERIFY(window.runningLabels.isEmpty());
        // Each job ends with a "devices" call.
        QCOMPARE(bed.env().recordedCalls().count({"devices"}), 2);
    }

    // How a job ended stays beside the bar while another job ends, until a
    // new job takes the label; alone it goes after its time.
    void jobEndingShownForItsTime()
    {
        WindowBed bed;
        bed.scenario().addExact({"shell", "first"}, "1").gate(bed.env().gatePath("first"));
        bed.scenario().addExact({"shell", "second"}, "2");
        bed.scenario().addExact({"shell", "third"}, "3").gate(bed.env().gatePath("third"));
        MainWindow& window = bed.open();
        QStringList seen;
        {
            RunnerTimings longer;
            // The ending stays for 60000 here, longer than the steps below take, so only a new job
            // can replace it.
            longer.jobEndingShown = 60000;
            const ScopedRunnerTimings timings(longer);
            QTimer::singleShot(0, [&] {
                // The second job runs and ends inside the first job's wait, and its ending is
                // shown while the first job still runs.
                runLong(window, "null shell second", "Second job");
                window.showJobEnding(QStringLiteral("Second job of Box done: /pc/folder"));
                seen << window.statusLabel->text();
                bed.env().openGate("first");
            });
            runLong(window, "null shell first", "First job");
            // The first job's end leaves the second job's ending on the label.
            seen << window.statusLabel->text();
            QTimer::singleShot(0, [&] {
                // Read inside the third job's wait, where the new job's name has replaced the
                // ending.
                seen << window.statusLabel->text();
                bed.env().openGate("third");
            });
            runLong(window, "null shell third", "Third job");
            // After the third job ends with no ending shown, the label is empty.
            seen << window.statusLabel->text();
        }
        QCOMPARE(seen, (QStringList{"Second job of Box done: /pc/folder", "Second job of Box done: /pc/folder",
                                    "Third job", QString()}));

        RunnerTimings shorter;
        // The ending now lasts 300: it is shown with the bar hidden and clears on its own.
        shorter.jobEndingShown = 300;
        const ScopedRunnerTimings timings(shorter);
        QElapsedTimer shown;
        shown.start();
        window.showJobEnding(QStringLiteral("Restore of Box failed. See log."));
        QCOMPARE(window.statusLabel->text(), QStringLiteral("Restore of Box failed. See log."));
        QVERIFY(window.progressBar->isHidden());
        // QTRY_COMPARE keeps processing events and checking the label, up to its default timeout,
        // until the label is empty.
        QTRY_COMPARE(window.statusLabel->text(), QString());
        QVERIFY2(shown.elapsed() >= 290, qPrintable(QString::number(shown.elapsed())));
    }

    // An ending too long for the status bar is drawn elided, and its
    // tooltip gives the whole text; a short one has no tooltip.
    void longJobEndingShowsWholeInItsTooltip()
    {
        WindowBed bed;
        MainWindow& window = bed.open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto toolTipOfLabel = [&]() -> QString {
            // Any tooltip left from a previous call is hidden and waited out first, so a stale
            // tooltip is not read as the answer.
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("a tooltip that does not go");
            QApplication::processEvents(); // the label's place after its new text
            // A tooltip event at a point inside the label, as the mouse resting there would send.
            // The label's handling of it decides whether a tooltip shows.
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), window.statusLabel->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(window.statusLabel, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // A path long enough that the text cannot fit the status bar of the shown window.
        const QString folder = QStringLiteral("/home/somebody/Backups/") + QStringLiteral("Kodi before the update/").repeated(6);
        window.showJobEnding(QStringLiteral("Backup of Box done: ") + folder);
        QCOMPARE(window.statusLabel->text(), QStringLiteral("Backup of Box done: ") + folder);
        QCOMPARE(toolTipOfLabel(), QStringLiteral("Backup of Box done: ") + folder);
        window.showJobEnding(QStringLiteral("Restore of Box failed. See log."));
        // A short ending fits, so no tooltip appears.
        QCOMPARE(toolTipOfLabel(), QString());
    }

    void sameJobNameEndsBoth()
    {
        WindowBed bed;
        bed.scenario().addExact({"shell", "first"}, "1").gate(bed.env().gatePath("first"));
        bed.scenario().addExact({"shell", "second"}, "2");
        MainWindow& window = bed.open();
        QStringList labelsAfterInner;
        QTimer::singleShot(0, [&] {
            runLong(window, "null shell second", "Copy");
            // Copied right after the inner Copy job ends, while the outer Copy job still runs. The
            // list is already empty, so ending one job of a name removes every label of that name.
            labelsAfterInner = window.runningLabels;
            bed.env().openGate("first");
        });
        runLong(window, "null shell first", "Copy");
        QVERIFY(labelsAfterInner.isEmpty());
        QVERIFY(window.progressBar->isHidden());
    }

    void progressTicks()
    {
        RunnerTimings shorter;
        shorter.longJobTick = 50;
        const ScopedRunnerTimings timings(shorter);
        WindowBed bed;
        bed.scenario().addExact({"shell", "long"}, "").gate(bed.env().gatePath("long"));
        MainWindow& window = bed.open();

        // From 99, one tick gives 100, the next wraps to 1 rather than 0, and the next gives 2.
        window.progressBar->setValue(99);
        tick(window);
        QCOMPARE(window.progressBar->value(), 100);
        tick(window);
        QCOMPARE(window.progressBar->value(), 1);
        tick(window);
        QCOMPARE(window.progressBar->value(), 2);

        // Every value the bar takes while the job runs: the job starts the bar
        // at 0, the tick moves it on one at a time, and the end puts it back.
        QList<int> duringJob;
        auto record = connect(window.progressBar, &QProgressBar::valueChanged, [&](int value) {
            duringJob.append(value);
            // Reaching 3 opens the gate, so the job ends only after ticks have moved the bar to 3.
            if (value == 3)
                bed.env().openGate("long");
        });
        runLong(window, "null shell long", "Long");
        disconnect(record);
        QVERIFY(duringJob.size() >= 5);
        QCOMPARE(duringJob.mid(0, 4), (QList<int>{0, 1, 2, 3}));
        // Every value between the first and the last equals its position, so the bar rose one step
        // at a time from 0 with no jump.
        for (int i = 1; i + 1 < duringJob.size(); ++i)
            QCOMPARE(duringJob.at(i), i);
        // The job's end puts the bar back to 0.
        QCOMPARE(duringJob.last(), 0);
        QCOMPARE(window.progressBar->value(), 0);
    }

    void cleanup()
    {
        MORVANE_VERIFY_NO_CHILDREN();
    }
};

int main(int argc, char** argv)
{
    // One QApplication serves both test objects, as MainWindow needs widgets.
    QApplication app(argc, argv);
    int status = 0;
    {
        RunnersTest runners;
        // The two results are ORed, so the status is non-zero when either object has a failure.
        // Each object lives in its own block, so the first is destroyed before the second runs.
        status |= QTest::qExec(&runners, argc, argv);
    }
    {
        LongJobTest longJobs;
        status |= QTest::qExec(&longJobs, argc, argv);
    }
    return status;
}

#include "tst_runners.moc"
