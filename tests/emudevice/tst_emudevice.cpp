// The test bed itself, proven with the real adb client: states, shell_v2 and
// v1 (exit codes, streams, input, terminals), quoting, sync push/pull, the
// legacy install, the file system a device has (read-only root, full and
// read-only volumes, unreadable files), reboot, tcpip, the record, and the
// stub commands of the device root.
//
// Most cases share two running devices (one per shell protocol) and put their
// state back before use; the cases that wait on adb's own timers (offline,
// reboot) start in initTestCase and are judged last.

#include "adbpacket.h"
#include "adbserverenv.h"
#include "emulateddevice.h"
#include "shellpacket.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Protocol = EmulatedDevice::ShellProtocol;

// One word for the device shell, whatever text holds.
QString shellWord(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return data;
}

bool writeHostFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readHostFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Relative path -> content ("/" suffix and no content for folders).
QMap<QString, QByteArray> treeOf(const QString& dir)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(dir.size() + 1);
        if (it.fileInfo().isDir())
            tree.insert(relative + QLatin1Char('/'), QByteArray());
        else
            tree.insert(relative, readHostFile(path));
    }
    return tree;
}

// The processes chrooted into root (the device's services and commands).
QList<qint64> processesIn(const QString& rootPath)
{
    const QString root = QFileInfo(rootPath).canonicalFilePath();
    QList<qint64> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/root").arg(entry)).symLinkTarget() == root)
            pids.append(pid);
    }
    return pids;
}

// A host's side of the adb transport spoken by hand, for what adb only does
// from a real terminal: the window size of a pty shell.
class RawAdbClient
{
public:
    bool open(quint16 port, const QByteArray& service)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_socket.waitForConnected(5000))
            return false;
        send(AdbPacket::Cnxn, AdbPacket::Version, AdbPacket::MaxPayload, "host::\0");
        AdbPacket packet;
        if (!next(packet) || packet.command != AdbPacket::Cnxn)
            return false;
        send(AdbPacket::Open, LocalId, 0, service + '\0');
        if (!next(packet) || packet.command != AdbPacket::Okay)
            return false;
        m_remoteId = packet.arg0;
        return true;
    }

    void write(ShellPacket::Id id, const QByteArray& data)
    {
        send(AdbPacket::Wrte, LocalId, m_remoteId, ShellPacket::encode(id, data));
    }

    // The shell packets until the device closes the stream.
    QList<ShellPacket> readToEnd()
    {
        QByteArray stream;
        AdbPacket packet;
        while (next(packet) && packet.command != AdbPacket::Clse) {
            if (packet.command == AdbPacket::Wrte) {
                stream += packet.payload;
                send(AdbPacket::Okay, LocalId, m_remoteId, QByteArray());
            }
        }
        QList<ShellPacket> packets;
        ShellPacket shell;
        while (ShellPacket::take(stream, shell))
            packets.append(shell);
        return packets;
    }

private:
    static constexpr quint32 LocalId = 7;

    void send(quint32 command, quint32 arg0, quint32 arg1, const QByteArray& payload)
    {
        AdbPacket packet;
        packet.command = command;
        packet.arg0 = arg0;
        packet.arg1 = arg1;
        packet.payload = payload;
        m_socket.write(packet.encode());
        m_socket.flush();
    }

    bool next(AdbPacket& packet)
    {
        for (;;) {
            const AdbPacket::Parse parsed = AdbPacket::take(m_buffer, packet);
            if (parsed == AdbPacket::Parse::Ok)
                return true;
            if (parsed == AdbPacket::Parse::Broken || !m_socket.waitForReadyRead(10000))
                return false;
            m_buffer += m_socket.readAll();
        }
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    quint32 m_remoteId = 0;
};

// A device of its own with its own adb server, for the cases that wait on
// adb's timers while the others run.
struct BackgroundDevice
{
    std::unique_ptr<AdbServerEnv> adb;
    QTemporaryDir dir;
    EmulatedDevice device;
    QProcess client;

    bool start(EmulatedDevice::State state)
    {
        adb = std::make_unique<AdbServerEnv>();
        device.setLifetime(240);
        device.setRebootDowntime(300);
        return adb->isValid() && adb->run({QStringLiteral("start-server")}).exitCode == 0
            && device.buildRoot(dir.filePath(QStringLiteral("root"))) && device.start(state);
    }
    void stop()
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
        if (adb && device.port() > 0)
            adb->run({QStringLiteral("disconnect"), device.serial()}, 10000);
        device.stop();
        adb.reset();
    }
};

} // namespace

Q_DECLARE_METATYPE(EmulatedDevice::ShellProtocol)

class TestEmuDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void connectedDeviceIsListed();
    void recoveryDeviceIsListed();
    void unauthorizedDeviceIsListed();
    void shellProtocol_data();
    void shellProtocol();
    void shellInputReachesTheDevice();
    void terminalShellTakesWindowSize();
    void shellWordArrivesWhole_data();
    void shellWordArrivesWhole();
    void shellEndsWhenClientGoesAway();
    void stopEndsOpenStreams();
    void shellSeesOnlyItsOwnProcesses();
    void pushAndPullOddName();
    void recursivePullIsByteIdentical();
    void absoluteLinkResolvesInsideRoot();
    void unreadableFileNeedsTheShell();
    void readOnlyRoot_data();
    void readOnlyRoot();
    void volumesRefuseWrites();
    void legacyInstall_data();
    void legacyInstall();
    void tcpipRestartsInTcpMode();
    void recordHoldsServices();
    void stubCommands_data();
    void stubCommands();
    void processes_data();
    void processes();
    void dumpsys_data();
    void dumpsys();
    void appops_data();
    void appops();
    void stubState();
    void seededBusyboxRuns();
    void screencapWritesPng();
    void kodiLayouts_data();
    void kodiLayouts();
    void rebootDropsConnection();
    void offlineDeviceIsListed();

private:
    // m_dev, a device of the test's own: built, set up by the test, started.
    void buildDevice();
    void startDevice(EmulatedDevice::State state = EmulatedDevice::State::Device);
    void connectDevice(const EmulatedDevice& device);
    // The shared running device of that protocol, its state put back.
    EmulatedDevice& shared(Protocol protocol = Protocol::V2);
    AdbServerEnv::Result adbShell(const EmulatedDevice& device, const QStringList& words,
                                  AdbServerEnv::Streams streams = AdbServerEnv::Streams::Merged, int timeoutMs = 20000);
    AdbServerEnv::Result adbOn(const EmulatedDevice& device, const QStringList& args);

    std::unique_ptr<AdbServerEnv> m_adb;
    QTemporaryDir m_sharedDir;
    EmulatedDevice m_v2;
    EmulatedDevice m_v1;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EmulatedDevice> m_dev;
    BackgroundDevice m_rebooted;
    BackgroundDevice m_offline;
};

