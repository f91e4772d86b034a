// The emulated Android device: the device side of the adb transport on
// 127.0.0.1, serving the shell (protocol v2 or v1), exec, sync v1, reboot and
// tcpip from an Android-like root folder. Started by the test fixture
// (EmulatedDevice) or by hand:
//
//   emudevice --root DIR [--port N] [--state device|recovery|unauthorized|offline]
//             [--shell v2|v1] [--v1-terminal] [--record FILE] [--lifetime SECONDS]
//             [--reboot-downtime MS] [--wireless-address 127.X.Y.Z]
//             [--volume-read-only PATH]... [--volume-free PATH=BYTES]...
//             [--stop-during-push BYTES] [--stop-during-pull BYTES]
//             [--stop-during-command TEXT=MS] [--die-with-parent]
//
// The first line on standard output is "PORT <port>". The device stops by
// itself after its lifetime, or on SIGTERM/SIGINT.

#include "devicemounts.h"
#include "devicerecord.h"
#include "deviceserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Two connected socket ends made at 206: the signal handler writes to the first and a
// QSocketNotifier watches the second, so a signal becomes a quit on the event loop. The values
// stay -1 until then, and the handler is installed only after the sockets exist.
int signalPipe[2] = {-1, -1};

// Does nothing but write(), which is allowed inside a signal handler; the quit itself then happens
// on the event loop.
void onSignal(int)
{
    // The value of the byte does not matter; the second end only needs to become readable.
    const char byte = 1;
    if (::write(signalPipe[0], &byte, 1) < 0) {
        // Nothing more can be done in a signal handler.
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Built by hand from argv, because QCoreApplication::arguments() needs an application object,
    // which is made only at 199.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Emulated Android device for adb on 127.0.0.1"));
    // Default 0: the server picks a free port, which the first line of output then reports.
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Device root folder."),
                                        QStringLiteral("dir"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
                                         QStringLiteral("device, recovery, unauthorized or offline."),
                                         QStringLiteral("state"), QStringLiteral("device"));
    const QCommandLineOption shellOption(QStringLiteral("shell"),
                                         QStringLiteral("v2 (the shell protocol, the default) or v1."),
                                         QStringLiteral("version"), QStringLiteral("v2"));
    const QCommandLineOption terminalOption(QStringLiteral("v1-terminal"),
                                            QStringLiteral("With v1: commands run in a terminal, as before Android 7."));
    const QCommandLineOption recordOption(QStringLiteral("record"), QStringLiteral("JSON-lines record file."),
                                          QStringLiteral("file"));
    const QCommandLineOption lifetimeOption(QStringLiteral("lifetime"), QStringLiteral("Seconds until it stops."),
                                            QStringLiteral("seconds"), QStringLiteral("600"));
    const QCommandLineOption downtimeOption(QStringLiteral("reboot-downtime"),
                                            QStringLiteral("Milliseconds a reboot refuses connections."),
                                            QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption wirelessOption(QStringLiteral("wireless-address"),
                                            QStringLiteral("The device's address (in 127.0.0.0/8)."),
                                            QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption readOnlyOption(QStringLiteral("volume-read-only"),
                                            QStringLiteral("A volume that refuses writes."), QStringLiteral("path"));
    const QCommandLineOption freeOption(QStringLiteral("volume-free"),
                                        QStringLiteral("A volume with only so many bytes free."),
                                        QStringLiteral("path=bytes"));
    const QCommandLineOption stopOption(QStringLiteral("stop-during-push"),
                                        QStringLiteral("Stop once a push has written so many bytes."),
                                        QStringLiteral("bytes"));
    const QCommandLineOption pullStopOption(QStringLiteral("stop-during-pull"),
                                            QStringLiteral("Stop once a pull has sent so many bytes."),
                                            QStringLiteral("bytes"));
    const QCommandLineOption commandStopOption(QStringLiteral("stop-during-command"),
                                               QStringLiteral("Stop once a shell command holding TEXT has run MS."),
                                               QStringLiteral("text=ms"));
    const QCommandLineOption orphanOption(QStringLiteral("die-with-parent"),
                                          QStringLiteral("Stop when the starting process ends."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("This help."));
    parser.addOptions({portOption, rootOption, stateOption, shellOption, terminalOption, recordOption, lifetimeOption,
                       downtimeOption, wirelessOption, readOnlyOption, freeOption, stopOption, pullStopOption,
                       commandStopOption, orphanOption,
                       helpOption});
    // Parsed before the application object exists: the namespaces below
    // need a process with a single thread.
    if (!parser.parse(arguments)) {
        // Bad arguments end with status 2; failures to set up files, mounts, sockets or the
        // listener end with 1.
        std::fprintf(stderr, "emudevice: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(helpOption)) {
        // The help path returns at once, so an application object made here never reaches the
        // setup below.
        QCoreApplication help(argc, argv);
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }

    DeviceOptions options;
    // Made absolute against the current folder. An empty --root would resolve to that folder and
    // could pass the sh check, so the emptiness test below is needed as well.
    options.root = QFileInfo(parser.value(rootOption)).absoluteFilePath();
    if (parser.value(rootOption).isEmpty() || !QFileInfo(options.root + QStringLiteral("/system/bin/sh")).exists()) {
        std::fprintf(stderr, "emudevice: --root must name a device root with /system/bin/sh\n");
        return 2;
    }
    options.state = parser.value(stateOption);
    // The match is exact and case-sensitive: "Device" is refused.
    if (!QStringList{"device", "recovery", "unauthorized", "offline"}.contains(options.state)) {
        std::fprintf(stderr, "emudevice: unknown state %s\n", qPrintable(options.state));
        return 2;
    }
    if (parser.value(shellOption) != QLatin1String("v1") && parser.value(shellOption) != QLatin1String("v2")) {
        std::fprintf(stderr, "emudevice: --shell must be v1 or v2\n");
        return 2;
    }
    // The check above leaves only "v1" or "v2", so anything that is not v2 means v1.
    options.shellV2 = parser.value(shellOption) == QLatin1String("v2");
    options.v1CommandsInTerminal = parser.isSet(terminalOption);
    bool ok = false;
    // A value that is not a number, such as "abc", leaves ok false and is refused below.
    const int port = parser.value(portOption).toInt(&ok);
    // Ports up to 15000 hold adb's own server (5037) and its emulator scan
    // (5555-5585); 0 lets the device pick one above that range.
    if (!ok || (port != 0 && (port <= 15000 || port > 65535))) {
        std::fprintf(stderr, "emudevice: --port must be 0 or 15001-65535\n");
        return 2;
    }
    // Values are clamped, not refused. A value that is not a number becomes 0 and so 1 second, and
    // 100000 becomes 86400. The downtime ends up between 0 and 600000 ms.
    const int lifetime = qBound(1, parser.value(lifetimeOption).toInt(), 24 * 3600);
    options.rebootDowntimeMs = qBound(0, parser.value(downtimeOption).toInt(), 600000);
    // Loopback only: a test's wireless connect never leaves the host.
    const QHostAddress wireless(parser.value(wirelessOption));
    if (wireless.protocol() != QAbstractSocket::IPv4Protocol || !wireless.isLoopback()) {
        std::fprintf(stderr, "emudevice: --wireless-address must lie in 127.0.0.0/8\n");
        return 2;
    }
    // Stored in QHostAddress's own text form, which is also the address written into the route
    // table below.
    options.wirelessAddress = wireless.toString();
    if (parser.isSet(stopOption)) {
        // Checked only when the option is given. Otherwise options keeps whatever default
        // DeviceOptions holds.
        options.stopDuringPushBytes = parser.value(stopOption).toLongLong(&ok);
        if (!ok || options.stopDuringPushBytes < 0) {
            std::fprintf(stderr, "emudevice: --stop-during-push takes a number of bytes\n");
            return 2;
        }
    }
    if (parser.isSet(pullStopOption)) {
        options.stopDuringPullBytes = parser.value(pullStopOption).toLongLong(&ok);
        if (!ok || options.stopDuringPullBytes < 0) {
            std::fprintf(stderr, "emudevice: --stop-during-pull takes a number of bytes\n");
            return 2;
        }
    }
    if (parser.isSet(commandStopOption)) {
        const QString value = parser.value(commandStopOption);
        // The last '=' splits the value, so TEXT may itself hold '='. For example "a=b=200" gives
        // the text "a=b" and 200 ms. eq is -1 when there is no '=' and 0 when the text is empty,
        // and both are refused at 165.
        const int eq = value.lastIndexOf(QLatin1Char('='));
        options.stopDuringCommandMs = value.mid(eq + 1).toInt(&ok);
        options.stopDuringCommand = value.left(eq);
        if (eq <= 0 || !ok || options.stopDuringCommandMs < 0) {
            std::fprintf(stderr, "emudevice: --stop-during-command takes TEXT=MS\n");
            return 2;
        }
    }

    // All read-only volumes come first, with -1 as their byte count, and then the free-space
    // volumes with false and their count, whatever their order on the command line.
    std::vector<DeviceMounts::Volume> volumes;
    for (const QString& path : parser.values(readOnlyOption))
        volumes.push_back({path.toStdString(), true, -1});
    for (const QString& value : parser.values(freeOption)) {
        // The same split as at 162: "/sdcard=1048576" gives the path "/sdcard" and 1048576 bytes
        // free.
        const int eq = value.lastIndexOf(QLatin1Char('='));
        const qint64 bytes = value.mid(eq + 1).toLongLong(&ok);
        if (eq <= 0 || !ok || bytes < 0) {
            std::fprintf(stderr, "emudevice: --volume-free takes PATH=BYTES\n");
            return 2;
        }
        volumes.push_back({value.left(eq).toStdString(), false, bytes});
    }

    // Whatever address the root was built with, "ip route" names this one.
    QFile route(options.root + QStringLiteral("/data/emudevice/route"));
    // Truncate drops whatever an earlier run wrote. The open fails if /data/emudevice is missing
    // from the root, and that ends the program with status 1.
    if (!route.open(QIODevice::WriteOnly | QIODevice::Truncate) || route.write(routeTable(options.wirelessAddress)) < 0) {
        std::fprintf(stderr, "emudevice: cannot write /data/emudevice/route\n");
        return 1;
    }
    route.close();

    // Lives until main returns, so saveVolumes at 234 can still use what setUp prepared.
    DeviceMounts mounts;
    std::string error;
    if (!mounts.setUp(options.root.toStdString(), volumes, error)) {
        std::fprintf(stderr, "emudevice: %s\n", error.c_str());
        return 1;
    }

    QCoreApplication app(argc, argv);
    DeviceRecord record;
    // A failure here ends with status 2, like an argument error.
    if (!record.open(parser.value(recordOption))) {
        std::fprintf(stderr, "emudevice: cannot open the record file\n");
        return 2;
    }

    // SOCK_CLOEXEC closes both ends across exec, so the processes the device starts do not inherit
    // them.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return 1;
    // The notifier watches the second end; any byte written there by onSignal quits the
    // application.
    QSocketNotifier signalNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // Zero-initialised, so the action has no flags and an empty mask. SIGPIPE is ignored, so a
    // write to a closed connection fails with EPIPE instead of ending the process.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // A test that crashes leaves no device behind: the signal ends it like
    // "stop()" would.
    if (parser.isSet(orphanOption)) {
        // The parent is read before the death signal is armed. If it has already ended by then, no
        // signal will ever come, and the changed getppid() at 220 catches that case.
        const pid_t parent = ::getppid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            return 1;
    }

    // record is declared before server, so it outlives the server that holds its address.
    DeviceServer server(options, &record);
    // The port was checked at 133 to be 0 or 15001-65535, so the cast loses nothing. With 0 the
    // listener picks the port.
    if (!server.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "emudevice: cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // Flushed at once: stdout to a pipe is fully buffered, and the starting process waits for this
    // line.
    std::printf("PORT %u\n", server.port());
    std::fflush(stdout);

    // At most 86400 s, so lifetime * 1000 fits in an int.
    QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);
    const int status = app.exec();
    // Runs after the event loop, however it ended, by a signal or by the lifetime timer. The early
    // returns above skip it.
    mounts.saveVolumes();
    return status;
}
