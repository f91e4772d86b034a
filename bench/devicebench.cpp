/*
 * Times the program's own adb-driven paths against plain QProcess runs of the same adb on an
 * emulated device. open() sets up a private adb server, a device root in a temporary folder
 * holding a pull tree, the started device, and the main window with a selected record for that
 * device. It then connects adb and fetches the command prefix through getadb; every later figure
 * depends on that prefix and on m_serial. Each figure prints its table, appends a line to
 * m_summary and reports problems through its return value or fail(). close() tears everything down
 * once and reports whether the device and the adb server really ended.
 */
#include "devicebench.h"

#include "benchclock.h"
#include "supervisor.h"

#include "adbserverenv.h"
#include "kodilogfile.h"
#include "largetext.h"
#include "phasestalls.h"
#include "recordingprompt.h"
#include "stallmeter.h"
#include "testenv.h"

#include "core/adbline.h"
#include "core/commandline.h"
#include "core/files/devicelisting.h"
#include "core/prompt.h"
#include "core/kodi/kodilogtext.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "devices/nohscrolltablewidget.h"
#include "editor/devicefileedit.h"
#include "filemanager/customlistwidget.h"
#include "filemanager/usbfiledialog.h"
#include "kodi/klogdialog.h"
#include "mainwindow/mainwindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace BenchClock;

namespace {

// Device folder of the pull tree; the paths from pullFilePath are relative to it, and the shorter
// countFiles overload compares host copies against files under it.
const QString PullSource = QStringLiteral("/sdcard/benchpull");
// The trailing slash is needed because makeListingTree appends entry names to it directly.
const QString ListedFolder = QStringLiteral("/sdcard/benchlist/");
// The plain restore removes this whole folder with `rm -r`, while the Kodi actions copy only
// KodiData below it.
const QString KodiPackage = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");
const QString KodiData = KodiPackage + QStringLiteral("/files/.kodi");
// Groups the pull files into folders: indexes 0 to 99 go into dir00, indexes 100 to 199 into
// dir01, and so on.
constexpr int FilesPerFolder = 100;

// Example: index 250 gives "dir02/file0250.txt". The folder number is index/100 padded to two
// digits and the file number is padded to four; these are minimum widths, so index 12345 becomes
// "dir123/file12345.txt".
QString pullFilePath(int index)
{
    return QStringLiteral("dir%1/file%2.txt")
        .arg(index / FilesPerFolder, 2, 10, QLatin1Char('0'))
        .arg(index, 4, 10, QLatin1Char('0'));
}

// A few hundred bytes, different for each file.
QByteArray pullFileContent(int index)
{
    QByteArray line = "file " + QByteArray::number(index) + " of the pull benchmark\n";
    return line.repeated(2 + index % 20);
}

// finished is false when the timeout ran out and the process was killed; output then holds only
// what it had written by then.
struct DirectRun {
    QByteArray output;
    bool finished = false;
};

// The plain way: QProcess on the same adb with the same argument list, in the
// same environment, blocking until it ends.
DirectRun runDirect(const QString& program, const QStringList& arguments, int timeoutMs = 60000)
{
    DirectRun run;
    QProcess process;
    // Merged, so the output that is checked and shown holds whatever adb printed on either stream.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On a timeout the child is killed and given up to five seconds to end, so it has stopped
    // before `process` is destroyed.
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.output = process.readAll();
    return run;
}

// Used after teardown: if a connection succeeds within a second, something still listens on the
// adb server port.
bool isListening(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(1000);
}

// Trims first, so a trailing newline does not give an empty last line. Empty text yields one empty
// element and so an empty result.
QString lastLine(const QString& text)
{
    const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

// Keeps references to env and supervisor, so both must outlive the bench.
DeviceBench::DeviceBench(TestEnv& env, Supervisor& supervisor, const Options& options)
    : m_env(env)
    , m_supervisor(supervisor)
    , m_options(options)
{
}

// close() is guarded by m_closed, so an explicit close() followed by destruction tears down only
// once.
DeviceBench::~DeviceBench()
{
    close();
}

// Records the message for the caller and returns false, so each failing step can end with `return
// fail(...)`.
bool DeviceBench::fail(const QString& message)
{
    m_error = message;
    return false;
}

// The order matters. The adb environment is applied to this process before the device and the
// window exist, so every later adb run, by the program or by runDirect, reaches the private
// server. The pull tree is written into the root before the device starts. The first step that
// does not work returns with m_error set.
bool DeviceBench::open()
{
    // No "localadb" in the settings: this is the adb of adbfiles/ beside the program.
    m_adbPath = adbExecutablePath();
    m_adb = std::make_unique<AdbServerEnv>(m_adbPath);
    if (!m_adb->isValid())
        return fail(QStringLiteral("no private adb server port"));
    m_adb->applyToCurrentProcess();
    // The program's data folder stays in the bench's own home.
    m_env.setVariable("HOME", m_env.home().toUtf8());
    m_supervisor.adbServerStarted(m_adbPath, m_adb->serverPort(), m_adb->home(), m_adb->tmpDir());

    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return fail(QStringLiteral("no temporary folder"));
    m_device.setLifetime(m_supervisor.seconds() + 60);
    if (!m_device.buildRoot(m_dir->filePath(QStringLiteral("root"))))
        return fail(QStringLiteral("device root: ") + m_device.errorString());
    if (!makePullTree())
        return fail(QStringLiteral("cannot write the pull tree into the device root"));
    if (!m_device.start())
        return fail(QStringLiteral("device: ") + m_device.errorString());
    m_serial = m_device.serial();

    m_prompt = std::make_unique<RecordingPrompt>();
    m_window = std::make_unique<MainWindow>();
    if (!m_window->isComplete())
        return fail(QStringLiteral("the window has no database"));
    // The window has opened the default database connection. The record inserted here becomes the
    // device the actions use, with its port bound to the emulated device's port.
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("INSERT INTO device (description, daddr, port, isusb, data_root, xbmcpackage, "
                                 "filepath, ostype) VALUES ('Emu', '127.0.0.1', ?, 0, '/sdcard/', 'org.xbmc.kodi', "
                                 "'files/.kodi', '0')"));
    query.addBindValue(QString::number(m_device.port()));
    if (!query.exec())
        return fail(QStringLiteral("cannot add the device record"));
    // The table is reloaded so that the new record appears. The Emu row is then made current and
    // selected, because the actions work on the selected row.
    m_window->loadDeviceTableX(m_window->deviceTable);
    int row = -1;
    // The `row < 0` condition stops the loop at the first matching row.
    for (int i = 0; i < m_window->deviceTable->rowCount() && row < 0; ++i) {
        if (m_window->deviceTable->item(i, 0)->text() == QLatin1String("Emu"))
            row = i;
    }
    if (row < 0)
        return fail(QStringLiteral("the device table has no row for the device"));
    m_window->deviceTable->setCurrentCell(row, 0);
    m_window->deviceTable->selectRow(row);
    m_window->show();

    // The connect result only feeds the failure message; whether adb lists the device in state
    // "device" is what decides.
    const AdbServerEnv::Result connected = m_adb->run({QStringLiteral("connect"), m_serial}, 15000);
    if (!m_adb->waitForState(m_serial, QStringLiteral("device"), 15000))
        return fail(QStringLiteral("adb does not list the device: ") + connected.text().trimmed());

    // The line start the program builds for the selected record.
    QMetaObject::invokeMethod(m_window.get(), "getadb", Qt::DirectConnection, Q_RETURN_ARG(QString, m_prefix));
    if (!m_prefix.contains(m_serial))
        return fail(QStringLiteral("getadb answered: ") + m_prefix);
    return true;
}

bool DeviceBench::makePullTree()
{
    // With 250 files this writes dir00 to dir02 under PullSource. The first write that fails stops
    // the loop.
    for (int i = 0; i < m_options.files; ++i) {
        if (!m_device.writeFile(PullSource + QLatin1Char('/') + pullFilePath(i), pullFileContent(i)))
            return false;
    }
    return true;
}

// The window and the prompt go first. adb disconnects while its server still exists, which happens
// only if the device got a port. The device is stopped next, and the server goes last. The port is
// captured beforehand, because m_adb is null after its reset.
void DeviceBench::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_window.reset();
    m_prompt.reset();
    const int port = m_adb ? m_adb->serverPort() : 0;
    if (m_adb && m_device.port() > 0)
        m_adb->run({QStringLiteral("disconnect"), m_serial}, 10000);
    const qint64 devicePid = m_device.pid();
    m_device.stop();
    m_adb.reset(); // kill-server, under the same variables
    m_supervisor.adbServerEnded();
    if (port > 0) {
        // After kill-server, a refused connection on the captured port shows that the server is
        // gone.
        const bool serverGone = !isListening(port);
        std::printf("Cleanup: device (pid %lld) stopped: %s; adb server on 127.0.0.1:%d ended: %s\n",
                    static_cast<long long>(devicePid), m_device.isRunning() ? "no" : "yes", port,
                    serverGone ? "yes" : "NO");
        std::fflush(stdout);
    }
}

