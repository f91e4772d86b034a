// morvane_bench: start-up, per-command overhead, CPU while waiting, a
// recursive pull, a folder listing in the file manager, Kodi backup and
// restore, the Kodi log viewer, the editor on a large file and the
// program-log viewer, each measured side by side with a plain counterpart
// in one run. Run by hand (bench/run.sh); nothing here is asserted.
#include "benchclock.h"
#include "devicebench.h"
#include "programlogbench.h"
#include "startupbench.h"
#include "startupprobe.h"
#include "supervisor.h"

#include "testenv.h"

#include "core/runners.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Settings for one run, filled from the command line by parseOptions; the defaults match the ones
// printed by usage.
struct Options {
    int rounds = 11;
    int timeLimit = 600;
    // Figure numbers to measure. "--only" empties this set before filling it, so "--only 2,5"
    // measures just 2 and 5, and a number given twice counts once.
    QSet<int> figures{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Counts for figures 2 to 8, passed whole to DeviceBench. logRounds is also used for figure 9,
    // and logMegabytes has no option, so it keeps its default.
    DeviceBench::Options device;
};

void usage()
{
    std::printf("usage: morvane_bench [--rounds N] [--calls N] [--files N] [--pull-rounds N]\n"
                "                     [--entries N] [--list-rounds N] [--log-rounds N]\n"
                "                     [--edit-rounds N] [--only 1,2,3,4,5,6,7,8,9] [--time-limit SECONDS]\n"
                "  --rounds       start-up rounds of each window (default 11)\n"
                "  --calls        adb calls of each kind for the per-command figure (default 200)\n"
                "  --files        files in the pulled tree and in Kodi's data folder (default 2000)\n"
                "  --pull-rounds  pulls, backups and restores of each kind (default 5)\n"
                "  --entries      entries of the listed folder (default 10000)\n"
                "  --list-rounds  listings of each kind (default 5)\n"
                "  --log-rounds   openings of the 100 MB Kodi log and plain tails, and of the\n"
                "                 50 MB program log and plain reads (default 5)\n"
                "  --edit-rounds  edits of the 20 MB text file and plain transfers (default 3)\n"
                "  --only         which figures to measure (default all)\n"
                "  --time-limit   the whole run is ended after this (default 600)\n");
}

// Reads argv in name and value pairs, because every option except -h/--help takes a value. Returns
// false on help, an unknown name, a name with no value after it, a value that is not a number, or
// any count that is zero or negative.
bool parseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (!std::strcmp(name, "-h") || !std::strcmp(name, "--help"))
            return false;
        // A name in the last slot has no value to read, so the whole line is rejected rather than
        // the name being ignored.
        if (i + 1 >= argc)
            return false;
        // Takes the value and advances i past it, so the loop's ++i moves on to the next name.
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (!std::strcmp(name, "--rounds"))
            options->rounds = value.toInt(&ok);
        else if (!std::strcmp(name, "--calls"))
            options->device.calls = value.toInt(&ok);
        else if (!std::strcmp(name, "--files"))
            options->device.files = value.toInt(&ok);
        else if (!std::strcmp(name, "--pull-rounds"))
            options->device.pullRounds = value.toInt(&ok);
        else if (!std::strcmp(name, "--entries"))
            options->device.listEntries = value.toInt(&ok);
        else if (!std::strcmp(name, "--list-rounds"))
            options->device.listRounds = value.toInt(&ok);
        else if (!std::strcmp(name, "--log-rounds"))
            options->device.logRounds = value.toInt(&ok);
        else if (!std::strcmp(name, "--edit-rounds"))
            options->device.editRounds = value.toInt(&ok);
        else if (!std::strcmp(name, "--time-limit"))
            options->timeLimit = value.toInt(&ok);
        else if (!std::strcmp(name, "--only")) {
            options->figures.clear();
            // "2,5" gives 2 and 5. An empty piece, as in "2," or an empty value, fails toInt and
            // rejects the line, and so does any number outside 1 to 9.
            for (const QString& figure : value.split(QLatin1Char(','))) {
                const int number = figure.toInt(&ok);
                if (!ok || number < 1 || number > 9)
                    return false;
                options->figures.insert(number);
            }
        } else
            return false;
        // Catches a bad number from any of the single-value options above. After the --only
        // branch, ok is always true here, because that branch has already returned on failure.
        if (!ok)
            return false;
    }
    // Checked after all arguments are read, so a count set to 0, such as "--rounds 0", fails even
    // if it came earlier than a valid option.
    return options->rounds > 0 && options->device.calls > 0 && options->device.files > 0
        && options->device.pullRounds > 0 && options->device.listEntries > 0 && options->device.listRounds > 0
        && options->device.logRounds > 0 && options->device.editRounds > 0 && options->timeLimit > 0;
}

