// The test bed itself, proven with the real adb client: states, shell_v2 and
// v1 (exit codes, streams, input, terminals), quoting, sync push/pull, the
// legacy install, the file system a device has (read-only root, full and
// read-only volumes, unreadable files), a device that stops in the middle of
// a push, reboot, tcpip and the record. The
// stub commands have tst_emudevice_stubs.
//
// Most cases share two running devices (one per shell protocol) and put their
// state back before use; the cases that wait on adb's own timers (offline,
// reboot) start in initTestCase and are judged last.

#include "adbpacket.h"
#include "shareddevicetest.h"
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
    // Wraps text in single quotes and turns each inner quote into '\'' (close, escaped quote,
    // reopen): "it's" becomes 'it'\''s', which the shell reads back as the one word it's.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QByteArray randomBytes(int size)
{
    // Each byte is drawn from 0 to 255, so the content differs from run to run and covers every
    // byte value, NUL included.
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return data;
}

bool writeHostFile(const QString& path, const QByteArray& data)
{
    // Parent folders are made first; true only when the file opened and every byte was written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readHostFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file and an empty one compare
    // equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Relative path -> content ("/" suffix and no content for folders).
QMap<QString, QByteArray> treeOf(const QString& dir)
{
    // Keys are relative to dir: the size plus one skips the separator, so "/t/p/sub/x" under
    // "/t/p" gives "sub/x". Hidden entries count, and the sorted map makes two trees comparable
    // whatever order the iterator walks them in.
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

// A host's side of the adb transport spoken by hand, for what adb only does
// from a real terminal: the window size of a pty shell.
class RawAdbClient
{
public:
    // Handshake in order: CNXN, waiting for the device's CNXN, then OPEN of the service; the
    // device's OKAY carries its own stream id in arg0, which every later packet is addressed to.
    bool open(quint16 port, const QByteArray& service)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (!m_socket.waitForConnected(5000))
            return false;
        send(AdbPacket::Cnxn, AdbPacket::Version, AdbPacket::MaxPayload, "host::\0");
        AdbPacket packet;
        if (!next(packet) || packet.command != AdbPacket::Cnxn)
            return false;
        // The service name goes out NUL-terminated.
        send(AdbPacket::Open, LocalId, 0, service + '\0');
        if (!next(packet) || packet.command != AdbPacket::Okay)
            return false;
        m_remoteId = packet.arg0;
        return true;
    }

    // Each call sends one WRTE holding exactly one shell packet, without waiting for the device's
    // OKAY.
    void write(ShellPacket::Id id, const QByteArray& data)
    {
        send(AdbPacket::Wrte, LocalId, m_remoteId, ShellPacket::encode(id, data));
    }

    // The shell packets until the device closes the stream.
    QList<ShellPacket> readToEnd()
    {
        // Every WRTE is acknowledged so the device keeps sending; payloads are joined before
        // parsing, so a shell packet split across WRTEs is still read whole. The loop also ends
        // when next fails, and any trailing incomplete shell packet is left out.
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
    // The client opens a single stream, so one fixed local id serves for all packets.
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
            // Parses what is already buffered before reading more; a broken packet or 10 s without
            // data returns false.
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

    // Steps run in order and the chain stops at the first failure: server, then root, then device
    // in the requested state.
    bool start(EmulatedDevice::State state)
    {
        adb = std::make_unique<AdbServerEnv>();
        device.setLifetime(240);
        device.setRebootDowntime(300);
        return adb->isValid() && adb->run({QStringLiteral("start-server")}).exitCode == 0
            && device.buildRoot(dir.filePath(QStringLiteral("root"))) && device.start(state);
    }
    // The client goes first, then adb forgets the serial while the device still answers, then the
    // device stops and its server is dropped; port() is only checked so a device that never
    // started is not disconnected.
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

// Lets QTest columns and QFETCH carry the shell protocol.
Q_DECLARE_METATYPE(EmulatedDevice::ShellProtocol)

class TestEmuDevice : public SharedDeviceTest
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
    void v1CommandsInATerminal();
    void shellWordArrivesWhole_data();
    void shellWordArrivesWhole();
    void shellEndsWhenClientGoesAway();
    void stopEndsOpenStreams();
    void shellSeesOnlyItsOwnProcesses();
    void pushAndPullOddName();
    void recursivePullIsByteIdentical();
    void absoluteLinkResolvesInsideRoot();
    void unreadableFileNeedsTheShell();
    void deniedFolderIsClosedToTheShell();
    void readOnlyRoot_data();
    void readOnlyRoot();
    void volumesRefuseWrites();
    void pushStopsTheDevice();
    void legacyInstall_data();
    void legacyInstall();
    void tcpipRestartsInTcpMode();
    void wirelessAddressOptionNamesTheRoute();
    void recordHoldsServices();
    void rebootDropsConnection();
    void offlineDeviceIsListed();

private:
    // m_dev, a device of the test's own: built, set up by the test, started.
    void buildDevice();
    void startDevice(EmulatedDevice::State state = EmulatedDevice::State::Device);

    // A test's own device and its folder, null unless the test builds one; cleanup resets both.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EmulatedDevice> m_dev;
    // These two outlive every case: started in initTestCase, judged by the last two cases, stopped
    // in cleanupTestCase.
    BackgroundDevice m_rebooted;
    BackgroundDevice m_offline;
};

void TestEmuDevice::initTestCase()
{
    startShared();
    // adb waits 10 s for the handshake of an offline device and some seconds
    // before it reconnects a rebooted one: both run alongside the rest.
    QVERIFY2(m_offline.start(EmulatedDevice::State::Offline), qPrintable(m_offline.device.errorString()));
    // The offline connect runs in the background, as adb blocks on the handshake;
    // offlineDeviceIsListed reads its output at the end.
    m_offline.client.setProcessEnvironment(m_offline.adb->environment());
    m_offline.client.setProcessChannelMode(QProcess::MergedChannels);
    m_offline.client.start(m_offline.adb->adbPath(), {QStringLiteral("connect"), m_offline.device.serial()});
    QVERIFY2(m_rebooted.start(EmulatedDevice::State::Device), qPrintable(m_rebooted.device.errorString()));
    const QString serial = m_rebooted.device.serial();
    // The rebooted device must be fully connected before the reboot, or rebootDropsConnection
    // could not tell a reconnect from a first connect.
    QCOMPARE(m_rebooted.adb->run({QStringLiteral("connect"), serial}).text(), QStringLiteral("connected to %1\n").arg(serial));
    QVERIFY(m_rebooted.adb->waitForState(serial, QStringLiteral("device"), 10000));
    const AdbServerEnv::Result rebooted = m_rebooted.adb->run({QStringLiteral("-s"), serial, QStringLiteral("reboot")});
    QCOMPARE(rebooted.exitCode, 0);
    // Checked right after the reboot: the device has already left the "device" state.
    QVERIFY(m_rebooted.adb->deviceState(serial) != QLatin1String("device"));
}

void TestEmuDevice::cleanupTestCase()
{
    // Background devices stop first; the shared devices and their server go last.
    m_rebooted.stop();
    m_offline.stop();
    stopShared();
}

void TestEmuDevice::cleanup()
{
    // Only tests that built m_dev have anything to undo here.
    if (!m_dev)
        return;
    // Disconnect before stopping, so adb forgets the serial instead of trying to reconnect it.
    if (m_dev->port() > 0)
        m_adb->run({QStringLiteral("disconnect"), m_dev->serial()}, 10000);
    QVERIFY(m_dev->stop());
    QVERIFY(!m_dev->isRunning());
    // Allows up to 5 s for chrooted processes to go before the folder they ran in is removed.
    QTRY_VERIFY_WITH_TIMEOUT(processesIn(m_dev->rootPath()).isEmpty(), 5000);
    // The device is reset before the folder that holds its root.
    m_dev.reset();
    m_dir.reset();
}

void TestEmuDevice::buildDevice()
{
    // Each test gets a fresh root in its own temporary folder; tests that configure the device
    // call this, change it, then call startDevice.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dev = std::make_unique<EmulatedDevice>();
    QVERIFY2(m_dev->buildRoot(m_dir->filePath(QStringLiteral("root"))), qPrintable(m_dev->errorString()));
    m_dev->setLifetime(120);
}

void TestEmuDevice::startDevice(EmulatedDevice::State state)
{
    // Tests that need no setup get a default device built here.
    if (!m_dev)
        buildDevice();
    QVERIFY2(m_dev->start(state), qPrintable(m_dev->errorString()));
    // Only a device in the Device state is connected here; tests of other states connect it
    // themselves, since adb lists them differently.
    if (state == EmulatedDevice::State::Device)
        connectDevice(m_dev->serial());
}

void TestEmuDevice::connectedDeviceIsListed()
{
    startDevice();
    const AdbServerEnv::Result listed = m_adb->run({QStringLiteral("devices"), QStringLiteral("-l")});
    // The trailing blank keeps a serial from matching a longer one it prefixes.
    QVERIFY2(listed.text().contains(m_dev->serial() + QLatin1String(" ")), listed.output.constData());
    QVERIFY2(listed.text().contains(QLatin1String(" device product:emubox model:EmuBox device:emubox")),
             listed.output.constData());
    // The v2 device announces shell_v2 and the v1 device announces no feature at all.
    QCOMPARE(adbOn(*m_dev, {QStringLiteral("features")}).text(), QStringLiteral("shell_v2\n"));
    QCOMPARE(adbOn(m_v1, {QStringLiteral("features")}).text(), QString());
}

void TestEmuDevice::recoveryDeviceIsListed()
{
    startDevice(EmulatedDevice::State::Recovery);
    // The connect's output is not checked; the listed state is awaited instead.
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
    // adb refuses the shell on its own side, so the device never records the service.
    QVERIFY(!m_dev->recordedServices().contains(QStringLiteral("shell,v2,raw:echo hi")));
}

void TestEmuDevice::shellProtocol_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // One message reused: v2 sends it on stderr, v1 merges it into the output.
    const QString missing = QStringLiteral("ls: /sdcard/missing: No such file or directory\n");
    QTest::newRow("v2 false") << Protocol::V2 << "false" << 1 << "" << "";
    QTest::newRow("v2 exit 3") << Protocol::V2 << "exit 3" << 3 << "" << "";
    // pwd shows that the shell starts in "/".
    QTest::newRow("v2 streams apart") << Protocol::V2 << "pwd; echo err >&2; echo out" << 0 << "/\nout\n" << "err\n";
    QTest::newRow("v2 missing path") << Protocol::V2 << "ls /sdcard/missing" << 1 << "" << missing;
    QTest::newRow("v2 present path") << Protocol::V2 << "ls -d /sdcard/Download" << 0 << "/sdcard/Download\n" << "";
    QTest::newRow("v2 /dev/null") << Protocol::V2 << "echo x > /dev/null; wc -c < /dev/null" << 0 << "0\n" << "";
    // Shell v1 carries no exit code and merges the streams.
    QTest::newRow("v1 false") << Protocol::V1 << "false" << 0 << "" << "";
    QTest::newRow("v1 exit 3") << Protocol::V1 << "exit 3" << 0 << "" << "";
    QTest::newRow("v1 streams merged") << Protocol::V1 << "pwd; echo err >&2; echo out" << 0 << "/\nerr\nout\n" << "";
    QTest::newRow("v1 missing path") << Protocol::V1 << "ls /sdcard/missing" << 0 << missing << "";
    // On v1 the status can only be read by printing it.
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
    // Streams are kept apart so the rows can show what v2 separates and what v1 merges.
    const AdbServerEnv::Result ran = adbShell(device, {command}, AdbServerEnv::Streams::Separate);
    QCOMPARE(ran.text(), out);
    QCOMPARE(ran.errorText(), err);
    QCOMPARE(ran.exitCode, exitCode);
    // v2 records the command as a raw shell service, v1 as a plain "shell:" one.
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
    // Closing adb's input ends cat on the device; without it "end" would never come and
    // waitForFinished would time out.
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(10000));
    QCOMPARE(client.readAllStandardOutput(), QByteArray("line one\nline two\nend\n"));
    QCOMPARE(client.exitCode(), 0);
}