void TestEmuDevice::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral("/bin/busybox")), "install busybox-static");
    m_adb = std::make_unique<AdbServerEnv>();
    QVERIFY2(QFileInfo(m_adb->adbPath()).isExecutable(), "install adb");
    QVERIFY(m_adb->isValid());
    QVERIFY(m_adb->serverPort() != 5037);
    const AdbServerEnv::Result started = m_adb->run({QStringLiteral("start-server")});
    QVERIFY2(started.exitCode == 0, started.output.constData());

    // adb waits 10 s for the handshake of an offline device and some seconds
    // before it reconnects a rebooted one: both run alongside the rest.
    QVERIFY2(m_offline.start(EmulatedDevice::State::Offline), qPrintable(m_offline.device.errorString()));
    m_offline.client.setProcessEnvironment(m_offline.adb->environment());
    m_offline.client.setProcessChannelMode(QProcess::MergedChannels);
    m_offline.client.start(m_offline.adb->adbPath(), {QStringLiteral("connect"), m_offline.device.serial()});
    QVERIFY2(m_rebooted.start(EmulatedDevice::State::Device), qPrintable(m_rebooted.device.errorString()));
    const QString serial = m_rebooted.device.serial();
    QCOMPARE(m_rebooted.adb->run({QStringLiteral("connect"), serial}).text(), QStringLiteral("connected to %1\n").arg(serial));
    QVERIFY(m_rebooted.adb->waitForState(serial, QStringLiteral("device"), 10000));
    const AdbServerEnv::Result rebooted = m_rebooted.adb->run({QStringLiteral("-s"), serial, QStringLiteral("reboot")});
    QCOMPARE(rebooted.exitCode, 0);
    QVERIFY(m_rebooted.adb->deviceState(serial) != QLatin1String("device"));

    m_v1.setShellProtocol(Protocol::V1);
    for (EmulatedDevice* device : {&m_v2, &m_v1}) {
        device->setLifetime(240);
        QVERIFY2(device->buildRoot(m_sharedDir.filePath(device == &m_v2 ? QStringLiteral("v2") : QStringLiteral("v1"))),
                 qPrintable(device->errorString()));
        QVERIFY2(device->start(), qPrintable(device->errorString()));
        connectDevice(*device);
    }
}

void TestEmuDevice::cleanupTestCase()
{
    m_rebooted.stop();
    m_offline.stop();
    for (EmulatedDevice* device : {&m_v2, &m_v1}) {
        if (device->port() > 0)
            m_adb->run({QStringLiteral("disconnect"), device->serial()}, 10000);
        QVERIFY(device->stop());
        QTRY_VERIFY_WITH_TIMEOUT(processesIn(device->rootPath()).isEmpty(), 5000);
    }
    m_adb.reset();
}

void TestEmuDevice::cleanup()
{
    if (!m_dev)
        return;
    if (m_dev->port() > 0)
        m_adb->run({QStringLiteral("disconnect"), m_dev->serial()}, 10000);
    QVERIFY(m_dev->stop());
    QVERIFY(!m_dev->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(processesIn(m_dev->rootPath()).isEmpty(), 5000);
    m_dev.reset();
    m_dir.reset();
}

void TestEmuDevice::buildDevice()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dev = std::make_unique<EmulatedDevice>();
    QVERIFY2(m_dev->buildRoot(m_dir->filePath(QStringLiteral("root"))), qPrintable(m_dev->errorString()));
    m_dev->setLifetime(120);
}

void TestEmuDevice::startDevice(EmulatedDevice::State state)
{
    if (!m_dev)
        buildDevice();
    QVERIFY2(m_dev->start(state), qPrintable(m_dev->errorString()));
    if (state == EmulatedDevice::State::Device)
        connectDevice(*m_dev);
}

void TestEmuDevice::connectDevice(const EmulatedDevice& device)
{
    const AdbServerEnv::Result connected = m_adb->run({QStringLiteral("connect"), device.serial()});
    QCOMPARE(connected.text(), QStringLiteral("connected to %1\n").arg(device.serial()));
    QVERIFY(m_adb->waitForState(device.serial(), QStringLiteral("device"), 10000));
}

EmulatedDevice& TestEmuDevice::shared(Protocol protocol)
{
    EmulatedDevice& device = protocol == Protocol::V2 ? m_v2 : m_v1;
    if (!device.resetState()
        || (device.kodiLayout() != EmulatedDevice::KodiLayout::AndroidData
            && !device.setKodiLayout(EmulatedDevice::KodiLayout::AndroidData)))
        QTest::qFail(qPrintable(QStringLiteral("cannot reset the shared device: ") + device.errorString()), __FILE__,
                     __LINE__);
    return device;
}

AdbServerEnv::Result TestEmuDevice::adbShell(const EmulatedDevice& device, const QStringList& words,
                                             AdbServerEnv::Streams streams, int timeoutMs)
{
    return m_adb->run(QStringList{QStringLiteral("-s"), device.serial(), QStringLiteral("shell")} + words, timeoutMs,
                      streams);
}

AdbServerEnv::Result TestEmuDevice::adbOn(const EmulatedDevice& device, const QStringList& args)
{
    return m_adb->run(QStringList{QStringLiteral("-s"), device.serial()} + args);
}

void TestEmuDevice::connectedDeviceIsListed()
{
    startDevice();
    const AdbServerEnv::Result listed = m_adb->run({QStringLiteral("devices"), QStringLiteral("-l")});
    QVERIFY2(listed.text().contains(m_dev->serial() + QLatin1String(" ")), listed.output.constData());
    QVERIFY2(listed.text().contains(QLatin1String(" device product:emubox model:EmuBox device:emubox")),
             listed.output.constData());
    QCOMPARE(adbOn(*m_dev, {QStringLiteral("features")}).text(), QStringLiteral("shell_v2\n"));
    QCOMPARE(adbOn(m_v1, {QStringLiteral("features")}).text(), QString());
}

void TestEmuDevice::recoveryDeviceIsListed()
{
    startDevice(EmulatedDevice::State::Recovery);
    m_adb->run({QStringLiteral("connect"), m_dev->serial()});
    QVERIFY(m_adb->waitForState(m_dev->serial(), QStringLiteral("recovery"), 10000));
}

void TestEmuDevice::unauthorizedDeviceIsListed()
{
    startDevice(EmulatedDevice::State::Unauthorized);
    // adb connect reports the failure but still exits 0.
    const AdbServerEnv::Result connected = m_adb->run({QStringLiteral("connect"), m_dev->serial()});
    QCOMPARE(connected.exitCode, 0);
    QCOMPARE(connected.text(), QStringLiteral("failed to authenticate to %1\n").arg(m_dev->serial()));
    QVERIFY(m_adb->waitForState(m_dev->serial(), QStringLiteral("unauthorized"), 10000));
    const AdbServerEnv::Result shell = adbShell(*m_dev, {QStringLiteral("echo"), QStringLiteral("hi")});
    QCOMPARE(shell.exitCode, 1);
    QVERIFY2(shell.text().startsWith(QLatin1String("error: device unauthorized.")), shell.output.constData());
    QVERIFY(!m_dev->recordedServices().contains(QStringLiteral("shell,v2,raw:echo hi")));
}

