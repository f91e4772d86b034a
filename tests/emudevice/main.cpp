// The emulated Android device: the device side of the adb transport on
// 127.0.0.1, serving shell v1, sync v1 and reboot from an Android-like root
// folder. Started by the test fixture (EmulatedDevice) or by hand:
//
//   emudevice --root DIR [--port N] [--state device|recovery|unauthorized|offline]
//             [--record FILE] [--lifetime SECONDS] [--reboot-downtime MS]
//             [--die-with-parent]
//
// The first line on standard output is "PORT <port>". The device stops by
// itself after its lifetime, or on SIGTERM/SIGINT.

#include "devicerecord.h"
#include "deviceserver.h"
#include "rootjail.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    if (::write(signalPipe[0], &byte, 1) < 0) {
        // Nothing more can be done in a signal handler.
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The service children run this same program; they must enter the root
    // while still single-threaded, before any Qt object exists.
    if (argc >= 2 && std::strcmp(argv[1], "--in-root") == 0)
        return RootJail::main(argc, argv);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Emulated Android device for adb on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Device root folder."),
                                        QStringLiteral("dir"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
                                         QStringLiteral("device, recovery, unauthorized or offline."),
                                         QStringLiteral("state"), QStringLiteral("device"));
    const QCommandLineOption recordOption(QStringLiteral("record"), QStringLiteral("JSON-lines record file."),
                                          QStringLiteral("file"));
    const QCommandLineOption lifetimeOption(QStringLiteral("lifetime"), QStringLiteral("Seconds until it stops."),
                                            QStringLiteral("seconds"), QStringLiteral("600"));
    const QCommandLineOption downtimeOption(QStringLiteral("reboot-downtime"),
                                            QStringLiteral("Milliseconds a reboot refuses connections."),
                                            QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption orphanOption(QStringLiteral("die-with-parent"),
                                          QStringLiteral("Stop when the starting process ends."));
    parser.addOptions({portOption, rootOption, stateOption, recordOption, lifetimeOption, downtimeOption,
                       orphanOption});
    parser.process(app);

    const QString root = QFileInfo(parser.value(rootOption)).absoluteFilePath();
    if (parser.value(rootOption).isEmpty() || !QFileInfo(root + QStringLiteral("/system/bin/sh")).exists()) {
        std::fprintf(stderr, "emudevice: --root must name a device root with /system/bin/sh\n");
        return 2;
    }
    const QString state = parser.value(stateOption);
    if (!QStringList{"device", "recovery", "unauthorized", "offline"}.contains(state)) {
        std::fprintf(stderr, "emudevice: unknown state %s\n", qPrintable(state));
        return 2;
    }
    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    // Ports up to 15000 hold adb's own server (5037) and its emulator scan
    // (5555-5585); 0 lets the device pick one above that range.
    if (!ok || (port != 0 && (port <= 15000 || port > 65535))) {
        std::fprintf(stderr, "emudevice: --port must be 0 or 15001-65535\n");
        return 2;
    }
    const int lifetime = qBound(1, parser.value(lifetimeOption).toInt(), 24 * 3600);
    const int downtime = qBound(0, parser.value(downtimeOption).toInt(), 600000);

    DeviceRecord record;
    if (!record.open(parser.value(recordOption))) {
        std::fprintf(stderr, "emudevice: cannot open the record file\n");
        return 2;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier signalNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // A test that crashes leaves no device behind: the signal ends it like
    // "stop()" would.
    if (parser.isSet(orphanOption)) {
        const pid_t parent = ::getppid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            return 1;
    }

    DeviceServer server(root, state, downtime, &record);
    if (!server.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "emudevice: cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("PORT %u\n", server.port());
    std::fflush(stdout);

    QTimer::singleShot(lifetime * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