void TestEmuDevice::terminalShellTakesWindowSize()
{
    const EmulatedDevice& device = shared();
    RawAdbClient client;
    // TERM reaches the shell's environment and pty asks for a terminal; read line waits for input,
    // so the window size below arrives before stty runs.
    QVERIFY(client.open(static_cast<quint16>(device.port()),
                        "shell,v2,TERM=xterm-256color,pty:read line; stty size; echo \"$TERM\"; [ -t 1 ] && echo tty"));
    // 30 rows by 100 columns, which stty size prints as "30 100".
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
    // The exit packet carries the status as one byte: 0.
    QCOMPARE(exit, QByteArray(1, '\0'));
}

void TestEmuDevice::v1CommandsInATerminal()
{
    buildDevice();
    m_dev->setShellProtocol(Protocol::V1);
    // The v1 device is rebuilt with its terminal option, so the shared v1 device below shows the
    // same command without it.
    m_dev->setV1Terminal(true);
    startDevice();
    // As adbd before Android 7 runs "shell:": in a terminal, so every LF
    // comes as CR LF (NUL bytes as they are) and stderr is merged.
    const QString command = QStringLiteral("printf 'a\\nb\\0'; echo err >&2; [ -t 1 ] && echo tty");
    const AdbServerEnv::Result ran = adbShell(*m_dev, {command}, AdbServerEnv::Streams::Separate);
    // The terminal turns "a\nb" into "a\r\nb" and passes the NUL as it is.
    QCOMPARE(ran.output, QByteArray("a\r\nb") + '\0' + QByteArray("err\r\ntty\r\n"));
    QCOMPARE(ran.errorText(), QString());
    QCOMPARE(m_dev->recordedServices().last(), QStringLiteral("shell:") + command);
    // Without the option the same command runs raw.
    const AdbServerEnv::Result raw = adbShell(shared(Protocol::V1), {command}, AdbServerEnv::Streams::Separate);
    QCOMPARE(raw.output, QByteArray("a\nb") + '\0' + QByteArray("err\n"));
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
    // None of the rows may run a command: the file that their touch would create never appears.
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
    // Killing the client must end everything the command started on the device, background jobs
    // included.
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
    // Checked at once, with no retry: stop returns only when no process of the device remains.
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
    // The test's own process is invisible from the device's PID namespace, so kill -0 fails and
    // "unseen" is printed.
    QCOMPARE(adbShell(device, {QStringLiteral("kill -0 ") + self + QStringLiteral(" 2>/dev/null || echo unseen")}).text(),
             QStringLiteral("unseen\n"));
    // The shell itself is the only process (it expands the pattern alone).
    QCOMPARE(adbShell(device, {QStringLiteral("set -- /proc/[0-9]*; echo $# $1")}).text(), QStringLiteral("1 /proc/1\n"));
    QCOMPARE(adbShell(device, {QStringLiteral("reboot; echo still here")}).text(), QStringLiteral("still here\n"));
    // The clock cannot be set, and grep -c counts the one refusal line.
    QCOMPARE(adbShell(device, {QStringLiteral("date -s 2001-01-01 2>&1 | grep -c 'not permitted'")}).text(),
             QStringLiteral("1\n"));
    QVERIFY(device.isRunning());
}