void TestEmuDevice::shellProtocol_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString missing = QStringLiteral("ls: /sdcard/missing: No such file or directory\n");
    QTest::newRow("v2 false") << Protocol::V2 << "false" << 1 << "" << "";
    QTest::newRow("v2 exit 3") << Protocol::V2 << "exit 3" << 3 << "" << "";
    QTest::newRow("v2 streams apart") << Protocol::V2 << "pwd; echo err >&2; echo out" << 0 << "/\nout\n" << "err\n";
    QTest::newRow("v2 missing path") << Protocol::V2 << "ls /sdcard/missing" << 1 << "" << missing;
    QTest::newRow("v2 present path") << Protocol::V2 << "ls -d /sdcard/Download" << 0 << "/sdcard/Download\n" << "";
    QTest::newRow("v2 /dev/null") << Protocol::V2 << "echo x > /dev/null; wc -c < /dev/null" << 0 << "0\n" << "";
    // Shell v1 carries no exit code and merges the streams.
    QTest::newRow("v1 false") << Protocol::V1 << "false" << 0 << "" << "";
    QTest::newRow("v1 exit 3") << Protocol::V1 << "exit 3" << 0 << "" << "";
    QTest::newRow("v1 streams merged") << Protocol::V1 << "pwd; echo err >&2; echo out" << 0 << "/\nerr\nout\n" << "";
    QTest::newRow("v1 missing path") << Protocol::V1 << "ls /sdcard/missing" << 0 << missing << "";
    QTest::newRow("v1 printed status") << Protocol::V1 << "ls /sdcard/missing >/dev/null 2>&1; echo $?" << 0 << "1\n"
                                       << "";
}

void TestEmuDevice::shellProtocol()
{
    QFETCH(Protocol, protocol);
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const EmulatedDevice& device = shared(protocol);
    const AdbServerEnv::Result ran = adbShell(device, {command}, AdbServerEnv::Streams::Separate);
    QCOMPARE(ran.text(), out);
    QCOMPARE(ran.errorText(), err);
    QCOMPARE(ran.exitCode, exitCode);
    const QString service = protocol == Protocol::V2 ? QStringLiteral("shell,v2,raw:") : QStringLiteral("shell:");
    QCOMPARE(device.recordedServices().last(), service + command);
}

void TestEmuDevice::shellInputReachesTheDevice()
{
    // With the shell protocol the end of adb's input reaches the device
    // (on v1 "echo x | adb shell cat" never ends).
    const EmulatedDevice& device = shared();
    QProcess client;
    client.setProcessEnvironment(m_adb->environment());
    client.start(m_adb->adbPath(), {QStringLiteral("-s"), device.serial(), QStringLiteral("shell"),
                                    QStringLiteral("cat; echo end")});
    QVERIFY(client.waitForStarted(5000));
    client.write("line one\nline two\n");
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(10000));
    QCOMPARE(client.readAllStandardOutput(), QByteArray("line one\nline two\nend\n"));
    QCOMPARE(client.exitCode(), 0);
}

void TestEmuDevice::terminalShellTakesWindowSize()
{
    const EmulatedDevice& device = shared();
    RawAdbClient client;
    QVERIFY(client.open(static_cast<quint16>(device.port()),
                        "shell,v2,TERM=xterm-256color,pty:read line; stty size; echo \"$TERM\"; [ -t 1 ] && echo tty"));
    client.write(ShellPacket::WindowSize, "30x100,0x0");
    client.write(ShellPacket::Stdin, "go\n");
    // A terminal's input cannot close alone: adbd leaves it open.
    client.write(ShellPacket::CloseStdin, QByteArray());
    QByteArray output;
    QByteArray exit;
    for (const ShellPacket& packet : client.readToEnd()) {
        if (packet.id == ShellPacket::Stdout)
            output += packet.data;
        else if (packet.id == ShellPacket::Exit)
            exit = packet.data;
        else
            QFAIL("a pty shell sends output and the exit code only");
    }
    // The terminal echoes the input and ends lines with CR LF.
    QCOMPARE(output, QByteArray("go\r\n30 100\r\nxterm-256color\r\ntty\r\n"));
    QCOMPARE(exit, QByteArray(1, '\0'));
}

void TestEmuDevice::shellWordArrivesWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blanks") << QStringLiteral("a  b   c");
    QTest::newRow("apostrophes") << QStringLiteral("it's 'quoted'");
    QTest::newRow("double quotes") << QStringLiteral("say \"hi\" \"");
    QTest::newRow("command substitution") << QStringLiteral("$(touch /data/local/tmp/ran)");
    QTest::newRow("backticks") << QStringLiteral("`touch /data/local/tmp/ran`");
    QTest::newRow("separators") << QStringLiteral("x; touch /data/local/tmp/ran && y | z & w");
    QTest::newRow("variables and globs") << QStringLiteral("$HOME ${PATH} * ?");
    QTest::newRow("backslashes") << QStringLiteral("a\\b\\\\c\\");
    QTest::newRow("newline") << QStringLiteral("line1\nline2");
    QTest::newRow("everything") << QStringLiteral("'\"$(touch /data/local/tmp/ran)\"' \\' `id` $((1+1))");
}

void TestEmuDevice::shellWordArrivesWhole()
{
    QFETCH(QString, text);
    const EmulatedDevice& device = shared();
    // adb joins its shell arguments with blanks; the device shell splits
    // them again, so each piece must be one quoted word for that shell.
    const AdbServerEnv::Result printed =
        adbShell(device, {QStringLiteral("printf"), shellWord(QStringLiteral("<%s>\n")), shellWord(text)});
    QCOMPARE(printed.exitCode, 0);
    QCOMPARE(printed.text(), QLatin1Char('<') + text + QStringLiteral(">\n"));
    QVERIFY(!device.exists(QStringLiteral("/data/local/tmp/ran")));
}