// The program's command line must first split into exactly the argument list used for the direct
// run, so both sides run the same adb command. Five untimed pairs then warm up both paths before
// the timed calls.
bool DeviceBench::commandOverhead()
{
    const QString line = m_prefix + QStringLiteral(" shell echo hi");
    // mid(1) drops the first token, the program itself, which leaves what QProcess gets alongside
    // m_adbPath.
    const QStringList arguments = splitCommandLine(line).mid(1);
    const QStringList expected{QStringLiteral("-s"), m_serial, QStringLiteral("shell"), QStringLiteral("echo"),
                               QStringLiteral("hi")};
    if (arguments != expected)
        return fail(QStringLiteral("the line splits into ") + arguments.join(QLatin1Char('|')));

    for (int i = 0; i < 5; ++i) { // warm-up, untimed
        runAdbCommand(line);
        runDirect(m_adbPath, arguments);
    }
    std::vector<double> program, direct;
    int wrong = 0;
    QElapsedTimer clock;
    for (int i = 0; i < m_options.calls; ++i) {
        // Interleaved, so a drift of the machine hits both alike.
        clock.start();
        const QString answer = runAdbCommand(line);
        program.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        const DirectRun run = runDirect(m_adbPath, arguments);
        direct.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Each pair adds 0, 1 or 2 through bool-to-int conversion: one for a wrong program answer
        // and one for a direct run that timed out or answered anything but "hi\n".
        wrong += (answer != QLatin1String("hi\n")) + (!run.finished || run.output != "hi\n");
    }
    // The samples are in milliseconds, so the means are too. The totals printed below divide the
    // sums by 1000 to give seconds.
    const double programMean = sum(program) / double(program.size());
    const double directMean = sum(direct) / double(direct.size());
    std::printf("2. Per-command overhead, `adb -s %s shell echo hi`, %d calls each (interleaved)\n",
                qPrintable(m_serial), m_options.calls);
    std::printf("   %-30s %9s %11s %11s\n", "", "total", "mean/call", "median");
    std::printf("   %-30s %7.2f s %8.2f ms %8.2f ms\n", "runAdbCommand", sum(program) / 1000, programMean,
                median(program));
    std::printf("   %-30s %7.2f s %8.2f ms %8.2f ms\n", "QProcess, same argument list", sum(direct) / 1000,
                directMean, median(direct));
    // Example: means of 12.5 ms and 10.0 ms print ratio 1.250 and overhead +2.50 ms. ratio() gives
    // 0 when the direct mean is not positive.
    std::printf("   ratio runAdbCommand/direct: %.3f (means), overhead %+.2f ms per call\n",
                ratio(programMean, directMean), programMean - directMean);
    std::printf("   spread per call: runAdbCommand %.2f..%.2f ms, direct %.2f..%.2f ms\n", smallest(program),
                largest(program), smallest(direct), largest(direct));
    if (wrong)
        std::printf("   NOTE: %d answers were not \"hi\"\n", wrong);
    std::fflush(stdout);
    // Every summary line starts with a label padded to 26 columns, so the figures line up when
    // m_summary is printed.
    m_summary << QString::asprintf("%-26s", "per-command (echo hi)")
                     + QStringLiteral("runAdbCommand %1 ms   direct %2 ms   ratio %3")
                     .arg(programMean, 0, 'f', 2).arg(directMean, 0, 'f', 2)
                     .arg(ratio(programMean, directMean), 0, 'f', 3);
    // Passes only if every answer on both sides was exactly "hi\n".
    return wrong == 0;
}

// Each way runs once. CPU use is taken from getrusage before and after that run, both for this
// process and for the children already waited for. The adb client's time appears in the children's
// figure only once it has been waited for. The figure always returns true.
bool DeviceBench::waitingCpu()
{
    const QString line = m_prefix + QStringLiteral(" shell sleep 3");
    std::printf("3. CPU time while one adb command waits 3 s (`shell sleep 3`; getrusage)\n");
    std::printf("   %-16s %8s %18s %12s %16s\n", "", "wall", "CPU this process", "(user/sys)", "CPU adb client");
    struct Way {
        const char* name;
        std::function<QString()> call;
    };
    const Way ways[] = {
        {"runAdbCommand", [&] { return runAdbCommand(line); }},
        {"RunLongProcess", [&] { return runLong(line, QStringLiteral("sleeping")); }},
    };
    for (const Way& way : ways) {
        const CpuTimes selfBefore = cpuTimes(RUSAGE_SELF);
        const CpuTimes childrenBefore = cpuTimes(RUSAGE_CHILDREN);
        QElapsedTimer clock;
        clock.start();
        way.call();
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        // Subtracting the snapshot taken before the call leaves only this call's share of the
        // cumulative counters.
        const CpuTimes self = cpuTimes(RUSAGE_SELF) - selfBefore;
        const CpuTimes children = cpuTimes(RUSAGE_CHILDREN) - childrenBefore;
        std::printf("   %-16s %6.3f s %16.3f s %5.3f/%5.3f %14.3f s\n", way.name, wall, self.total(), self.user,
                    self.system, children.total());
        m_summary << QString::asprintf("%-26s", "CPU while waiting 3 s")
                         + QStringLiteral("%1: %2 s CPU in %3 s wall")
                         .arg(QString::fromLatin1(way.name)).arg(self.total(), 0, 'f', 3).arg(wall, 0, 'f', 3);
    }
    std::printf("   (RunLongProcess also runs `adb devices` for the server label when the job ends)\n");
    std::fflush(stdout);
    return true;
}