void TestEmuDevice::pushAndPullOddName()
{
    const EmulatedDevice& device = shared();
    QTemporaryDir dir;
    // Blanks, both quotes, a command substitution, an ampersand and a non-ASCII letter, all of
    // which the sync protocol must carry as they are.
    const QString name = QStringLiteral("a b 'c' \"d\" $(x) & é.txt");
    const QByteArray content = randomBytes(1000);
    // The upload lives under "up/" so the pull into "down" cannot land on the same file.
    const QString local = dir.filePath(QStringLiteral("up/") + name);
    QVERIFY(writeHostFile(local, content));

    // The trailing slash pushes into the folder under the file's own name.
    const AdbServerEnv::Result pushed = adbOn(device, {QStringLiteral("push"), local, QStringLiteral("/sdcard/Download/")});
    QVERIFY2(pushed.exitCode == 0, pushed.output.constData());
    QCOMPARE(device.readFile(QStringLiteral("/sdcard/Download/") + name), content);
    // The sync record holds the path without the ",mode" suffix the push sends.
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
    // The tree is built from nothing, so only the files below are there.
    dev.remove(QStringLiteral("/sdcard/tree"));
    const QString tree = QStringLiteral("/sdcard/tree");
    QVERIFY(dev.writeFile(tree + QStringLiteral("/top.txt"), "top\n"));
    // The sizes sit around one 64 KiB DATA chunk: 700 KiB spans many chunks, 65536 is exactly one,
    // 65537 is one byte more, and the empty file sends none.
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
    // Nine entries: top.txt, three folders under "sub dir" and ".hidden" plus "empty folder", and
    // the four files below them.
    QCOMPARE(expected.size(), 9);
    // The device's files, read from the host side, must match the pulled copy byte for byte, empty
    // folder and hidden entries included.
    QCOMPARE(treeOf(local), expected);
}