void TestEmuDevice::shellEndsWhenClientGoesAway()
{
    const EmulatedDevice& device = shared();
    QProcess client;
    client.setProcessEnvironment(m_adb->environment());
    client.start(m_adb->adbPath(), {QStringLiteral("-s"), device.serial(), QStringLiteral("shell"),
                                    QStringLiteral("sleep 90 & sleep 91")});
    QVERIFY(client.waitForStarted(5000));
    // The shell and the background sleep, or the shell replaced by the last sleep.
    QTRY_VERIFY_WITH_TIMEOUT(processesIn(device.rootPath()).size() >= 2, 10000);
    client.kill();
    QVERIFY(client.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(processesIn(device.rootPath()).isEmpty(), 10000);
}

void TestEmuDevice::stopEndsOpenStreams()
{
    startDevice();
    QProcess client;
    client.setProcessEnvironment(m_adb->environment());
    client.start(m_adb->adbPath(), {QStringLiteral("-s"), m_dev->serial(), QStringLiteral("shell"),
                                    QStringLiteral("sleep 90")});
    QVERIFY(client.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!processesIn(m_dev->rootPath()).isEmpty(), 10000);
    QVERIFY(m_dev->stop());
    QVERIFY(processesIn(m_dev->rootPath()).isEmpty());
    // A stream that ends without an exit packet: adb exits 0.
    QVERIFY(client.waitForFinished(10000));
    QCOMPARE(client.exitCode(), 0);
}

void TestEmuDevice::shellSeesOnlyItsOwnProcesses()
{
    const EmulatedDevice& device = shared();
    // A PID namespace per command: "reboot", "kill -1" and the like cannot
    // reach the host, and /proc shows the command's processes only.
    const QString self = QString::number(QCoreApplication::applicationPid());
    QCOMPARE(adbShell(device, {QStringLiteral("kill -0 ") + self + QStringLiteral(" 2>/dev/null || echo unseen")}).text(),
             QStringLiteral("unseen\n"));
    // The shell itself is the only process (it expands the pattern alone).
    QCOMPARE(adbShell(device, {QStringLiteral("set -- /proc/[0-9]*; echo $# $1")}).text(), QStringLiteral("1 /proc/1\n"));
    QCOMPARE(adbShell(device, {QStringLiteral("reboot; echo still here")}).text(), QStringLiteral("still here\n"));
    QCOMPARE(adbShell(device, {QStringLiteral("date -s 2001-01-01 2>&1 | grep -c 'not permitted'")}).text(),
             QStringLiteral("1\n"));
    QVERIFY(device.isRunning());
}

void TestEmuDevice::pushAndPullOddName()
{
    const EmulatedDevice& device = shared();
    QTemporaryDir dir;
    const QString name = QStringLiteral("a b 'c' \"d\" $(x) & é.txt");
    const QByteArray content = randomBytes(1000);
    const QString local = dir.filePath(QStringLiteral("up/") + name);
    QVERIFY(writeHostFile(local, content));

    const AdbServerEnv::Result pushed = adbOn(device, {QStringLiteral("push"), local, QStringLiteral("/sdcard/Download/")});
    QVERIFY2(pushed.exitCode == 0, pushed.output.constData());
    QCOMPARE(device.readFile(QStringLiteral("/sdcard/Download/") + name), content);
    QVERIFY(device.recordedSyncRequests().contains(QStringLiteral("SEND /sdcard/Download/") + name));

    const QString back = dir.filePath(QStringLiteral("down"));
    QVERIFY(QDir().mkpath(back));
    const AdbServerEnv::Result pulled = adbOn(device, {QStringLiteral("pull"), QStringLiteral("/sdcard/Download/") + name, back});
    QVERIFY2(pulled.exitCode == 0, pulled.output.constData());
    QCOMPARE(readHostFile(back + QLatin1Char('/') + name), content);

    // A missing remote file fails with exit 1.
    const AdbServerEnv::Result missing = adbOn(device, {QStringLiteral("pull"), QStringLiteral("/sdcard/none"), back});
    QCOMPARE(missing.exitCode, 1);
    QCOMPARE(missing.text(), QStringLiteral("adb: error: remote object '/sdcard/none' does not exist\n"));
}

void TestEmuDevice::recursivePullIsByteIdentical()
{
    EmulatedDevice& dev = shared();
    const EmulatedDevice& device = dev;
    dev.remove(QStringLiteral("/sdcard/tree"));
    const QString tree = QStringLiteral("/sdcard/tree");
    QVERIFY(dev.writeFile(tree + QStringLiteral("/top.txt"), "top\n"));
    QVERIFY(dev.writeFile(tree + QStringLiteral("/sub dir/big one.bin"), randomBytes(700 * 1024)));
    QVERIFY(dev.writeFile(tree + QStringLiteral("/sub dir/deeper/empty"), QByteArray()));
    QVERIFY(dev.writeFile(tree + QStringLiteral("/sub dir/deeper/it's \"q\".txt"), randomBytes(65536)));
    QVERIFY(dev.writeFile(tree + QStringLiteral("/.hidden/x"), randomBytes(65537)));
    QVERIFY(dev.makeDir(tree + QStringLiteral("/empty folder")));

    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("pulled"));
    const AdbServerEnv::Result pulled = adbOn(device, {QStringLiteral("pull"), tree, local});
    QVERIFY2(pulled.exitCode == 0, pulled.output.constData());
    const QMap<QString, QByteArray> expected = treeOf(device.hostPath(tree));
    QCOMPARE(expected.size(), 9);
    QCOMPARE(treeOf(local), expected);
}

void TestEmuDevice::absoluteLinkResolvesInsideRoot()
{
    EmulatedDevice& device = shared();
    QVERIFY(device.writeFile(QStringLiteral("/sdcard/Download/x.txt"), "inside\n"));
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("x.txt"));
    const AdbServerEnv::Result pulled =
        adbOn(device, {QStringLiteral("pull"), QStringLiteral("/storage/self/primary/Download/x.txt"), local});
    QVERIFY2(pulled.exitCode == 0, pulled.output.constData());
    QCOMPARE(readHostFile(local), QByteArray("inside\n"));
    QCOMPARE(adbShell(device, {QStringLiteral("cat /storage/self/primary/Download/x.txt")}).text(), QStringLiteral("inside\n"));
}

void TestEmuDevice::unreadableFileNeedsTheShell()
{
    EmulatedDevice& device = shared();
    QVERIFY(device.writeFile(QStringLiteral("/sdcard/Movies/locked/film.mkv"), "film\n"));
    QVERIFY(device.denyPull(QStringLiteral("/sdcard/Movies/locked")));
    QTemporaryDir dir;
    // Denied by its own name and by another name of the same place.
    for (const QString& path : {QStringLiteral("/sdcard/Movies/locked/film.mkv"),
                                QStringLiteral("/storage/emulated/0/Movies/locked/film.mkv")}) {
        const AdbServerEnv::Result pulled = adbOn(device, {QStringLiteral("pull"), path, dir.path()});
        QCOMPARE(pulled.exitCode, 1);
        QVERIFY2(pulled.text().contains(QLatin1String("Permission denied")), pulled.output.constData());
        QVERIFY(!pulled.text().contains(QLatin1String("pulled")));
    }
    // The shell reads it: a copy elsewhere pulls.
    QCOMPARE(adbShell(device, {QStringLiteral("cp /sdcard/Movies/locked/film.mkv /data/local/tmp/ && echo copied")}).text(),
             QStringLiteral("copied\n"));
    const AdbServerEnv::Result staged =
        adbOn(device, {QStringLiteral("pull"), QStringLiteral("/data/local/tmp/film.mkv"), dir.path()});
    QVERIFY2(staged.text().contains(QLatin1String("1 file pulled")), staged.output.constData());
    QVERIFY(device.remove(QStringLiteral("/data/local/tmp/film.mkv")));
}

void TestEmuDevice::readOnlyRoot_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("root") << "touch /x" << 1 << "touch: /x: Read-only file system\n";
    QTest::newRow("system") << "mkdir /system/xbin/new" << 1
                            << "mkdir: can't create directory '/system/xbin/new': Read-only file system\n";
    QTest::newRow("relative path from /") << "echo hi > garbage.txt" << 1
                                          << "/system/bin/sh: can't create garbage.txt: Read-only file system\n";
    QTest::newRow("stub of the system") << "rm /system/bin/pm" << 1 << "rm: can't remove '/system/bin/pm': Read-only file system\n";
    QTest::newRow("writable places")
        << "touch /data/local/tmp/t /sdcard/t /storage/1A2B-3C4D/t /dev/t && rm /data/local/tmp/t /sdcard/t /storage/1A2B-3C4D/t /dev/t && echo ok"
        << 0 << "ok\n";
}

