#include "core/runners.h"

#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/commandline.h"
#include "core/devices/devicereach.h"
#include "core/processkill.h"
#include "core/programlog.h"
#include "core/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

int waitsInProgress = 0;
RunnerTimings timings;

// Waits for the child to end while the application keeps processing events.
// A local event loop that the child's end quits: no core is kept busy, timers
// still fire, and a runner started meanwhile nests inside this wait. With a
// bound (timeoutMs >= 0) the wait gives up after that long; the result tells
// whether the child ended.
bool waitWhileProcessingEvents(QProcess& process, int timeoutMs = -1)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    // A coarse timer may fire 5 % early: a bound is never shorter than given.
    bound.setTimerType(Qt::PreciseTimer);
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&process, &loop] {
        if (process.state() == QProcess::NotRunning)
            loop.quit();
    });
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0)
        bound.start(timeoutMs);
    if (process.state() != QProcess::NotRunning) {
        const EventWait waiting;
        loop.exec();
    }
    const bool boundReached = timeoutMs >= 0 && !bound.isActive();
    // The loop also ends when the application quits, and no event loop runs
    // again until it has. The command still finishes (within its bound, if it
    // has one): the slot around it judges its output, and a half-done pull or
    // push would lose data.
    if (process.state() != QProcess::NotRunning && !boundReached) {
        logfile(QStringLiteral("Quitting: waiting for the running command to finish"));
        process.waitForFinished(timeoutMs >= 0 ? bound.remainingTime() : -1);
    }
    return process.state() == QProcess::NotRunning;
}

bool isRefusedLine(const QStringList& tokens, const QString& commandLine)
{
    if (tokens.isEmpty())
        return true;
    if (tokens.first() == QLatin1String("error")) {
        // getadb answered "error" after telling the user that no device is
        // selected. Without -s adb would act on whatever device is attached.
        logfile(QStringLiteral("Command not run, no device selected: ") + commandLine);
        return true;
    }
    return false;
}

// Which adb a line runs, and with what arguments: the rule of runners.h.
// False for a line that is not to be run.
bool adbCommand(const QString& commandLine, QString* adb, QStringList* arguments)
{
    *arguments = splitCommandLine(commandLine);
    if (isRefusedLine(*arguments, commandLine))
        return false;
    arguments->removeFirst();
    *adb = adbExecutablePath();
    return true;
}

quint64 serverStops = 0;

bool startAdb(QProcess& process, const QString& commandLine)
{
    QString adb;
    QStringList arguments;
    if (!adbCommand(commandLine, &adb, &arguments))
        return false;
    if (arguments.contains(QLatin1String("kill-server")))
        ++serverStops;
    process.start(adb, arguments, QIODevice::ReadWrite);
    return process.waitForStarted(timings.start);
}

} // namespace

quint64 adbServerStops()
{
    return serverStops;
}

RunnerTimings runnerTimings()
{
    return timings;
}

void setRunnerTimings(const RunnerTimings& newTimings)
{
    timings = newTimings;
}

EventWait::EventWait()
{
    ++waitsInProgress;
}

EventWait::~EventWait()
{
    --waitsInProgress;
}

int eventWaitsInProgress()
{
    return waitsInProgress;
}

QString decodeOutput(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

namespace {

// Hands adb's output to onOutput as it arrives: the megabytes of a log would
// otherwise be copied out of the process's buffer in one go at the end.
// Returns adb's exit code, -1 when it did not start or did not end normally.
int runAdbOutput(const QString& commandLine, const std::function<void(const QByteArray&)>& onOutput)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // adb's refusal to reach the device is its first line.
    QByteArray beginning;
    const auto take = [&beginning, &onOutput](const QByteArray& bytes) {
        if (beginning.size() < 1024)
            beginning += bytes.left(1024 - beginning.size());
        onOutput(bytes);
    };
    QObject::connect(&process, &QProcess::readyRead, &process, [&process, &take] { take(process.readAll()); });
    const bool started = startAdb(process, commandLine);
    waitWhileProcessingEvents(process);
    const QByteArray rest = process.readAll();
    if (!rest.isEmpty())
        take(rest);
    const int exitCode = started && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (exitCode != 0)
        noteDeviceReach(commandLine, decodeOutput(beginning));
    return exitCode;
}

// The whole output of a line, as adb wrote it.
QByteArray adbOutputBytes(const QString& commandLine, int* exitCode)
{
    QByteArray output;
    const int code = runAdbOutput(commandLine, [&output](const QByteArray& bytes) { output += bytes; });
    if (exitCode)
        *exitCode = code;
    return output;
}

} // namespace

QString runAdbCommand(const QString& commandLine)
{
    return runAdbCommand(commandLine, nullptr);
}

QString runAdbCommand(const QString& commandLine, int* exitCode)
{
    return decodeOutput(adbOutputBytes(commandLine, exitCode));
}

namespace {

bool isRunnableLine(const AdbLine& line)
{
    if (line.isValid())
        return true;
    logfile(QStringLiteral("Command not run, a path or serial is empty: ") + line.text());
    return false;
}

} // namespace

QString runAdbCommand(const AdbLine& line)
{
    return runAdbCommand(line, nullptr);
}

QString runAdbCommand(const AdbLine& line, int* exitCode)
{
    if (exitCode)
        *exitCode = -1;
    return isRunnableLine(line) ? runAdbCommand(line.text(), exitCode) : QString();
}

void runAdbCommandStreamed(const AdbLine& line, const std::function<void(const QByteArray&)>& onOutput)
{
    if (isRunnableLine(line))
        runAdbOutput(line.text(), onOutput);
}

QByteArray runAdbCommandBytes(const AdbLine& line)
{
    return isRunnableLine(line) ? adbOutputBytes(line.text(), nullptr) : QByteArray();
}