void TestEmuDevice::absoluteLinkResolvesInsideRoot()
{
    EmulatedDevice& device = shared();
    QVERIFY(device.writeFile(QStringLiteral("/sdcard/Download/x.txt"), "inside\n"));
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("x.txt"));
    // Pulled through another name of the same folder; its link must resolve inside the device
    // root, as the shell's cat below shows it does.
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
        // A refused pull prints no "pulled" summary.
        QVERIFY(!pulled.text().contains(QLatin1String("pulled")));
    }
    // The shell reads it: a copy elsewhere pulls.
    QCOMPARE(adbShell(device, {QStringLiteral("cp /sdcard/Movies/locked/film.mkv /data/local/tmp/ && echo copied")}).text(),
             QStringLiteral("copied\n"));
    const AdbServerEnv::Result staged =
        adbOn(device, {QStringLiteral("pull"), QStringLiteral("/data/local/tmp/film.mkv"), dir.path()});
    QVERIFY2(staged.text().contains(QLatin1String("1 file pulled")), staged.output.constData());
    // The staged copy is removed so the shared device holds nothing new.
    QVERIFY(device.remove(QStringLiteral("/data/local/tmp/film.mkv")));
}

void TestEmuDevice::deniedFolderIsClosedToTheShell()
{
    EmulatedDevice& device = shared();
    const QString app = QStringLiteral("/sdcard/Android/data/com.example.app/files");
    const QString open = QStringLiteral("/sdcard/Download/open.txt");
    QVERIFY(device.writeFile(app + QStringLiteral("/secret.txt"), "secret\n"));
    QVERIFY(device.writeFile(open, "open\n"));
    QVERIFY(device.denyShellRead(app));
    const AdbServerEnv::Result listed = adbShell(device, {QStringLiteral("ls ") + app});
    QCOMPARE(listed.exitCode, 1);
    // Unlike the pull list, this blocks the shell itself.
    QCOMPARE(listed.text(), QStringLiteral("ls: can't open '%1': Permission denied\n").arg(app));
    // busybox refuses to copy or remove it without a word, as on a device.
    for (const QString& command : {QStringLiteral("cp -R %1 /data/local/tmp/copy").arg(app), QStringLiteral("rm -r ") + app}) {
        // Each command fails with status 1 and prints nothing.
        const AdbServerEnv::Result refused = adbShell(device, {command});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.text(), QString());
    }
    QCOMPARE(adbShell(device, {QStringLiteral("mv %1 /sdcard/moved").arg(app)}).text(),
             QStringLiteral("mv: can't rename '%1': Permission denied\n").arg(app));
    // The shell owns everything else and works with it as before.
    QCOMPARE(adbShell(device, {QStringLiteral("cat %1 && echo new > /sdcard/Download/new.txt && rm -r /data/local/tmp/copy "
                                              "/sdcard/Download/new.txt && echo ok").arg(open)})
                 .text(),
             QStringLiteral("open\nok\n"));
    // The sync service still reads it.
    QTemporaryDir dir;
    // The shell's block does not reach the sync service: the file still pulls.
    const AdbServerEnv::Result pulled = adbOn(device, {QStringLiteral("pull"), app + QStringLiteral("/secret.txt"), dir.path()});
    QVERIFY2(pulled.exitCode == 0, pulled.output.constData());
    // As built again, the shell has its power back.
    QVERIFY(device.resetState());
    QCOMPARE(adbShell(device, {QStringLiteral("cat %1/secret.txt").arg(app)}).text(), QStringLiteral("secret\n"));
    QVERIFY(device.remove(QStringLiteral("/sdcard/Android/data/com.example.app")) && device.remove(open));
}