void TestEmuDevice::readOnlyRoot()
{
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    const EmulatedDevice& device = shared();
    const AdbServerEnv::Result ran = adbShell(device, {command});
    QCOMPARE(ran.text(), output);
    QCOMPARE(ran.exitCode, exitCode);
}

void TestEmuDevice::volumesRefuseWrites()
{
    buildDevice();
    const QString removable = EmulatedDevice::removableVolume();
    QVERIFY(m_dev->setVolumeFree(removable, 64 * 1024));
    QVERIFY(m_dev->setVolumeReadOnly(QStringLiteral("/sdcard")));
    QVERIFY(m_dev->writeFile(QStringLiteral("/data/local/tmp/big.bin"), randomBytes(300 * 1024)));
    startDevice();
    QVERIFY(m_dev->exists(removable + QStringLiteral("/Movies/Holiday 2023.mkv")));

    // A push that does not fit fails and leaves nothing behind.
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("big.bin"));
    QVERIFY(writeHostFile(local, randomBytes(200 * 1024)));
    const AdbServerEnv::Result pushed = adbOn(*m_dev, {QStringLiteral("push"), local, removable + QStringLiteral("/")});
    QCOMPARE(pushed.exitCode, 1);
    QVERIFY2(pushed.text().contains(QLatin1String("No space left on device")), pushed.output.constData());
    QVERIFY(!m_dev->exists(removable + QStringLiteral("/big.bin")));

    // The shell's copy stops halfway and leaves the part it wrote.
    const AdbServerEnv::Result copied =
        adbShell(*m_dev, {QStringLiteral("cp /data/local/tmp/big.bin ") + removable + QStringLiteral("/")});
    QCOMPARE(copied.exitCode, 1);
    QVERIFY2(copied.text().contains(QLatin1String("No space left on device")), copied.output.constData());
    const qint64 part = QFileInfo(m_dev->hostPath(removable + QStringLiteral("/big.bin"))).size();
    QVERIFY2(part > 0 && part <= 64 * 1024, qPrintable(QString::number(part)));

    // The read-only internal storage.
    const AdbServerEnv::Result refused = adbShell(*m_dev, {QStringLiteral("touch /sdcard/Download/x")});
    QCOMPARE(refused.text(), QStringLiteral("touch: /sdcard/Download/x: Read-only file system\n"));
    const AdbServerEnv::Result notPushed = adbOn(*m_dev, {QStringLiteral("push"), local, QStringLiteral("/sdcard/Download/")});
    QCOMPARE(notPushed.exitCode, 1);
    QVERIFY2(notPushed.text().contains(QLatin1String("Read-only file system")), notPushed.output.constData());

    // What the device wrote stays in the root folder once it stops.
    m_adb->run({QStringLiteral("disconnect"), m_dev->serial()});
    QVERIFY(m_dev->stop());
    QCOMPARE(QFileInfo(m_dev->hostPath(removable + QStringLiteral("/big.bin"))).size(), part);
    QVERIFY(m_dev->exists(removable + QStringLiteral("/Movies/Holiday 2023.mkv")));
}

void TestEmuDevice::legacyInstall_data()
{
    QTest::addColumn<Protocol>("protocol");
    // pm's answer reaches adb's exit code only through the shell protocol.
    QTest::addColumn<int>("failureExitCode");
    QTest::newRow("v2") << Protocol::V2 << 1;
    QTest::newRow("v1") << Protocol::V1 << 0;
}

void TestEmuDevice::legacyInstall()
{
    QFETCH(Protocol, protocol);
    QFETCH(int, failureExitCode);
    EmulatedDevice& device = shared(protocol);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.apk"));
    QVERIFY(writeHostFile(good, EmulatedDevice::fakeApk(QStringLiteral("com.example.hello"))));
    const AdbServerEnv::Result installed = adbOn(device, {QStringLiteral("install"), good});
    QCOMPARE(installed.exitCode, 0);
    QVERIFY2(installed.text().endsWith(QLatin1String("Success\n")), installed.output.constData());
    QVERIFY(device.packages().contains(QStringLiteral("com.example.hello")));
    QVERIFY(adbShell(device, {QStringLiteral("pm list packages")}).text().contains(QLatin1String("package:com.example.hello\n")));
    // The legacy path: push into /data/local/tmp, pm install, remove (adb's
    // own shell commands name no type on shell_v2).
    const QString shell = protocol == Protocol::V2 ? QStringLiteral("shell,v2:") : QStringLiteral("shell:");
    const QStringList services = device.recordedServices();
    QVERIFY2(services.contains(shell + QStringLiteral("pm 'install' '/data/local/tmp/good.apk'")), qPrintable(services.join('\n')));
    QVERIFY2(services.contains(shell + QStringLiteral("rm '/data/local/tmp/good.apk' </dev/null")), qPrintable(services.join('\n')));
    QVERIFY(device.recordedSyncRequests().contains(QStringLiteral("SEND /data/local/tmp/good.apk")));
    QVERIFY(!device.exists(QStringLiteral("/data/local/tmp/good.apk")));

    const QString bad = dir.filePath(QStringLiteral("bad.apk"));
    QVERIFY(writeHostFile(bad, "not a zip file\n"));
    const AdbServerEnv::Result refused = adbOn(device, {QStringLiteral("install"), bad});
    QCOMPARE(refused.exitCode, failureExitCode);
    QVERIFY(refused.text().startsWith(QLatin1String("Performing Push Install\n")));
    QVERIFY2(refused.text().contains(QLatin1String("Failure [INSTALL_FAILED_INVALID_APK]")), refused.output.constData());

    QVERIFY(device.setInstallResult(QStringLiteral("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]")));
    const AdbServerEnv::Result full = adbOn(device, {QStringLiteral("install"), good});
    QCOMPARE(full.exitCode, failureExitCode);
    QVERIFY(!full.text().contains(QLatin1String("Success")));
    QVERIFY2(full.text().contains(QLatin1String("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]")), full.output.constData());
}

void TestEmuDevice::tcpipRestartsInTcpMode()
{
    // On 127.0.0.1 the device does not take port 5555 (adb's emulator scan
    // looks there): the follow-up connect is refused.
    const EmulatedDevice& plain = shared();
    const AdbServerEnv::Result restarted = adbOn(plain, {QStringLiteral("tcpip"), QStringLiteral("5555")});
    QCOMPARE(restarted.exitCode, 0);
    QCOMPARE(restarted.text(), QStringLiteral("restarting in TCP mode port: 5555\n"));
    QCOMPARE(plain.recordedServices().last(), QStringLiteral("tcpip:5555"));
    QCOMPARE(plain.prop(QStringLiteral("service.adb.tcp.port")), QStringLiteral("5555"));
    QCOMPARE(adbShell(plain, {QStringLiteral("echo still connected")}).text(), QStringLiteral("still connected\n"));
    QCOMPARE(m_adb->run({QStringLiteral("connect"), QStringLiteral("127.0.0.1:5555")}).text(),
             QStringLiteral("failed to connect to '127.0.0.1:5555': Connection refused\n"));

    // On an address of its own it listens there, and the connect succeeds.
    buildDevice();
    const QString address = EmulatedDevice::freeLoopbackAddress(5555);
    QVERIFY(!address.isEmpty());
    QVERIFY(m_dev->setWirelessAddress(address));
    startDevice();
    QCOMPARE(adbShell(*m_dev, {QStringLiteral("ip route")}).text(),
             QStringLiteral("127.0.0.0/8 dev wlan0 proto kernel scope link src %1\n").arg(address));
    QCOMPARE(adbOn(*m_dev, {QStringLiteral("tcpip"), QStringLiteral("5555")}).text(),
             QStringLiteral("restarting in TCP mode port: 5555\n"));
    const QString wireless = address + QStringLiteral(":5555");
    QCOMPARE(m_adb->run({QStringLiteral("connect"), wireless}).text(), QStringLiteral("connected to %1\n").arg(wireless));
    QCOMPARE(m_adb->run({QStringLiteral("-s"), wireless, QStringLiteral("shell"), QStringLiteral("echo over wifi")}).text(),
             QStringLiteral("over wifi\n"));
    QCOMPARE(m_adb->run({QStringLiteral("disconnect"), wireless}).exitCode, 0);
}