bool runCommandOk(const AdbLine& line)
{
    return isRunnableLine(line) && runCommandOk(line.text());
}

AdbRun runAdbCommandWithin(const AdbLine& line, int timeoutMs)
{
    AdbRun run;
    if (!isRunnableLine(line))
        return run;
    QProcess process;
    run.started = startAdb(process, line.text());
    if (!run.started) {
        if (process.error() == QProcess::FailedToStart)
            run.errorOutput = process.errorString();
        return run;
    }
    if (!waitWhileProcessingEvents(process, timeoutMs)) {
        run.timedOut = true;
        process.kill();
        process.waitForFinished(timings.finish);
    }
    run.output = decodeOutput(process.readAllStandardOutput());
    run.errorOutput = decodeOutput(process.readAllStandardError());
    if (!run.timedOut)
        noteDeviceReach(line.text(), run.errorOutput + run.output);
    return run;
}

bool runCommandOk(const QString& commandLine)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!startAdb(process, commandLine))
        return false;
    waitWhileProcessingEvents(process);
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        noteDeviceReach(commandLine, decodeOutput(process.readAll().left(1024)));
    return ok;
}

QString runProgramProcessingEvents(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(processStartTimeout))
        return QString();
    waitWhileProcessingEvents(process);
    return decodeOutput(process.readAll());
}

QString runConnectProcess(const QString& program, const QStringList& arguments)
{
    return runConnect(program, arguments).output;
}

AdbRun runConnect(const QString& program, const QStringList& arguments)
{
    logfile(QStringLiteral("Starting connection process"));
    logfile(QStringLiteral("Executable: ") + program);
    logfile(QStringLiteral("Arguments: ") + arguments.join(QLatin1Char(' ')));

    AdbRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(timings.start)) {
        run.errorOutput = process.errorString();
        logfile(QStringLiteral("Failed to start the process."));
        logfile(QStringLiteral("PATH: ") + QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
        logfile(QStringLiteral("QProcess error: ") + run.errorOutput);
        return run;
    }
    run.started = true;

    QEventLoop loop;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setTimerType(Qt::PreciseTimer);
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     &loop, &QEventLoop::quit);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, [&process, &loop, &run] {
        run.timedOut = true;
        if (terminateProcessById(process.processId()))
            logfile(QStringLiteral("Connection process terminated."));
        else
            logfile(QStringLiteral("Failed to open process handle for termination."));
        loop.quit();
    });
    watchdog.start(timings.connectWatchdog);
    if (process.state() != QProcess::NotRunning) {
        const EventWait waiting;
        loop.exec();
    }
    // Quitting ends the loop early: the child keeps the rest of its time.
    if (process.state() != QProcess::NotRunning && watchdog.isActive())
        process.waitForFinished(watchdog.remainingTime());

    if (process.state() != QProcess::NotRunning) {
        run.timedOut = true;
        process.terminate();
        process.waitForFinished(timings.finish);
    }
    run.output = decodeOutput(process.readAll());
    return run;
}

namespace {

struct BlockingRun {
    bool ok = false;
    QString output;
};

BlockingRun runBlocking(const QString& program, const QStringList& arguments)
{
    BlockingRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(timings.start)) {
        run.output = QStringLiteral("Error: process failed to start: ") + process.errorString();
        logfile(run.output);
        return run;
    }
    if (!process.waitForFinished(timings.finish)) {
        run.output = QStringLiteral("Error: process did not finish");
        logfile(run.output);
        process.kill();
        process.waitForFinished(timings.finish);
        return run;
    }
    run.output = decodeOutput(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        logfile(QStringLiteral("Process failed with exit code ") + QString::number(process.exitCode()));
        logfile(QStringLiteral("Process output: ") + run.output);
        return run;
    }
    run.ok = true;
    return run;
}

} // namespace

bool runProgramOk(const QString& program, const QStringList& arguments)
{
    return runBlocking(program, arguments).ok;
}

QString runProgramOutput(const QString& program, const QStringList& arguments)
{
    return runBlocking(program, arguments).output;
}

// Blocks, without processing events, for at most the probe time. The answer
// is the error text when there is one, else the output; empty after a
// time-out or when the program did not start.
QString runCommandWithTimeout(const AdbLine& line)
{
    if (!isRunnableLine(line))
        return QString();
    const QString command = line.text();
    QString adb;
    QStringList arguments;
    if (!adbCommand(command, &adb, &arguments))
        return QString();
    QProcess process;
    process.start(adb, arguments);
    if (!process.waitForFinished(timings.probe)) {
        logfile(QStringLiteral("Issue: ADB command timed out: ") + command);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(timings.finish);
        }
        return QString();
    }
    const QString output = decodeOutput(process.readAllStandardOutput()).trimmed();
    const QString error = decodeOutput(process.readAllStandardError()).trimmed();
    if (process.exitCode() != 0) {
        noteDeviceReach(command, error);
        return error.isEmpty() ? QStringLiteral("Unknown error") : error;
    }
    return error.isEmpty() ? output : error;
}

QString adbExecutablePath()
{
    QString candidate = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                        + QStringLiteral("/adbfiles/") + adbExecutableName());
    const QString local = localAdbPath();
    if (!local.isEmpty())
        candidate = local;
    if (!QFileInfo::exists(candidate))
        logfile(QStringLiteral("Error: adb binary missing at path: ") + candidate);
    return candidate;
}

QString localAdbPath()
{
    const QString folder = settingString(readSettingsFile(dataDirectory()), QStringLiteral("localadb"));
    if (folder.isEmpty())
        return QString();
    const QString candidate = QDir::cleanPath(folder) + QLatin1Char('/') + adbExecutableName();
    return QFileInfo::exists(candidate) ? candidate : QString();
}