void TestEmuDevice::readOnlyRoot_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("root") << "touch /x" << 1 << "touch: /x: Read-only file system\n";
    QTest::newRow("system") << "mkdir /system/xbin/new" << 1
                            << "mkdir: can't create directory '/system/xbin/new': Read-only file system\n";
    // The shell runs in "/", so a relative name lands on the read-only root.
    QTest::newRow("relative path from /") << "echo hi > garbage.txt" << 1
                                          << "/system/bin/sh: can't create garbage.txt: Read-only file system\n";
    QTest::newRow("stub of the system") << "rm /system/bin/pm" << 1 << "rm: can't remove '/system/bin/pm': Read-only file system\n";
    // Every place a device may write to, the removable volume and /dev included, takes a file and
    // lets it go again.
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
    // 64 KiB free on the removable volume, and read-only internal storage, both set before the
    // device starts.
    QVERIFY(m_dev->setVolumeFree(removable, 64 * 1024));
    QVERIFY(m_dev->setVolumeReadOnly(QStringLiteral("/sdcard")));
    // Written to the root before the device starts, so the shell has 300 KiB to copy.
    QVERIFY(m_dev->writeFile(QStringLiteral("/data/local/tmp/big.bin"), randomBytes(300 * 1024)));
    startDevice();
    QVERIFY(m_dev->exists(removable + QStringLiteral("/Movies/Holiday 2023.mkv")));

    // A push that does not fit fails and leaves nothing behind.
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("big.bin"));
    QVERIFY(writeHostFile(local, randomBytes(200 * 1024)));
    // 200 KiB cannot fit in 64 KiB; the sync server removes the partial file on its write error.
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
    // The part holds at least one byte and never more than the free space.
    QVERIFY2(part > 0 && part <= 64 * 1024, qPrintable(QString::number(part)));

    // The read-only internal storage.
    const AdbServerEnv::Result refused = adbShell(*m_dev, {QStringLiteral("touch /sdcard/Download/x")});
    QCOMPARE(refused.text(), QStringLiteral("touch: /sdcard/Download/x: Read-only file system\n"));
    // A push to the read-only volume fails on the file's creation.
    const AdbServerEnv::Result notPushed = adbOn(*m_dev, {QStringLiteral("push"), local, QStringLiteral("/sdcard/Download/")});
    QCOMPARE(notPushed.exitCode, 1);
    QVERIFY2(notPushed.text().contains(QLatin1String("Read-only file system")), notPushed.output.constData());

    // What the device wrote stays in the root folder once it stops.
    m_adb->run({QStringLiteral("disconnect"), m_dev->serial()});
    QVERIFY(m_dev->stop());
    QCOMPARE(QFileInfo(m_dev->hostPath(removable + QStringLiteral("/big.bin"))).size(), part);
    QVERIFY(m_dev->exists(removable + QStringLiteral("/Movies/Holiday 2023.mkv")));
}

