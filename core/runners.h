#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class AdbLine;

// Every adb call of the program goes through these runners. They wait for the
// child in a local event loop, so the window stays responsive and other
// actions (and their own runners) can run meanwhile; nested calls return in
// reverse order of their start.
//
// Which adb runs. Every runner of a command line (runAdbCommand and its
// kin, runCommandOk, runCommandWithTimeout) follows one rule:
// - it runs the adb that adbExecutablePath() locates as the command starts,
//   so a "localadb" folder saved in Preferences counts from the next
//   command on, in a dialog that was opened before the save too;
// - the first token of the line stands for that adb and is never run: it
//   is the quoted adb path that getadb(), targetDevice() and
//   AdbLine::forProgram() write, or the placeholder "null". No line can
//   start anything but adb;
// - a line whose first token is "error" (what getadb() gives without a
//   selection) is not run: without -s, adb would act on whatever device is
//   attached;
// - the other tokens, split by splitCommandLine(), are adb's arguments.
// Other programs (aapt) and the connect, whose adb the caller names, go
// through the runners that take a program and its arguments.

// Runs the line, output channels merged. Returns the output (empty when adb
// could not start).
QString runAdbCommand(const QString& commandLine);
// The same for a built line; an invalid line (an empty path or serial) is
// logged and not run, and gives an empty text.
QString runAdbCommand(const AdbLine& line);
// The same, also giving adb's exit code: -1 when the line was not run, adb
// did not start or did not end normally. adb's own commands (pull, push)
// report their failures in it; a shell command on a shell v1 device does not.
QString runAdbCommand(const QString& commandLine, int* exitCode);
QString runAdbCommand(const AdbLine& line, int* exitCode);
// The same, the output handed to onOutput piece by piece as it arrives, for
// answers of megabytes that the caller digests as they come instead of
// holding the window up with them at the end.
void runAdbCommandStreamed(const AdbLine& line, const std::function<void(const QByteArray&)>& onOutput);
// runAdbCommand with the output as adb wrote it, NUL bytes included (the
// text of the others ends at the first one): for answers whose parts NUL
// bytes separate, like find's -print0.
QByteArray runAdbCommandBytes(const AdbLine& line);

// How a bounded run ended: the two output channels apart, whether adb
// started (errorOutput then says why not) and whether the bound was reached.
struct AdbRun {
    QString output;
    QString errorOutput;
    bool started = false;
    bool timedOut = false;
};

// runAdbCommand with standard error kept apart and the wait bounded: after
// timeoutMs adb is killed. Events are processed while it waits.
AdbRun runAdbCommandWithin(const AdbLine& line, int timeoutMs);

// How many times this program has stopped adb's server (kill-server, as
// Reset ADB runs it): a copy that failed while the count moved was cut off
// by it.
quint64 adbServerStops();

// Runs the line; true when adb started and exited with code 0.
bool runCommandOk(const QString& commandLine);
bool runCommandOk(const AdbLine& line);

// Runs a program other than adb (aapt) with its arguments, output channels
// merged, processing events until it ends. Empty when it cannot start.
QString runProgramProcessingEvents(const QString& program, const QStringList& arguments);

// adb connect / disconnect with a watchdog (5000 ms) that ends the child.
QString runConnectProcess(const QString& program, const QStringList& arguments);
// The same, telling how it ended: output holds both channels merged,
// errorOutput why adb did not start, timedOut that the watchdog ended it.
AdbRun runConnect(const QString& program, const QStringList& arguments);

// Blocking runs (no event processing), each wait bounded (30000 ms).
bool runProgramOk(const QString& program, const QStringList& arguments);
QString runProgramOutput(const QString& program, const QStringList& arguments);

// Runs the line and blocks, without processing events, for at most the
// probe time: the probes of the scoped-storage check. The answer is the
// error text when there is one, else the output; empty after a time-out or
// a failed start.
QString runCommandWithTimeout(const AdbLine& line);

// The adb executable: the one in the "localadb" folder when there is one,
// else the one in adbfiles/ beside the program.
QString adbExecutablePath();
QString localAdbPath();

// A wait that keeps processing events (a runner waiting for its child, a
// delay loop) lives inside a slot that is still running, so anything that
// slot may use must outlive it. An EventWait marks such a wait for as long as
// it exists; eventWaitsInProgress() counts them.
class EventWait
{
public:
    EventWait();
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;
};
int eventWaitsInProgress();

// Output bytes as text: UTF-8 up to the first NUL byte.
QString decodeOutput(const QByteArray& bytes);

// Timeouts, in milliseconds: the program's own values.
constexpr int processStartTimeout = 30000;
constexpr int processFinishTimeout = 30000;
constexpr int connectWatchdogTimeout = 5000;
// How long the program waits for adb's server to answer where nothing must
// hold the window up: the device list that fills the table (also at start,
// before the window shows), the list after a connect, Reset ADB's and the
// quit's kill-server.
constexpr int serverAnswerTimeout = 4000;
constexpr int probeTimeout = 5000;
// How long a connect waits for adb to bring back a device it lists
// offline: adb's own reconnect comes about ten seconds after the drop.
constexpr int connectSettleTimeout = 12000;
constexpr int longJobTickInterval = 4000;
constexpr int jobEndingShownTime = 5000;

// The waits that the runners and the long-job display use. They stay at the
// values above in the program; a test that must see a wait run out shortens
// them for its own run.
struct RunnerTimings {
    int start = processStartTimeout;        // for a child to start
    int finish = processFinishTimeout;      // for a blocking run's child to end
    int connectWatchdog = connectWatchdogTimeout;
    int serverAnswer = serverAnswerTimeout; // the device list, kill-server
    int probe = probeTimeout;               // one probe of runCommandWithTimeout
    int connectSettle = connectSettleTimeout; // an offline device that adb brings back
    int longJobTick = longJobTickInterval;  // one step of the long-job progress bar
    int jobEndingShown = jobEndingShownTime; // how long the status bar tells how a job ended
};
RunnerTimings runnerTimings();
void setRunnerTimings(const RunnerTimings& timings);