// The child side of the start-up figure. The expected arguments are "--startup-child <kind>
// [--size WxH]". It returns 2 for a kind it does not know.
int startupChild(qint64 enteredNs, int argc, char** argv)
{
    const QByteArray kind = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    QSize size;
    // "--size 800x600" gives QSize(800, 600). With no size, or a value that does not split into
    // exactly two parts, size stays a default-constructed, invalid QSize.
    if (argc > 4 && !std::strcmp(argv[3], "--size")) {
        const QList<QByteArray> parts = QByteArray(argv[4]).split('x');
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    StartupProbe::Kind probe;
    if (kind == "program")
        probe = StartupProbe::Kind::Program;
    else if (kind == "bare")
        probe = StartupProbe::Kind::Bare;
    else if (kind == "prepare")
        probe = StartupProbe::Kind::Prepare;
    else
        return 2;
    // Passes only argv[0] on, so the probe's application does not see the child arguments.
    int childArgc = 1;
    return StartupProbe::run(probe, enteredNs, size, childArgc, argv);
}

// Returns the first line of "adb version", trimmed. The wait is capped at 10 seconds, and the
// result is empty if adb did not start or wrote nothing.
QString adbVersion(const QString& adb)
{
    QProcess process;
    process.start(adb, {QStringLiteral("version")});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

int main(int argc, char** argv)
{
    // Read before anything else, so the child's measurement starts as close to entry into main as
    // possible.
    const qint64 enteredNs = BenchClock::monotonicNs();
    if (argc > 1 && !std::strcmp(argv[1], "--startup-child"))
        return startupChild(enteredNs, argc, argv);

    Options options;
    if (!parseOptions(argc, argv, &options)) {
        usage();
        // Exits with 0 only when -h or --help is the first argument. Any other rejected command
        // line, including one with help later on, prints usage and exits with 2.
        const bool help = argc > 1 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help"));
        return help ? 0 : 2;
    }
    // Started right after parsing, so the time limit covers environment setup and every figure.
    Supervisor supervisor = Supervisor::start(options.timeLimit);
    QCoreApplication::setApplicationName(QStringLiteral("morvane_bench"));

    // Own HOME, TMPDIR, XDG_CONFIG_HOME and adb port; web addresses point at
    // nothing on loopback, and the version check is off. Made before the
    // application, so that Qt too keeps to the temporary folders.
    TestEnv env;
    env.writeSettings({{QStringLiteral("checkversion"), false}});
    const QString runtimeDir = env.tmp() + QStringLiteral("/runtime");
    QDir().mkpath(runtimeDir);
    // Owner-only access (0700) on the runtime folder, the mode Qt expects of XDG_RUNTIME_DIR.
    QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.setVariable("XDG_RUNTIME_DIR", runtimeDir.toUtf8());
    // Gives the supervisor the folder that holds the temporary home.
    supervisor.temporaryFolder(QFileInfo(env.home()).path());
    // Set before QApplication is built, so the offscreen platform is the one Qt loads.
    env.setVariable("QT_QPA_PLATFORM", "offscreen");
    // Only the program name reaches QApplication, so Qt does not act on the bench's own options.
    int appArgc = 1;
    QApplication app(appArgc, argv);

    std::printf("morvane_bench: Qt %s, offscreen, %d CPUs, %s\n  adb %s\n  temporary home %s\n\n", qVersion(),
                QThread::idealThreadCount(), qPrintable(adbVersion(adbExecutablePath())),
                qPrintable(adbExecutablePath()), qPrintable(env.home()));
    std::fflush(stdout);

    QStringList summary;
    bool ok = true;
    if (options.figures.contains(1)) {
        StartupBench startup(options.rounds);
        if (startup.run()) {
            startup.print();
            summary << startup.summary();
        } else {
            std::printf("1. Start-up: FAILED: %s\n", qPrintable(startup.errorString()));
            ok = false;
        }
        std::printf("\n");
    }

    // One DeviceBench serves every selected figure from 2 to 8, so the device, adb server and
    // window are set up once, not once per figure.
    if (options.figures.contains(2) || options.figures.contains(3) || options.figures.contains(4)
        || options.figures.contains(5) || options.figures.contains(6) || options.figures.contains(7)
        || options.figures.contains(8)) {
        DeviceBench device(env, supervisor, options.device);
        if (!device.open()) {
            std::printf("Device bed: FAILED: %s\n", qPrintable(device.errorString()));
            ok = false;
        } else {
            using Figure = bool (DeviceBench::*)();
            // Runs in this fixed order whatever order --only gave.
            const std::pair<int, Figure> figures[] = {
                {2, &DeviceBench::commandOverhead},
                {3, &DeviceBench::waitingCpu},
                {4, &DeviceBench::recursivePull},
                {5, &DeviceBench::folderListing},
                {6, &DeviceBench::kodiBackupRestore},
                {7, &DeviceBench::kodiLogViewer},
                {8, &DeviceBench::largeFileEdit},
            };
            for (const auto& figure : figures) {
                if (!options.figures.contains(figure.first))
                    continue;
                // A failed figure marks the run as failed, but the loop goes on to the next figure
                // on the same bench.
                if (!(device.*figure.second)()) {
                    ok = false;
                    if (!device.errorString().isEmpty())
                        std::printf("   FAILED: %s\n", qPrintable(device.errorString()));
                }
                std::printf("\n");
            }
        }
        // Called whether or not open succeeded, and before the summary is read, so a partly opened
        // bench is still torn down.
        device.close();
        summary << device.summary();
    }

    if (options.figures.contains(9)) {
        // Reuses logRounds as its number of rounds.
        ProgramLogBench programLog(env, options.device.logRounds);
        if (!programLog.run()) {
            std::printf("   FAILED: %s\n", qPrintable(programLog.errorString()));
            ok = false;
        }
        summary << programLog.summary();
        std::printf("\n");
    }

    std::printf("\nSummary\n");
    for (const QString& line : qAsConst(summary))
        std::printf("  %s\n", qPrintable(line));
    std::fflush(stdout);
    // Exit codes: 0 when every selected figure succeeded, 1 when any failed; 2 for bad options is
    // returned earlier.
    return ok ? 0 : 1;
}