void TestEmuDevice::pushStopsTheDevice()
{
    buildDevice();
    const QString target = QStringLiteral("/sdcard/Download/film.mkv");
    QVERIFY(m_dev->writeFile(target, "the old film"));
    // The device stops once 256 KiB of the push are written: four 64 KiB chunks reach that mark.
    m_dev->setStopDuringPush(256 * 1024);
    startDevice();
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("film.mkv"));
    QVERIFY(writeHostFile(local, randomBytes(4 * 1024 * 1024)));

    const AdbServerEnv::Result pushed = adbOn(*m_dev, {QStringLiteral("push"), local, target});
    QCOMPARE(pushed.exitCode, 1);
    // The device is gone mid-transfer, so adb reports it could not read the answer.
    QVERIFY2(pushed.text().contains(QLatin1String("adb: error: failed to copy '") + local + QLatin1String("' to '")
                                    + target + QLatin1String("': couldn't read from device")),
             pushed.output.constData());
    // adb prints its summary all the same.
    QVERIFY2(pushed.text().contains(QLatin1String("0 files pushed")), pushed.output.constData());
    // The sync server reports STOP and waits to be killed; the device program then stops on its
    // own.
    QTRY_VERIFY_WITH_TIMEOUT(!m_dev->isRunning(), 5000);
    // The old file is gone, and what stands under its name is cut short.
    const qint64 part = QFileInfo(m_dev->hostPath(target)).size();
    // At least the 256 KiB mark was written, less than the whole 4 MiB.
    QVERIFY2(part >= 256 * 1024 && part < 4 * 1024 * 1024, qPrintable(QString::number(part)));
    // The stop is recorded under the pushed path.
    QVERIFY(m_dev->recordedSyncRequests().contains(QStringLiteral("STOP ") + target));
    // Once stopped, the device takes no more commands.
    QVERIFY(adbOn(*m_dev, {QStringLiteral("shell"), QStringLiteral("true")}).exitCode != 0);
}