// Calls the window's RunLongProcess by name and synchronously, with job as its label, and returns
// the text it produced.
QString DeviceBench::runLong(const QString& line, const QString& job)
{
    QString output;
    QMetaObject::invokeMethod(m_window.get(), "RunLongProcess", Qt::DirectConnection, Q_RETURN_ARG(QString, output),
                              Q_ARG(QString, line), Q_ARG(QString, job));
    return output;
}

int DeviceBench::countFiles(const QString& dir, bool compare, int* mismatches) const
{
    return countFiles(dir, PullSource, compare, mismatches);
}

// Counts regular files, hidden ones included, in every subfolder of dir. With compare set, each
// host file is read and compared with the device file at the same relative path under devicePath,
// and every difference or unreadable copy increments *mismatches. That pointer must therefore be
// non-null whenever compare is true.
int DeviceBench::countFiles(const QString& dir, const QString& devicePath, bool compare, int* mismatches) const
{
    int count = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++count;
        if (compare) {
            QFile copy(path);
            // Expects dir without a trailing slash, because the +1 skips the separator. For
            // example, "/t/copy/dir00/file0000.txt" under "/t/copy" gives "dir00/file0000.txt".
            const QString relative = path.mid(dir.size() + 1);
            if (!copy.open(QIODevice::ReadOnly)
                || copy.readAll() != m_device.readFile(devicePath + QLatin1Char('/') + relative))
                ++*mismatches;
        }
    }
    return count;
}

bool DeviceBench::recursivePull()
{
    // Both paths go through oneToken before entering the program's command line, and an empty
    // result from it ends the figure as a failure.
    const QString source = oneToken(PullSource);
    const QStringList baseArguments{QStringLiteral("-s"), m_serial, QStringLiteral("pull"), PullSource};
    std::vector<double> program, direct;
    QStringList problems;
    QString programAnswer, directAnswer;
    // The folder count rounds up, so 250 files give (250 + 99) / 100 = 3 folders.
    std::printf("4. Recursive pull of %d small files (%d folders), %d rounds each after a warm-up "
                "(alternating; medians)\n",
                m_options.files, (m_options.files + FilesPerFolder - 1) / FilesPerFolder, m_options.pullRounds);
    std::fflush(stdout);
    // One untimed pull first, so that neither side pays for a cold start.
    const QString warmCopy = m_dir->filePath(QStringLiteral("pull-warm-up"));
    // The warm-up pull has a five-minute timeout, and its result is not checked.
    runDirect(m_adbPath, QStringList(baseArguments) << warmCopy, 300000);
    QDir(warmCopy).removeRecursively();
    for (int round = 0; round < m_options.pullRounds; ++round) {
        // Fresh destinations that do not exist yet: adb then makes them the
        // copy of the folder itself.
        const QString programCopy = m_dir->filePath(QStringLiteral("pull-program-%1").arg(round));
        const QString directCopy = m_dir->filePath(QStringLiteral("pull-direct-%1").arg(round));
        const QString target = oneToken(programCopy);
        if (source.isEmpty() || target.isEmpty())
            return fail(QStringLiteral("empty pull path"));

        QElapsedTimer clock;
        clock.start();
        programAnswer = runLong(m_prefix + QStringLiteral(" pull ") + source + QLatin1Char(' ') + target,
                                QStringLiteral("pulling"));
        // These samples are in seconds, not the milliseconds of figure 2.
        program.push_back(double(clock.nsecsElapsed()) / 1e9);

        clock.start();
        const DirectRun run = runDirect(m_adbPath, QStringList(baseArguments) << directCopy, 300000);
        direct.push_back(double(clock.nsecsElapsed()) / 1e9);
        directAnswer = QString::fromUtf8(run.output);
        if (!run.finished)
            problems << QStringLiteral("round %1: plain adb pull did not finish").arg(round + 1);

        // The first round's copies are checked byte for byte, the others counted.
        int programWrong = 0, directWrong = 0;
        const int programFiles = countFiles(programCopy, round == 0, &programWrong);
        const int directFiles = countFiles(directCopy, round == 0, &directWrong);
        if (round == 0)
            std::printf("   copies hold: RunLongProcess %d files (%d differ), plain adb pull %d files (%d differ)\n",
                        programFiles, programWrong, directFiles, directWrong);
        // A round is a problem if either copy misses files or holds differing bytes. A plain run
        // that did not finish was already noted above.
        if (programFiles != m_options.files || directFiles != m_options.files || programWrong || directWrong)
            problems << QStringLiteral("round %1: %2 and %3 files, %4 and %5 differ")
                            .arg(round + 1).arg(programFiles).arg(directFiles).arg(programWrong).arg(directWrong);
        // Removing both copies each round keeps only one round's copies on disk at a time.
        QDir(programCopy).removeRecursively();
        QDir(directCopy).removeRecursively();
    }
    // Only the last round's adb output is shown, reduced to its final line.
    std::printf("   %-30s %9.3f s   adb: %s\n", "RunLongProcess", median(program), qPrintable(lastLine(programAnswer)));
    std::printf("   %-30s %9.3f s   adb: %s\n", "plain adb pull (QProcess)", median(direct),
                qPrintable(lastLine(directAnswer)));
    std::printf("   ratio RunLongProcess/plain: %.3f (RunLongProcess includes its closing `adb devices`)\n",
                ratio(median(program), median(direct)));
    std::printf("   spread: RunLongProcess %.3f..%.3f s, plain %.3f..%.3f s\n", smallest(program), largest(program),
                smallest(direct), largest(direct));
    for (const QString& problem : qAsConst(problems))
        std::printf("   NOTE: %s\n", qPrintable(problem));
    std::fflush(stdout);
    m_summary << QString::asprintf("%-26s", qPrintable(QStringLiteral("pull of %1 files").arg(m_options.files)))
                     + QStringLiteral("RunLongProcess %1 s   plain %2 s   ratio %3")
                           .arg(median(program), 0, 'f', 3)
                           .arg(median(direct), 0, 'f', 3)
                           .arg(ratio(median(program), median(direct)), 0, 'f', 3);
    return problems.isEmpty();
}