void TestEmuDevice::recordHoldsServices()
{
    startDevice();
    adbShell(*m_dev, {QStringLiteral("echo"), QStringLiteral("one two")});
    m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("exec-out"), QStringLiteral("echo"), QStringLiteral("a b")});
    m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("pull"),
                QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/temp/kodi.log"), m_dir->filePath(QStringLiteral("kodi.log"))});
    QCOMPARE(m_dev->recordedServices(),
             (QStringList{QStringLiteral("shell,v2,raw:echo one two"), QStringLiteral("exec:echo 'a b'"), QStringLiteral("sync:")}));
    const QStringList sync = m_dev->recordedSyncRequests();
    QVERIFY2(sync.contains(QStringLiteral("RECV /sdcard/Android/data/org.xbmc.kodi/files/.kodi/temp/kodi.log")), qPrintable(sync.join('\n')));
    QCOMPARE(sync.last(), QStringLiteral("QUIT "));
}

void TestEmuDevice::stubCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    QTest::newRow("getprop key") << "getprop ro.product.model" << "EmuBox\n";
    QTest::newRow("getprop missing") << "getprop no.such.prop" << "\n";
    QTest::newRow("getprop default") << "getprop no.such.prop fallback" << "fallback\n";
    QTest::newRow("getprop all") << "getprop | grep sdk" << "[ro.build.version.sdk]: [28]\n";
    QTest::newRow("setprop") << "setprop persist.emu.x 'a b'; getprop persist.emu.x" << "a b\n";
    QTest::newRow("setprop read-only")
        << "setprop ro.product.model Other; getprop ro.product.model"
        << "Failed to set property 'ro.product.model' to 'Other'.\nSee dmesg for error reason.\nEmuBox\n";
    QTest::newRow("pm list packages filter") << "pm list packages kodi" << "package:org.xbmc.kodi\n";
    QTest::newRow("pm list packages -3") << "pm list packages -3" << "package:org.xbmc.kodi\n";
    QTest::newRow("pm list packages -f")
        << "pm list packages -f kodi" << "package:/data/app/org.xbmc.kodi-1/base.apk=org.xbmc.kodi\n";
    QTest::newRow("pm path") << "pm path org.xbmc.kodi" << "package:/data/app/org.xbmc.kodi-1/base.apk\n";
    QTest::newRow("pm uninstall") << "pm uninstall org.xbmc.kodi; pm list packages kodi" << "Success\n";
    QTest::newRow("pm uninstall -k") << "pm uninstall -k org.xbmc.kodi" << "Success\n";
    QTest::newRow("pm uninstall missing") << "pm uninstall com.none; echo $?" << "Failure [DELETE_FAILED_INTERNAL_ERROR]\n1\n";
    QTest::newRow("dumpsys battery level") << "dumpsys battery | grep level" << "  level: 100\n";
    QTest::newRow("dumpsys package version")
        << "dumpsys package org.xbmc.kodi | grep version"
        << "    versionCode=2011 minSdk=21 targetSdk=30\n    versionName=20.1\n";
    QTest::newRow("settings get") << "settings get system screen_off_timeout" << "600000\n";
    QTest::newRow("settings get missing") << "settings get secure none" << "null\n";
    QTest::newRow("settings put") << "settings put global stay_on_while_plugged_in 3; settings get global stay_on_while_plugged_in" << "3\n";
    QTest::newRow("am start") << "am start -n org.xbmc.kodi/.Splash" << "Starting: Intent { cmp=org.xbmc.kodi/.Splash }\n";
    QTest::newRow("am start missing")
        << "am start -n com.none/.Main; echo $?"
        << "Starting: Intent { cmp=com.none/.Main }\nError type 3\nError: Activity class {com.none/com.none.Main} does not exist.\n1\n";
    QTest::newRow("am force-stop") << "am force-stop org.xbmc.kodi" << "";
    QTest::newRow("input") << "input keyevent 3" << "";
    QTest::newRow("svc") << "svc power stayon true; cat /data/emudevice/svc" << "power stayon true\n";
    QTest::newRow("ip route") << "ip route" << "127.0.0.0/8 dev wlan0 proto kernel scope link src 127.0.0.1\n";
    // Only a command word names a shadowed applet (ps here): anything else
    // runs as a plain "sh -c", error texts included.
    QTest::newRow("applet name inside a word") << "echo apps https dumpsys; ("
                                               << "/system/bin/sh: syntax error: unexpected end of file (expecting \")\")\n";
    QTest::newRow("removable volume") << "ls /storage/1A2B-3C4D/Movies" << "Holiday 2023.mkv\n";
    QTest::newRow("tmp") << "cd /data/local/tmp && touch t && ls && rm t" << "t\n";
    QTest::newRow("su without root") << "su -c id 2>&1; echo $?" << "/system/bin/sh: su: inaccessible or not found\n127\n";
}

void TestEmuDevice::stubCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    const EmulatedDevice& device = shared();
    const AdbServerEnv::Result ran = adbShell(device, {command});
    QCOMPARE(ran.text(), expected);
}

void TestEmuDevice::processes_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<bool>("kodiRuns");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    const QString count = QStringLiteral("ps | grep -c org.xbmc.kodi");
    const QString countAll = QStringLiteral("ps -A | grep -c org.xbmc.kodi");
    // Toybox's ps (Android 8 and later) lists the caller's own processes
    // unless asked for all; no line shows a command's arguments.
    QTest::newRow("toybox, plain ps, Kodi runs") << 28 << true << count << "0\n";
    QTest::newRow("toybox, ps -A, Kodi runs") << 28 << true << countAll << "1\n";
    QTest::newRow("toybox, ps -A, Kodi stopped") << 28 << false << countAll << "0\n";
    QTest::newRow("toybox, own processes") << 28 << false << "ps | awk 'NR > 1 { print $1, $NF }'" << "shell sh\nshell ps\n";
    QTest::newRow("toybox line")
        << 28 << true << "ps -A | grep org.xbmc.kodi"
        << "u0_a45         2185   322 1234567  12345 do_epoll_wait           0 S org.xbmc.kodi\n";
    // Toolbox's ps (before Android 8) lists every process.
    QTest::newRow("toolbox, Kodi runs") << 25 << true << count << "1\n";
    QTest::newRow("toolbox, Kodi stopped") << 25 << false << count << "0\n";
    QTest::newRow("toolbox, name prefix") << 25 << true << "ps org.xbmc | awk '{ print $NF }'" << "NAME\norg.xbmc.kodi\n";
    QTest::newRow("pidof, Kodi runs") << 28 << true << "pidof org.xbmc.kodi" << "2185\n";
    QTest::newRow("pidof, Kodi stopped") << 28 << false << "pidof org.xbmc.kodi; echo $?" << "1\n";
}