void TestEmuDevice::legacyInstall_data()
{
    QTest::addColumn<Protocol>("protocol");
    // pm's answer reaches adb's exit code only through the shell protocol.
    QTest::addColumn<int>("failureExitCode");
    // Through v2 a failed install reaches adb's exit code as 1; through v1 adb still exits 0.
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
    // A file the device's pm takes for a valid package with that name.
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
    // The uploaded package is gone once the install is over.
    QVERIFY(!device.exists(QStringLiteral("/data/local/tmp/good.apk")));

    const QString bad = dir.filePath(QStringLiteral("bad.apk"));
    QVERIFY(writeHostFile(bad, "not a zip file\n"));
    const AdbServerEnv::Result refused = adbOn(device, {QStringLiteral("install"), bad});
    QCOMPARE(refused.exitCode, failureExitCode);
    // The invalid file still goes through the push before pm refuses it.
    QVERIFY(refused.text().startsWith(QLatin1String("Performing Push Install\n")));
    QVERIFY2(refused.text().contains(QLatin1String("Failure [INSTALL_FAILED_INVALID_APK]")), refused.output.constData());

    // Every later install answers with this failure, even for the good package.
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
    // tcpip leaves the requested port in the device's properties.
    QCOMPARE(plain.prop(QStringLiteral("service.adb.tcp.port")), QStringLiteral("5555"));
    // The device keeps serving the connection it already has.
    QCOMPARE(adbShell(plain, {QStringLiteral("echo still connected")}).text(), QStringLiteral("still connected\n"));
    QCOMPARE(m_adb->run({QStringLiteral("connect"), QStringLiteral("127.0.0.1:5555")}).text(),
             QStringLiteral("failed to connect to '127.0.0.1:5555': Connection refused\n"));

    // On an address of its own it listens there, and the connect succeeds.
    buildDevice();
    // A loopback address of its own where port 5555 is free.
    const QString address = EmulatedDevice::freeLoopbackAddress(5555);
    QVERIFY(!address.isEmpty());
    QVERIFY(m_dev->setWirelessAddress(address));
    startDevice();
    // The device's route names its own wireless address.
    QCOMPARE(adbShell(*m_dev, {QStringLiteral("ip route")}).text(),
             QStringLiteral("127.0.0.0/8 dev wlan0 proto kernel scope link src %1\n").arg(address));
    QCOMPARE(adbOn(*m_dev, {QStringLiteral("tcpip"), QStringLiteral("5555")}).text(),
             QStringLiteral("restarting in TCP mode port: 5555\n"));
    const QString wireless = address + QStringLiteral(":5555");
    QCOMPARE(m_adb->run({QStringLiteral("connect"), wireless}).text(), QStringLiteral("connected to %1\n").arg(wireless));
    QCOMPARE(m_adb->run({QStringLiteral("-s"), wireless, QStringLiteral("shell"), QStringLiteral("echo over wifi")}).text(),
             QStringLiteral("over wifi\n"));
    // The wireless serial is dropped here; cleanup disconnects only the device's own serial.
    QCOMPARE(m_adb->run({QStringLiteral("disconnect"), wireless}).exitCode, 0);
}