// Names alternate between upper and lower case. The number is i*7919 mod 100000, and since 7919
// shares no factor with 100000, the names stay distinct for up to 100000 entries. Example: i=0
// gives folder "Entry 00000", i=1 gives file "entry 07919", and i=13 gives "entry 02947" (102947
// mod 100000). Each file holds its index in decimal.
bool DeviceBench::makeListingTree()
{
    // A tenth folders, the rest files; names of both cases, so that the sort
    // has work to do.
    for (int i = 0; i < m_options.listEntries; ++i) {
        const QString name = QStringLiteral("%1ntry %2").arg(i % 2 ? QLatin1Char('e') : QLatin1Char('E')).arg((i * 7919) % 100000, 5, 10, QLatin1Char('0'));
        const bool ok = i % 10 == 0 ? m_device.makeDir(ListedFolder + name)
                                    : m_device.writeFile(ListedFolder + name, QByteArray::number(i));
        if (!ok)
            return false;
    }
    return true;
}

bool DeviceBench::folderListing()
{
    // The device runs on this host, so the busybox of the device work folder
    // is the host's.
    QFile busybox(QStringLiteral("/bin/busybox"));
    // The busybox is copied into the device's work folder and then made executable for its owner,
    // so the finds can run it.
    if (!busybox.open(QIODevice::ReadOnly)
        || !m_device.writeFile(QStringLiteral("/data/local/tmp/morvane/busybox"), busybox.readAll()))
        return fail(QStringLiteral("figure 5 needs /bin/busybox (busybox-static)"));
    QFile::setPermissions(m_device.hostPath(QStringLiteral("/data/local/tmp/morvane/busybox")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!makeListingTree())
        return fail(QStringLiteral("cannot write the listed folder into the device root"));

    // The device is built from the Emu record, with the same adb path that runDirect uses.
    const TargetDevice device = targetDevice(m_window->queryDeviceRecord(QStringLiteral("Emu")), m_adbPath);
    usbfileDialog dialog(false, 12, m_window.get());
    dialog.setDevice(device);
    dialog.show();
    // The pane is found by object name; after each listing, its item count is read.
    auto* pane = dialog.findChild<CustomListWidget*>(QStringLiteral("usblistWidget1"));
    QList<QStringList> findArguments;
    // Each of the three finds, for folders, links and files one level deep, is built as an adb
    // line and then split into arguments without the program token, ready for runDirect.
    for (const FixedText tests : {FixedText("-type d -maxdepth 1"), FixedText("-type l -maxdepth 1"),
                                  FixedText("-type f -maxdepth 1")}) {
        const AdbLine find = AdbLine(busyboxFind(device, ListedFolder)).arg(tests).arg(printedPathsEnd());
        findArguments << splitCommandLine(find.text()).mid(1);
    }

    std::printf("5. Listing a folder of %d entries into a pane (%d rounds each, alternating; medians)\n",
                m_options.listEntries, m_options.listRounds);
    std::fflush(stdout);
    dialog.setPath1(ListedFolder); // warm-up, untimed
    std::vector<double> program, direct;
    int listed = 0;
    int found = 0;
    for (int round = 0; round < m_options.listRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        dialog.setPath1(ListedFolder);
        // Until the pane has laid out and painted its items.
        QCoreApplication::processEvents();
        pane->viewport()->repaint();
        program.push_back(double(clock.nsecsElapsed()) / 1e6);
        // One item of the pane is not counted as an entry.
        listed = pane->count() - 1;

        clock.start();
        // found is reset each round, so the check below uses only the last round's total.
        found = 0;
        for (const QStringList& arguments : qAsConst(findArguments))
            found += printedPaths(runDirect(m_adbPath, arguments).output).size();
        direct.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    // Each find prints the folder itself too.
    const int plainEntries = found - 1;
    std::printf("   %-34s %9.1f ms   %d entries\n", "setPath1 until the pane is painted", median(program), listed);
    std::printf("   %-34s %9.1f ms   %d lines\n", "three plain busybox finds (QProcess)", median(direct), found);
    std::printf("   ratio listing/plain: %.3f (the target is 1.5 or less)\n", ratio(median(program), median(direct)));
    std::printf("   spread: listing %.1f..%.1f ms, plain %.1f..%.1f ms\n", smallest(program), largest(program),
                smallest(direct), largest(direct));
    std::fflush(stdout);
    m_summary << QString::asprintf("%-26s", qPrintable(QStringLiteral("listing of %1 entries").arg(m_options.listEntries)))
                     + QStringLiteral("pane %1 ms   plain finds %2 ms   ratio %3")
                           .arg(median(program), 0, 'f', 1)
                           .arg(median(direct), 0, 'f', 1)
                           .arg(ratio(median(program), median(direct)), 0, 'f', 3);
    // The check comes after the printing, so the figures are shown even when the counts differ.
    if (listed != m_options.listEntries || plainEntries != m_options.listEntries)
        return fail(QStringLiteral("the pane lists %1 entries and the finds %2").arg(listed).arg(plainEntries));
    return true;
}

// The log is written into the device root at the size set by logMegabytes, and busybox is seeded
// first. Round 0 is a warm-up whose samples are cleared; problems found in it still count. Each
// round measures, in order: showLog, showing and scrolling to the end, closing, and then a plain
// `tail -c` of the bytes the viewer shows.
bool DeviceBench::kodiLogViewer()
{
    const QString folder = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/temp/");
    const QString path = folder + QStringLiteral("kodi.log");
    // The qint64 cast makes the multiplication 64-bit, so large megabyte counts cannot overflow
    // int.
    if (!writeKodiLog(m_device.hostPath(path), qint64(m_options.logMegabytes) * 1024 * 1024))
        return fail(QStringLiteral("cannot write kodi.log into the device root"));
    if (!m_device.seedBusybox())
        return fail(QStringLiteral("cannot put busybox into the device's work folder"));
    const qint64 logBytes = QFileInfo(m_device.hostPath(path)).size();
    const QStringList tailArguments{QStringLiteral("-s"), m_serial, QStringLiteral("shell"), QStringLiteral("tail"),
                                    QStringLiteral("-c"), QString::number(kodiLogShownBytes), path};
    std::printf("7. Kodi log viewer on a %.1f MB kodi.log (its last %lld MB shown in klogDialog) against plain\n"
                "   `adb shell tail -c %lld` of the same file (QProcess), %d rounds each after a warm-up "
                "(alternating; medians)\n",
                double(logBytes) / 1048576, kodiLogShownBytes / 1048576, kodiLogShownBytes, m_options.logRounds);
    std::fflush(stdout);

    std::vector<double> viewer, plain, ends;
    PhaseStalls stalls{"while loading", "on view until at the end", "closing"};
    QStringList problems;
    QString notice;
    // The `<=` gives logRounds + 1 rounds, the first of them the warm-up.
    for (int round = 0; round <= m_options.logRounds; ++round) {
        QElapsedTimer clock;
        auto dialog = std::make_unique<klogDialog>();
        double loadStall = 0;
        {
            // Each StallMeter lives in its own block, so the longest stall it reports covers that
            // one phase only.
            const StallMeter meter;
            clock.start();
            dialog->showLog(m_prefix, folder);
            viewer.push_back(double(clock.nsecsElapsed()) / 1e6);
            loadStall = meter.longestMs();
        }
        // On view and scrolled to the end, as the End key does, until the
        // end of the text is on view (at most a minute).
        double viewStall = 0;
        auto* view = dialog->findChild<QPlainTextEdit*>(QStringLiteral("klogBrowser"));
        QScrollBar* bar = view->verticalScrollBar();
        // True once the cursor rectangle at the very end of the document lies inside the viewport.
        const auto endOnView = [view] {
            QTextCursor end(view->document());
            end.movePosition(QTextCursor::End);
            return view->viewport()->rect().contains(view->cursorRect(end));
        };
        {
            const StallMeter meter;
            dialog->show();
            QCoreApplication::processEvents();
            QElapsedTimer onView;
            onView.start();
            // The maximum is read again on every pass, so the bar is pushed again whenever it has
            // grown since the last pass. Each pass processes events for at most 50 ms, and the
            // whole wait is capped at one minute.
            while (!endOnView() && onView.elapsed() < 60000) {
                if (bar->value() != bar->maximum())
                    bar->triggerAction(QAbstractSlider::SliderToMaximum);
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            ends.push_back(double(onView.nsecsElapsed()) / 1e6);
            viewStall = meter.longestMs();
        }
        if (!endOnView())
            problems << QStringLiteral("round %1: the end of the log was not on view within a minute").arg(round);
        notice = dialog->shownText().section(QLatin1Char('\n'), 0, 0);
        const int shownBytes = dialog->shownText().toUtf8().size();
        // The shown text may hold the shown bytes plus the notice line and its newline, or up to
        // 1000 bytes fewer, and must open with "The first ". Example: with 1000000 shown bytes and
        // a 40-character notice, 999000 to 1000041 bytes pass.
        if (shownBytes > kodiLogShownBytes + notice.size() + 1 || shownBytes < kodiLogShownBytes - 1000
            || !notice.startsWith(QLatin1String("The first ")))
            problems << QStringLiteral("round %1: the viewer shows %2 bytes").arg(round).arg(shownBytes);
        stalls.add(0, loadStall);
        stalls.add(1, viewStall);
        stalls.add(2, closeMeasured(dialog));

        clock.start();
        const DirectRun run = runDirect(m_adbPath, tailArguments);
        plain.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The plain tail must give exactly kodiLogShownBytes bytes.
        if (!run.finished || run.output.size() != kodiLogShownBytes)
            problems << QStringLiteral("round %1: plain tail gave %2 bytes").arg(round).arg(run.output.size());
        // Clearing after round 0 leaves only rounds 1 to logRounds in the medians and stall
        // figures.
        if (round == 0) { // a warm-up for both
            viewer.clear();
            plain.clear();
            stalls.clear();
            ends.clear();
        }
    }

    // The whole action once: busybox check, Kodi's data folder, the find, the viewer.
    const int row = m_window->deviceTable->currentRow();
    // The action reads the selected row's status column, so it is set to Connected as it would be
    // after the Connect button.
    if (row >= 0 && m_window->deviceTable->item(row, 2))
        m_window->deviceTable->item(row, 2)->setText(QStringLiteral("Connected"));
    bool opened = false;
    // The first dialog the action opens is noted and rejected at once, so the action returns
    // without leaving a viewer up.
    m_prompt->queueDialog([&opened](QDialog*) {
        opened = true;
        return int(QDialog::Rejected);
    });
    double action = 0;
    double actionStall = 0;
    {
        const StallMeter meter;
        QElapsedTimer clock;
        clock.start();
        m_window->androidLog();
        action = double(clock.nsecsElapsed()) / 1e6;
        actionStall = meter.longestMs();
    }
    if (!opened)
        problems << QStringLiteral("View Kodi Log did not open the viewer: ")
                        + m_prompt->texts().join(QStringLiteral(" | "));
    // Only kodi.log is removed; the folders stay for the later figures.
    m_device.remove(path); // the other figures' Kodi folder stays as they made it

    std::printf("   first line shown: %s\n", qPrintable(notice));
    std::printf("   %-44s %7.0f ms\n", "klogDialog::showLog, read and shown", median(viewer));
    std::printf("   %-44s %7.0f ms\n", "plain adb shell tail -c (QProcess)", median(plain));
    std::printf("   ratio viewer/plain: %.2f\n", ratio(median(viewer), median(plain)));
    std::printf("   spread: viewer %.0f..%.0f ms, plain %.0f..%.0f ms\n", smallest(viewer), largest(viewer),
                smallest(plain), largest(plain));
    std::printf("   shown and scrolled to the end: its last line on view after %.1f ms (median; worst %.1f ms)\n",
                median(ends), largest(ends));
    stalls.print();
    std::printf("   the whole View Kodi Log action (lookups, find, viewer): %.0f ms, longest stall %.0f ms\n", action,
                actionStall);
    for (const QString& problem : qAsConst(problems))
        std::printf("   NOTE: %s\n", qPrintable(problem));
    std::fflush(stdout);
    // The longest stall of any phase in any counted round.
    const double viewerStall = stalls.longest();
    m_summary << QString::asprintf("%-26s", "Kodi log, 16 of 100 MB")
                     + QStringLiteral("viewer %1 ms   plain tail %2 ms   ratio %3   longest stall %4 ms (action %5 ms)")
                           .arg(median(viewer), 0, 'f', 0)
                           .arg(median(plain), 0, 'f', 0)
                           .arg(ratio(median(viewer), median(plain)), 0, 'f', 2)
                           .arg(viewerStall, 0, 'f', 0)
                           .arg(actionStall, 0, 'f', 0);
    return problems.isEmpty();
}

bool DeviceBench::largeFileEdit()
{
    const QString folder = QStringLiteral("/sdcard/benchedit/");
    const QString path = folder + QStringLiteral("large.xml");
    const int lines = 300000;
    const QByteArray marker = "    <setting id=\"middle\">the line in the middle</setting>";
    const QByteArray bytes = largeTextFile(lines, "\r\n", false, lines / 2, marker);
    const QByteArray edited = QByteArray(bytes).insert(bytes.indexOf(marker), "typed\r\n");
    // Where the marker line starts in the editor, each CR LF one character there.
    const int markerAt = QString::fromUtf8(bytes.left(bytes.indexOf(marker))).remove(QLatin1Char('\r')).size();
    const QString local = m_env.tmp() + QStringLiteral("/benchedit");
    QDir().mkpath(local);
    const QString plainCopy = local + QStringLiteral("/plain.xml");
    std::printf("8. Edit text of a %.1f MB file of %d lines (CR LF, no last line end) in the editor (DeviceFileEdit):\n"
                "   opened, shown, scrolled to its end, a line typed in the middle, saved; against plain `adb pull` of\n"
                "   the file and two plain `adb push`es of it (the edit pushes the backup and the text), %d rounds\n"
                "   each after a warm-up (alternating; medians)\n",
                double(bytes.size()) / 1048576, lines, m_options.editRounds);
    std::fflush(stdout);

    const int row = m_window->deviceTable->currentRow();
    if (row >= 0 && m_window->deviceTable->item(row, 2))
        m_window->deviceTable->item(row, 2)->setText(QStringLiteral("Connected"));
    TargetDevice device;
    // selectDevice fills `device` from the selected row; without a selection the figure fails.
    if (!m_window->selectDevice(&device))
        return fail(QStringLiteral("no device selected"));

    std::vector<double> opening, saving, pulls, pushes;
    PhaseStalls stalls{"opening", "shown, scrolled to the end and typed into", "saving"};
    QStringList problems;
    for (int round = 0; round <= m_options.editRounds; ++round) {
        // Removing and rewriting the file each round lets every edit start from the original
        // bytes.
        m_device.remove(folder);
        if (!m_device.writeFile(path, bytes))
            return fail(QStringLiteral("cannot write the file into the device root"));
        m_prompt->clear();
        QElapsedTimer clock;
        auto meter = std::make_unique<StallMeter>();
        double openMs = 0;
        double openStall = 0;
        double editStall = 0;
        bool endOnView = false;
        // Runs when the edit shows its dialog, inside the blocking edit() call. It closes the
        // opening phase, scrolls to the end, types at the marker, and restarts the clock just
        // before Save, so the saving time runs from the click until edit() returns.
        m_prompt->queueDialog([&](QDialog* dialog) {
            openMs = double(clock.nsecsElapsed()) / 1e6;
            openStall = meter->longestMs();
            // Each phase gets a new StallMeter, so opening, editing and saving stalls stay apart.
            meter = std::make_unique<StallMeter>();
            dialog->resize(580, 610);
            dialog->show();
            auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("editorBrowser"));
            QCoreApplication::processEvents();
            QElapsedTimer onView;
            onView.start();
            QTextCursor end(text->document());
            end.movePosition(QTextCursor::End);
            while (!text->viewport()->rect().contains(text->cursorRect(end)) && onView.elapsed() < 60000) {
                text->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            endOnView = text->viewport()->rect().contains(text->cursorRect(end));
            QTextCursor cursor(text->document());
            cursor.setPosition(markerAt);
            text->setTextCursor(cursor);
            for (const char key : QByteArray("typed")) {
                // Lowercase letters map onto Qt's consecutive letter keys, so 'y' becomes Key_A +
                // 24, which is Key_Y.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (key - 'a'), Qt::NoModifier, QString(QLatin1Char(key)));
                QCoreApplication::sendEvent(text, &press);
                QCoreApplication::processEvents();
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(text, &enter);
            QCoreApplication::processEvents();
            editStall = meter->longestMs();
            meter = std::make_unique<StallMeter>();
            clock.start();
            dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
            return dialog->result();
        });
        // A Yes is queued for the question box the edit may ask during saving.
        m_prompt->queueButton(Prompt::Yes);
        clock.start();
        const DeviceFileEdit::Outcome outcome = DeviceFileEdit(device, m_window.get(), local).edit(path);
        const double saveMs = double(clock.nsecsElapsed()) / 1e6;
        const double saveStall = meter->longestMs();
        meter.reset();
        if (outcome != DeviceFileEdit::Outcome::Saved)
            problems << QStringLiteral("round %1: not saved: %2").arg(round).arg(m_prompt->texts().join(QStringLiteral(" | ")));
        else if (m_device.readFile(path) != edited)
            problems << QStringLiteral("round %1: the saved file is not the file with the typed line").arg(round);
        if (!endOnView)
            problems << QStringLiteral("round %1: the end of the text was not on view within a minute").arg(round);

        clock.start();
        const DirectRun pull = runDirect(m_adbPath, {QStringLiteral("-s"), m_serial, QStringLiteral("pull"), path, plainCopy});
        const double pullMs = double(clock.nsecsElapsed()) / 1e6;
        clock.start();
        bool pushed = true;
        // Two pushes mirror the edit's own pushes of the backup and the text.
        for (const char* name : {"plain.xml.bak", "plain.xml"}) {
            const DirectRun push = runDirect(m_adbPath, {QStringLiteral("-s"), m_serial, QStringLiteral("push"), plainCopy,
                                                         folder + QLatin1String(name)});
            // Both pushes must finish and report one file pushed.
            pushed = pushed && push.finished && push.output.contains("1 file pushed");
        }
        const double pushMs = double(clock.nsecsElapsed()) / 1e6;
        if (!pull.finished || !pull.output.contains("1 file pulled") || !pushed)
            problems << QStringLiteral("round %1: the plain pull or push failed").arg(round);
        QFile::remove(plainCopy);
        if (round == 0) // a warm-up for both
            continue;
        opening.push_back(openMs);
        saving.push_back(saveMs);
        pulls.push_back(pullMs);
        pushes.push_back(pushMs);
        stalls.add(0, openStall);
        stalls.add(1, editStall);
        stalls.add(2, saveStall);
    }
    m_device.remove(folder);

    // The program time is opening plus saving, and the plain time is pull plus pushes, each as a
    // sum of medians.
    const double program = median(opening) + median(saving);
    const double plain = median(pulls) + median(pushes);
    std::printf("   %-52s %7.0f ms\n", "opening: the pull, read into the editor as it comes", median(opening));
    std::printf("   %-52s %7.0f ms\n", "plain adb pull (QProcess)", median(pulls));
    std::printf("   %-52s %7.0f ms\n", "saving: the backup kept, the text written, pushed", median(saving));
    std::printf("   %-52s %7.0f ms\n", "two plain adb pushes (QProcess)", median(pushes));
    std::printf("   ratio opening/pull %.2f, saving/pushes %.2f, edit/plain %.2f\n", ratio(median(opening), median(pulls)),
                ratio(median(saving), median(pushes)), ratio(program, plain));
    std::printf("   spread: opening %.0f..%.0f ms, saving %.0f..%.0f ms, pull %.0f..%.0f ms, pushes %.0f..%.0f ms\n",
                smallest(opening), largest(opening), smallest(saving), largest(saving), smallest(pulls), largest(pulls),
                smallest(pushes), largest(pushes));
    stalls.print();
    for (const QString& problem : qAsConst(problems))
        std::printf("   NOTE: %s\n", qPrintable(problem));
    std::fflush(stdout);
    const double longestStall = stalls.longest();
    m_summary << QString::asprintf("%-26s", "Edit text of 22.8 MB")
                     + QStringLiteral("edit %1 ms   plain pull+pushes %2 ms   ratio %3   longest stall %4 ms")
                           .arg(program, 0, 'f', 0)
                           .arg(plain, 0, 'f', 0)
                           .arg(ratio(program, plain), 0, 'f', 2)
                           .arg(longestStall, 0, 'f', 0);
    // longLineEdit is evaluated first, so it runs even when this figure already found problems.
    return longLineEdit(device) && problems.isEmpty();
}

bool DeviceBench::longLineEdit(const TargetDevice& device)
{
    const QString folder = QStringLiteral("/sdcard/benchedit/");
    const QString path = folder + QStringLiteral("data.json");
    // Exactly 3000000 bytes: the record is repeated until the buffer reaches that size and then
    // cut, leaving no line end.
    QByteArray bytes;
    while (bytes.size() < 3000000)
        bytes += "{\"id\":12345,\"name\":\"a value\",\"list\":[1,2,3]},";
    bytes.truncate(3000000);
    const QString local = m_env.tmp() + QStringLiteral("/benchedit");
    const QString plainCopy = local + QStringLiteral("/plain.json");
    std::printf("   Edit text of a file of one line (%.1f MB, no line end, like minified JSON), until the editor or its box\n"
                "   is up; against plain `adb pull` of the file, %d rounds each after a warm-up (alternating; medians)\n",
                double(bytes.size()) / 1048576, m_options.editRounds);
    std::fflush(stdout);
    if (!m_device.writeFile(path, bytes))
        return fail(QStringLiteral("cannot write the file into the device root"));
    std::vector<double> opening, pulls;
    double longestStall = 0;
    QString shown;
    for (int round = 0; round <= m_options.editRounds; ++round) {
        m_prompt->clear();
        QElapsedTimer clock;
        double openMs = 0;
        auto meter = std::make_unique<StallMeter>();
        // The editor, when it opens, is closed at once; the box is answered by the prompt.
        m_prompt->queueDialog([&](QDialog*) {
            openMs = double(clock.nsecsElapsed()) / 1e6;
            return int(QDialog::Rejected);
        });
        clock.start();
        // The outcome is not checked; only the time until the editor or a box appears counts.
        DeviceFileEdit(device, m_window.get(), local).edit(path);
        if (openMs == 0)
            openMs = double(clock.nsecsElapsed()) / 1e6;
        const double stall = meter->longestMs();
        meter.reset();
        // The texts of the boxes from the last round are printed as `shown`.
        shown = m_prompt->texts().join(QStringLiteral(" | "));
        clock.start();
        const DirectRun pull = runDirect(m_adbPath, {QStringLiteral("-s"), m_serial, QStringLiteral("pull"), path, plainCopy});
        const double pullMs = double(clock.nsecsElapsed()) / 1e6;
        QFile::remove(plainCopy);
        // A failed plain pull ends the figure at once.
        if (!pull.finished || !pull.output.contains("1 file pulled"))
            return fail(QStringLiteral("the plain pull failed"));
        if (round == 0)
            continue;
        opening.push_back(openMs);
        pulls.push_back(pullMs);
        // Keeps the worst stall of the counted rounds.
        longestStall = std::max(longestStall, stall);
    }
    m_device.remove(folder);
    std::printf("   %-52s %7.0f ms\n", "until the editor or its box is up", median(opening));
    std::printf("   %-52s %7.0f ms\n", "plain adb pull (QProcess)", median(pulls));
    std::printf("   ratio %.2f, longest stall %.0f ms; shown: %s\n", ratio(median(opening), median(pulls)), longestStall,
                qPrintable(shown));
    std::fflush(stdout);
    m_summary << QString::asprintf("%-26s", "Edit text, one 3 MB line")
                     + QStringLiteral("until shown %1 ms   plain pull %2 ms   ratio %3   longest stall %4 ms")
                           .arg(median(opening), 0, 'f', 0)
                           .arg(median(pulls), 0, 'f', 0)
                           .arg(ratio(median(opening), median(pulls)), 0, 'f', 2)
                           .arg(longestStall, 0, 'f', 0);
    return true;
}

// The old data folder is removed first. Files are spread round-robin over Kodi's four folders, so
// i=5 goes to KodiData/userdata/addon_data/dir00/file0005.txt.
bool DeviceBench::makeKodiTree(int files)
{
    // Kodi's own folders, each holding part of the files.
    static const char* const folders[] = {"userdata/Database", "userdata/addon_data", "addons", "Thumbnails"};
    m_device.remove(KodiData);
    for (int i = 0; i < files; ++i) {
        const QString path = QStringLiteral("%1/%2/%3").arg(KodiData, QLatin1String(folders[i % 4]), pullFilePath(i));
        if (!m_device.writeFile(path, pullFileContent(i)))
            return false;
    }
    return true;
}

void DeviceBench::answerKodiQuestions(const QString& folder)
{
    // Answers the list dialog by selecting "/sdcard" if it is listed and pressing OK. The chosen
    // folder and a Yes are queued after it.
    m_prompt->queueDialog([](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listDirectories"));
        const QList<QListWidgetItem*> sdcard = list->findItems(QStringLiteral("/sdcard"), Qt::MatchExactly);
        if (!sdcard.isEmpty())
            list->setCurrentItem(sdcard.first());
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return dialog->result();
    });
    m_prompt->queueDirectory(folder);
    m_prompt->queueButton(Prompt::Yes);
}

// The file count comes from the device root on the host. If the tree cannot be written, times
// keeps its defaults and the problem is noted. Both backup and restore use pullRounds rounds, with
// byte comparison in round 0 only.
DeviceBench::KodiTimes DeviceBench::kodiRounds(int files, QStringList* problems)
{
    KodiTimes times;
    if (!makeKodiTree(files)) {
        *problems << QStringLiteral("cannot write the Kodi tree into the device root");
        return times;
    }
    times.files = countFiles(m_device.hostPath(KodiData), false, nullptr);
    // The trailing "/." copies the folder's contents rather than the folder itself, so the plain
    // pull and push match the layout of the backup set.
    const QStringList pullArguments{QStringLiteral("-s"), m_serial, QStringLiteral("pull"),
                                    KodiData + QStringLiteral("/.")};
    const QString set = m_dir->filePath(QStringLiteral("kodi-set"));
    const QStringList pushArguments{QStringLiteral("-s"), m_serial, QStringLiteral("push"), set + QStringLiteral("/."),
                                    KodiData + QLatin1Char('/')};
    // Runs one action of the window and notes the boxes it showed.
    auto act = [&](void (MainWindow::*action)(), const QString& name, const QString& folder) {
        m_prompt->clear();
        answerKodiQuestions(folder);
        (m_window.get()->*action)();
        const QList<RecordingPrompt::Shown> boxes = m_prompt->ofKind(QStringLiteral("critical"));
        for (const RecordingPrompt::Shown& shown : boxes)
            *problems << name + QStringLiteral(": ") + shown.text;
    };
    auto emptyFolder = [](const QString& folder) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    };
    auto timed = [](const std::function<void()>& work) {
        QElapsedTimer clock;
        clock.start();
        work();
        return double(clock.nsecsElapsed()) / 1e9;
    };

    // Untimed: caches warm, and the set that restore uses.
    emptyFolder(set);
    act(&MainWindow::backupButton_clicked, QStringLiteral("backup"), set);
    int wrong = 0;
    if (countFiles(set, KodiData, true, &wrong) != times.files || wrong)
        *problems << QStringLiteral("the backup set holds other files than the device (%1 differ)").arg(wrong);

    std::vector<double> backup, pull, restore, removal, push;
    const QStringList removeArguments{QStringLiteral("-s"), m_serial, QStringLiteral("shell"), QStringLiteral("rm"),
                                      QStringLiteral("-r"), KodiPackage};
    const QString programCopy = m_dir->filePath(QStringLiteral("kodi-program"));
    const QString directCopy = m_dir->filePath(QStringLiteral("kodi-direct"));
    for (int round = 0; round < m_options.pullRounds; ++round) {
        emptyFolder(programCopy);
        // Both destinations are emptied first, so each backup and pull starts into an empty
        // folder.
        backup.push_back(timed([&] { act(&MainWindow::backupButton_clicked, QStringLiteral("backup"), programCopy); }));
        emptyFolder(directCopy);
        pull.push_back(timed([&] {
            if (!runDirect(m_adbPath, QStringList(pullArguments) << directCopy + QLatin1Char('/'), 300000).finished)
                *problems << QStringLiteral("plain adb pull did not finish");
        }));
        int programWrong = 0, directWrong = 0;
        const int programFiles = countFiles(programCopy, KodiData, round == 0, &programWrong);
        const int directFiles = countFiles(directCopy, KodiData, round == 0, &directWrong);
        if (programFiles != times.files || directFiles != times.files || programWrong || directWrong)
            *problems << QStringLiteral("backup round %1: %2 and %3 files, %4 and %5 differ")
                             .arg(round + 1).arg(programFiles).arg(directFiles).arg(programWrong).arg(directWrong);

        restore.push_back(timed([&] { act(&MainWindow::restoreButton_clicked, QStringLiteral("restore"), set); }));
        // Counted right after the restore, before the plain removal and push overwrite the device
        // data.
        const int restored = countFiles(m_device.hostPath(KodiData), false, nullptr);
        // The same starting point as the restore's push: an empty data
        // folder, the old one removed as the restore does it.
        removal.push_back(timed([&] { runDirect(m_adbPath, removeArguments, 300000); }));
        // After `rm -r` of the whole package, the data folder is recreated empty so that the plain
        // push has a target.
        m_device.makeDir(KodiData);
        push.push_back(timed([&] {
            if (!runDirect(m_adbPath, pushArguments, 300000).finished)
                *problems << QStringLiteral("plain adb push did not finish");
        }));
        const int pushed = countFiles(m_device.hostPath(KodiData), false, nullptr);
        if (restored != times.files || pushed != times.files)
            *problems << QStringLiteral("restore round %1: %2 and %3 files on the device")
                             .arg(round + 1).arg(restored).arg(pushed);
    }
    // Medians of the counted rounds; no warm-up round is dropped here.
    times.backup = median(backup);
    times.pull = median(pull);
    times.restore = median(restore);
    times.push = median(push);
    times.removal = median(removal);
    return times;
}

bool DeviceBench::kodiBackupRestore()
{
    // The actions want the selected row shown connected, as after the Connect
    // button, and busybox in its work folder as after their first run.
    QTableWidgetItem* status = m_window->deviceTable->item(m_window->deviceTable->currentRow(), 2);
    if (!status)
        return fail(QStringLiteral("the device table has no status for the device"));
    status->setText(QStringLiteral("Connected"));
    m_device.seedBusybox();

    // Examples: 1000 files give a small run of 10, and 5000 files give 50.
    const int small = std::max(10, m_options.files / 100);
    std::printf("6. Kodi backup and restore of Kodi's data folder, %d rounds each after a warm-up "
                "(alternating; medians), with %d files and with %d\n",
                m_options.pullRounds, m_options.files, small);
    std::fflush(stdout);
    QStringList problems;
    // The full run comes first; makeKodiTree clears the old data before the small run builds its
    // own tree.
    const KodiTimes full = kodiRounds(m_options.files, &problems);
    const KodiTimes few = kodiRounds(small, &problems);

    const struct {
        const char* name;
        const char* plainName;
        double fullProgram, fullPlain, fewProgram, fewPlain;
    } rows[] = {
        {"backup", "adb pull", full.backup, full.pull, few.backup, few.pull},
        {"restore", "adb push", full.restore, full.push, few.restore, few.push},
    };
    std::printf("   %-8s %6s %10s %10s %7s\n", "", "files", "action", "plain", "ratio");
    for (const auto& row : rows) {
        std::printf("   %-8s %6d %8.3f s %8.3f s %7.3f   (plain: %s)\n", row.name, full.files, row.fullProgram,
                    row.fullPlain, ratio(row.fullProgram, row.fullPlain), row.plainName);
        std::printf("   %-8s %6d %8.3f s %8.3f s %7.3f\n", row.name, few.files, row.fewProgram, row.fewPlain,
                    ratio(row.fewProgram, row.fewPlain));
        // What the extra files cost each way: the action's fixed checks fall out.
        const double perFile = ratio(row.fullProgram - row.fewProgram, row.fullPlain - row.fewPlain);
        std::printf("   %-8s the %d extra files: %.3f s through the action, %.3f s plain, ratio %.3f\n", row.name,
                    full.files - few.files, row.fullProgram - row.fewProgram, row.fullPlain - row.fewPlain, perFile);
        m_summary << QString::asprintf("%-26s", qPrintable(QStringLiteral("Kodi %1, %2 files").arg(
                                                   QLatin1String(row.name)).arg(full.files)))
                         + QStringLiteral("action %1 s   %2 %3 s   ratio %4   per extra file %5")
                               .arg(row.fullProgram, 0, 'f', 3)
                               .arg(QLatin1String(row.plainName))
                               .arg(row.fullPlain, 0, 'f', 3)
                               .arg(ratio(row.fullProgram, row.fullPlain), 0, 'f', 3)
                               .arg(perFile, 0, 'f', 3);
    }
    // The plain restore is compared as removal plus push, which matches the restore's own removal
    // of the old data.
    std::printf("   restore  plain `adb shell rm -r` of the old data, then adb push: %.3f s with %d files, %.3f s with "
                "%d;\n            the %d extra files: %.3f s, ratio of the action to it %.3f\n",
                full.removal + full.push, full.files, few.removal + few.push, few.files, full.files - few.files,
                (full.removal + full.push) - (few.removal + few.push),
                ratio(full.restore - few.restore, (full.removal + full.push) - (few.removal + few.push)));
    std::printf("   (besides the copy, the actions check the package, busybox, the volumes, scoped storage and\n"
                "    the data folder, and restore removes the old data and rewrites the relocation file: a fixed\n"
                "    number of adb calls, none per file)\n");
    for (const QString& problem : qAsConst(problems))
        std::printf("   NOTE: %s\n", qPrintable(problem));
    std::fflush(stdout);
    return problems.isEmpty();
}