void TestEmuDevice::processes()
{
    QFETCH(int, sdk);
    QFETCH(bool, kodiRuns);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    EmulatedDevice& device = shared();
    QVERIFY(device.setSdk(sdk));
    QVERIFY(device.setRunningPackage(QStringLiteral("org.xbmc.kodi"), kodiRuns));
    QCOMPARE(adbShell(device, {command}).text(), expected);
}

void TestEmuDevice::dumpsys_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<bool>("quest");
    QTest::addColumn<QString>("accessibility"); // the secure setting, empty when unset
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString projectivy =
        QStringLiteral("com.spocky.projengmenu/com.spocky.projengmenu.services.ProjectivyAccessibilityService");
    const QString bound = QStringLiteral("Service[label=com.spocky.projengmenu, feedbackType[FEEDBACK_GENERIC], "
                                         "capabilities=1, eventTypes=TYPES_ALL_MASK, notificationTimeout=0, "
                                         "requestA11yBtn=false]");
    const QString lists = QStringLiteral("dumpsys accessibility | grep services:");
    QTest::newRow("unknown service") << 28 << false << "" << "dumpsys nothing; echo $?" << "0\n"
                                     << "Can't find service: nothing\n";
    QTest::newRow("CompanionService, TV box") << 28 << false << "" << "dumpsys CompanionService | grep Battery" << ""
                                              << "Can't find service: CompanionService\n";
    QTest::newRow("CompanionService, Quest") << 29 << true << "" << "dumpsys CompanionService | grep Battery"
                                             << "  Battery: 87\n" << "";
    QTest::newRow("OVRRemoteService, Quest") << 29 << true << "" << "dumpsys OVRRemoteService | grep Battery"
                                             << "      Battery: 80%\n      Battery: 75%\n" << "";
    QTest::newRow("accessibility, Android 11, installed")
        << 30 << false << "null:" + projectivy << lists
        << "     Bound services:{" + bound + "}\n     Enabled services:{{" + projectivy + "}}\n"
               "     Binding services:{}\n     Crashed services:{}]\n"
        << "";
    QTest::newRow("accessibility, Android 11, unset")
        << 30 << false << "" << lists
        << "     Bound services:{}\n     Enabled services:{}\n     Binding services:{}\n     Crashed services:{}]\n" << "";
    QTest::newRow("accessibility, Android 9") << 28 << false << projectivy << lists
                                              << "           services:{" + bound + "}]\n" << "";
}

void TestEmuDevice::dumpsys()
{
    QFETCH(int, sdk);
    QFETCH(bool, quest);
    QFETCH(QString, accessibility);
    QFETCH(QString, command);
    QFETCH(QString, out);
    QFETCH(QString, err);
    EmulatedDevice& device = shared();
    QVERIFY(device.setSdk(sdk));
    if (quest)
        QVERIFY(device.makeQuest());
    QVERIFY(device.addPackage(QStringLiteral("com.spocky.projengmenu")));
    if (!accessibility.isEmpty())
        QVERIFY(device.setSetting(QStringLiteral("secure"), QStringLiteral("enabled_accessibility_services"), accessibility));
    const AdbServerEnv::Result ran = adbShell(device, {command}, AdbServerEnv::Streams::Separate);
    QCOMPARE(ran.text(), out);
    QCOMPARE(ran.errorText(), err);
}

void TestEmuDevice::appops_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("uid mode") << 30
                              << "appops set --uid org.xbmc.kodi MANAGE_EXTERNAL_STORAGE allow && "
                                 "appops get org.xbmc.kodi MANAGE_EXTERNAL_STORAGE"
                              << 0 << "Uid mode: MANAGE_EXTERNAL_STORAGE: allow\n" << "";
    QTest::newRow("package mode") << 28
                                  << "appops set org.xbmc.kodi RUN_IN_BACKGROUND ignore && "
                                     "appops get org.xbmc.kodi RUN_IN_BACKGROUND"
                                  << 0 << "RUN_IN_BACKGROUND: ignore\n" << "";
    QTest::newRow("unset") << 30 << "appops get org.xbmc.kodi MANAGE_EXTERNAL_STORAGE" << 0 << "No operations.\n" << "";
    QTest::newRow("op before Android 11") << 29 << "appops set --uid org.xbmc.kodi MANAGE_EXTERNAL_STORAGE allow" << 255
                                          << "" << "Error: Unknown operation string: MANAGE_EXTERNAL_STORAGE\n";
    QTest::newRow("unknown package") << 30 << "appops set --uid com.none MANAGE_EXTERNAL_STORAGE allow" << 255 << ""
                                     << "Error: No UID for com.none in user 0\n";
    QTest::newRow("bad mode") << 30 << "appops set --uid org.xbmc.kodi MANAGE_EXTERNAL_STORAGE yes" << 255 << ""
                              << "Error: Mode yes is not valid\n";
}

void TestEmuDevice::appops()
{
    QFETCH(int, sdk);
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    EmulatedDevice& device = shared();
    QVERIFY(device.setSdk(sdk));
    const AdbServerEnv::Result ran = adbShell(device, {command}, AdbServerEnv::Streams::Separate);
    QCOMPARE(ran.text(), out);
    QCOMPARE(ran.errorText(), err);
    QCOMPARE(ran.exitCode, exitCode);
}

void TestEmuDevice::stubState()
{
    EmulatedDevice& device = shared();
    QVERIFY(device.setProp(QStringLiteral("ro.product.model"), QStringLiteral("Other Box")));
    QVERIFY(device.addPackage(QStringLiteral("com.example.tv"), QStringLiteral("2.0"), 20, false));
    QVERIFY(device.setSetting(QStringLiteral("secure"), QStringLiteral("sleep_timeout"), QStringLiteral("1800000")));
    QVERIFY(device.setBattery(42, false));
    QCOMPARE(adbShell(device, {QStringLiteral("getprop ro.product.model")}).text(), QStringLiteral("Other Box\n"));
    QVERIFY(adbShell(device, {QStringLiteral("pm list packages")}).text().contains(QLatin1String("package:com.example.tv\n")));
    QCOMPARE(adbShell(device, {QStringLiteral("settings get secure sleep_timeout")}).text(), QStringLiteral("1800000\n"));
    QCOMPARE(adbShell(device, {QStringLiteral("dumpsys battery | grep -e level -e AC")}).text(),
             QStringLiteral("  AC powered: false\n  level: 42\n"));

    adbShell(device, {QStringLiteral("input text hello; input keyevent KEYCODE_HOME")});
    QCOMPARE(device.inputEvents(), (QStringList{QStringLiteral("text hello"), QStringLiteral("keyevent KEYCODE_HOME")}));
    adbShell(device, {QStringLiteral("monkey -p org.xbmc.kodi -c android.intent.category.LAUNCHER 1")});
    QVERIFY(device.isRunningPackage(QStringLiteral("org.xbmc.kodi")));
    adbShell(device, {QStringLiteral("am force-stop org.xbmc.kodi")});
    QVERIFY(!device.isRunningPackage(QStringLiteral("org.xbmc.kodi")));
    QVERIFY(device.setRooted(true));
    QCOMPARE(adbShell(device, {QStringLiteral("su -c echo as root")}).text(), QStringLiteral("as root\n"));
    adbShell(device, {QStringLiteral("settings put system screen_off_timeout 60000")});
    QCOMPARE(device.setting(QStringLiteral("system"), QStringLiteral("screen_off_timeout")), QStringLiteral("60000"));

    // Back as built.
    QVERIFY(device.resetState());
    QCOMPARE(adbShell(device, {QStringLiteral("getprop ro.product.model; pm list packages tv; settings get secure sleep_timeout")}).text(),
             QStringLiteral("EmuBox\n-1\n"));
}