// Started by hand on a root built for 127.0.0.1, the device names the
// address it was given.
void TestEmuDevice::wirelessAddressOptionNamesTheRoute()
{
    buildDevice();
    const QString address = QStringLiteral("127.3.4.5");
    QProcess device;
    device.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Started without EmulatedDevice::start, to show that the option alone changes the address the
    // device names.
    device.start(EmulatedDevice::executablePath(),
                 {QStringLiteral("--root"), m_dev->rootPath(), QStringLiteral("--wireless-address"), address,
                  QStringLiteral("--lifetime"), QStringLiteral("60"), QStringLiteral("--die-with-parent")});
    QVERIFY(device.waitForStarted(10000));
    // The device program's first line announces its port.
    QTRY_VERIFY_WITH_TIMEOUT(device.canReadLine(), 10000);
    const QByteArray first = device.readLine().trimmed();
    QVERIFY2(first.startsWith("PORT "), first.constData());
    const QString serial = QStringLiteral("127.0.0.1:") + QString::fromLatin1(first.mid(5));

    connectDevice(serial);
    // connectDevice's failed checks do not end this function, so it stops here itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_adb->run({QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("ip route")}).text(),
             QStringLiteral("127.0.0.0/8 dev wlan0 proto kernel scope link src 127.3.4.5\n"));

    // This device is not m_dev's running device, so cleanup would not disconnect it.
    m_adb->run({QStringLiteral("disconnect"), serial}, 10000);
    device.terminate();
    QVERIFY(device.waitForFinished(10000));
}

void TestEmuDevice::recordHoldsServices()
{
    startDevice();
    adbShell(*m_dev, {QStringLiteral("echo"), QStringLiteral("one two")});
    m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("exec-out"), QStringLiteral("echo"), QStringLiteral("a b")});
    m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("pull"),
                QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/temp/kodi.log"), m_dir->filePath(QStringLiteral("kodi.log"))});
    // The shell and exec services are recorded with their command lines, and the whole pull
    // appears as one "sync:" service.
    QCOMPARE(m_dev->recordedServices(),
             (QStringList{QStringLiteral("shell,v2,raw:echo one two"), QStringLiteral("exec:echo 'a b'"), QStringLiteral("sync:")}));
    const QStringList sync = m_dev->recordedSyncRequests();
    // RECV is recorded before the file is opened, so it is listed whether or not the file exists.
    QVERIFY2(sync.contains(QStringLiteral("RECV /sdcard/Android/data/org.xbmc.kodi/files/.kodi/temp/kodi.log")), qPrintable(sync.join('\n')));
    // QUIT's path is empty, so its record ends in a blank.
    QCOMPARE(sync.last(), QStringLiteral("QUIT "));
}

void TestEmuDevice::rebootDropsConnection()
{
    // Rebooted in initTestCase: adb reconnects a dropped TCP device by
    // itself, after some seconds.
    AdbServerEnv& adb = *m_rebooted.adb;
    const QString serial = m_rebooted.device.serial();
    // The last service before the reboot is the reboot itself.
    QCOMPARE(m_rebooted.device.recordedServices().last(), QStringLiteral("reboot:"));
    // Up to 30 s for adb to reconnect by itself.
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
    // The client may have finished long before this case runs.
    QVERIFY(client.state() == QProcess::NotRunning || client.waitForFinished(30000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    // All the connect prints, stdout and stderr merged.
    QCOMPARE(QString::fromUtf8(client.readAll()), QStringLiteral("failed to connect to %1\n").arg(serial));
    QCOMPARE(m_offline.adb->deviceState(serial), QStringLiteral("offline"));
    const AdbServerEnv::Result shell =
        m_offline.adb->run({QStringLiteral("-s"), serial, QStringLiteral("shell"), QStringLiteral("echo"), QStringLiteral("hi")});
    QCOMPARE(shell.exitCode, 1);
    // adb refuses the shell on its own side while the device stays offline.
    QCOMPARE(shell.text(), QStringLiteral("error: device offline\n"));
}

// The tests need no GUI.
QTEST_GUILESS_MAIN(TestEmuDevice)
#include "tst_emudevice.moc"