void TestEmuDevice::seededBusyboxRuns()
{
    EmulatedDevice& device = shared();
    QVERIFY(!device.exists(QStringLiteral("/data/local/tmp/morvane/busybox")));
    QVERIFY2(device.seedBusybox(), qPrintable(device.errorString()));
    QVERIFY(QFileInfo(device.hostPath(QStringLiteral("/data/local/tmp/morvane/busybox"))).isExecutable());
    QVERIFY(QFileInfo(device.hostPath(QStringLiteral("/data/local/tmp/morvane/find"))).isSymLink());
    // The volume listing of the Kodi actions.
    QCOMPARE(adbShell(device, {QStringLiteral("/data/local/tmp/morvane/busybox find /storage -type d -maxdepth 1 | sort; "
                                              "readlink /data/local/tmp/morvane/find")}).text(),
             QStringLiteral("/storage\n/storage/1A2B-3C4D\n/storage/emulated\n/storage/self\n/data/local/tmp/morvane/busybox\n"));
    QVERIFY(device.remove(QStringLiteral("/data/local/tmp/morvane")));
}

void TestEmuDevice::screencapWritesPng()
{
    EmulatedDevice& device = shared();
    const QByteArray screen = device.stateFile(QStringLiteral("screen.png"));
    QVERIFY(screen.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(adbShell(device, {QStringLiteral("screencap -p /sdcard/s.png")}).text(), QString());
    QCOMPARE(device.readFile(QStringLiteral("/sdcard/s.png")), screen);
    const AdbServerEnv::Result out = adbOn(device, {QStringLiteral("exec-out"), QStringLiteral("screencap"), QStringLiteral("-p")});
    QCOMPARE(out.output, screen);
}

void TestEmuDevice::kodiLayouts_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("kodi");
    QTest::addColumn<QString>("relocation"); // what cat of /sdcard/xbmc_env.properties prints
    const QString none = QStringLiteral("cat: can't open '/sdcard/xbmc_env.properties': No such file or directory\n");
    QTest::newRow("Android 7.1") << 25 << "7.1.2" << "/sdcard/Android/data/org.xbmc.kodi/files/.kodi" << none;
    QTest::newRow("Android 9") << 28 << "9" << "/sdcard/Android/data/org.xbmc.kodi/files/.kodi" << none;
    QTest::newRow("Android 11") << 30 << "11" << "/sdcard/kodi_data/org.xbmc.kodi/files/.kodi"
                                << "xbmc.data=/sdcard/kodi_data/org.xbmc.kodi/files\n";
}

void TestEmuDevice::kodiLayouts()
{
    QFETCH(int, sdk);
    QFETCH(QString, release);
    QFETCH(QString, kodi);
    QFETCH(QString, relocation);
    EmulatedDevice& device = shared();
    QVERIFY(device.setSdk(sdk));
    QCOMPARE(EmulatedDevice::kodiDataFolder(device.kodiLayout()), kodi);
    QCOMPARE(adbShell(device, {QStringLiteral("getprop ro.build.version.sdk; getprop ro.build.version.release")}).text(),
             QStringLiteral("%1\n%2\n").arg(sdk).arg(release));
    QCOMPARE(adbShell(device, {QStringLiteral("cat /sdcard/xbmc_env.properties")}).text(), relocation);
    QCOMPARE(adbShell(device, {QStringLiteral("ls ") + kodi}).text(), QStringLiteral("Thumbnails\naddons\ntemp\nuserdata\n"));
    const QString userdata = adbShell(device, {QStringLiteral("ls ") + kodi + QStringLiteral("/userdata")}).text();
    QVERIFY2(userdata.contains(QLatin1String("guisettings.xml\n")) && userdata.contains(QLatin1String("sources.xml\n")),
             qPrintable(userdata));
    QVERIFY(!userdata.contains(QLatin1String("advancedsettings.xml")));
    QVERIFY(adbShell(device, {QStringLiteral("cat ") + kodi + QStringLiteral("/temp/kodi.log")}).text().contains(QLatin1String("Starting Kodi")));
    QCOMPARE(adbShell(device, {QStringLiteral("find ") + kodi + QStringLiteral("/Thumbnails -type f | wc -l")}).text().trimmed(),
             QStringLiteral("3"));
    // Kodi's own folder is there in every layout; the data only in one place.
    QCOMPARE(adbShell(device, {QStringLiteral("ls -d /sdcard/Android/data/org.xbmc.kodi/files /sdcard/*/org.xbmc.kodi/files/.kodi "
                                              "/sdcard/Android/data/org.xbmc.kodi/files/.kodi 2>/dev/null")}).text(),
             QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files\n") + kodi + QLatin1Char('\n'));
}

void TestEmuDevice::rebootDropsConnection()
{
    // Rebooted in initTestCase: adb reconnects a dropped TCP device by
    // itself, after some seconds.
    AdbServerEnv& adb = *m_rebooted.adb;
    const QString serial = m_rebooted.device.serial();
    QCOMPARE(m_rebooted.device.recordedServices().last(), QStringLiteral("reboot:"));
    QVERIFY(adb.waitForState(serial, QStringLiteral("device"), 30000));
    QCOMPARE(adb.run({QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("echo back")}).text(),
             QStringLiteral("back\n"));
}

void TestEmuDevice::offlineDeviceIsListed()
{
    // Started in initTestCase: adb waits 10 s for the handshake, then gives
    // up, still with exit 0, and keeps the device listed as offline.
    QProcess& client = m_offline.client;
    const QString serial = m_offline.device.serial();
    QVERIFY(client.state() == QProcess::NotRunning || client.waitForFinished(30000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(client.readAll()), QStringLiteral("failed to connect to %1\n").arg(serial));
    QCOMPARE(m_offline.adb->deviceState(serial), QStringLiteral("offline"));
    const AdbServerEnv::Result shell =
        m_offline.adb->run({QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("echo"), QStringLiteral("hi")});
    QCOMPARE(shell.exitCode, 1);
    QCOMPARE(shell.text(), QStringLiteral("error: device offline\n"));
}

QTEST_GUILESS_MAIN(TestEmuDevice)
#include "tst_emudevice.moc"
