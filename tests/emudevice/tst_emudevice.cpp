// The test bed itself, proven with the real adb client: states, shell v1
// quoting and exit codes, sync push/pull, the legacy install, reboot, the
// record, and the stub commands of the device root.

#include "adbserverenv.h"
#include "emulateddevice.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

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

} // namespace

class TestEmuDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void connectedDeviceIsListed();
    void recoveryDeviceIsListed();
    void unauthorizedDeviceIsListed();
    void offlineDeviceIsListed();
    void shellEcho();
    void shellWordArrivesWhole_data();
    void shellWordArrivesWhole();
    void shellExitCodeDoesNotReachAdb();
    void shellEndsWhenClientGoesAway();
    void stopEndsOpenStreams();
    void shellSeesOnlyItsOwnProcesses();
    void pushAndPullOddName();
    void recursivePullIsByteIdentical();
    void absoluteLinkResolvesInsideRoot();
    void legacyInstall();
    void rebootDropsConnection();
    void recordHoldsServices();
    void stubCommands_data();
    void stubCommands();
    void stubState();
    void screencapWritesPng();
    void kodiTree();

private:
    void connectDevice();
    AdbServerEnv::Result adbShell(const QStringList& words, int timeoutMs = 20000);
    QList<qint64> processesInRoot() const;

    std::unique_ptr<AdbServerEnv> m_adb;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EmulatedDevice> m_dev;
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
}

void TestEmuDevice::cleanupTestCase()
{
    m_adb.reset();
}

void TestEmuDevice::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dev = std::make_unique<EmulatedDevice>();
    QVERIFY2(m_dev->buildRoot(m_dir->filePath(QStringLiteral("root"))), qPrintable(m_dev->errorString()));
    m_dev->setLifetime(120);
}

void TestEmuDevice::cleanup()
{
    if (m_dev->port() > 0)
        m_adb->run({QStringLiteral("disconnect"), m_dev->serial()}, 10000);
    QVERIFY(m_dev->stop());
    QVERIFY(!m_dev->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(processesInRoot().isEmpty(), 5000);
    m_dev.reset();
    m_dir.reset();
}

void TestEmuDevice::connectDevice()
{
    const AdbServerEnv::Result connected = m_adb->run({QStringLiteral("connect"), m_dev->serial()});
    QCOMPARE(connected.text(), QStringLiteral("connected to %1\n").arg(m_dev->serial()));
    QVERIFY(m_adb->waitForState(m_dev->serial(), QStringLiteral("device"), 10000));
}

AdbServerEnv::Result TestEmuDevice::adbShell(const QStringList& words, int timeoutMs)
{
    return m_adb->run(QStringList{QStringLiteral("-s"), m_dev->serial(), QStringLiteral("shell")} + words, timeoutMs);
}

QList<qint64> TestEmuDevice::processesInRoot() const
{
    const QString root = QFileInfo(m_dev->rootPath()).canonicalFilePath();
    QList<qint64> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/root").arg(entry)).symLinkTarget() == root)
            pids.append(pid);
    }
    return pids;
}

void TestEmuDevice::connectedDeviceIsListed()
{
    QVERIFY2(m_dev->start(), qPrintable(m_dev->errorString()));
    connectDevice();
    const AdbServerEnv::Result listed = m_adb->run({QStringLiteral("devices"), QStringLiteral("-l")});
    QVERIFY2(listed.text().contains(m_dev->serial() + QLatin1String(" ")), listed.output.constData());
    QVERIFY2(listed.text().contains(QLatin1String(" device product:emubox model:EmuBox device:emubox")),
             listed.output.constData());
}

void TestEmuDevice::recoveryDeviceIsListed()
{
    QVERIFY(m_dev->start(EmulatedDevice::State::Recovery));
    m_adb->run({QStringLiteral("connect"), m_dev->serial()});
    QVERIFY(m_adb->waitForState(m_dev->serial(), QStringLiteral("recovery"), 10000));
}

void TestEmuDevice::unauthorizedDeviceIsListed()
{
    QVERIFY(m_dev->start(EmulatedDevice::State::Unauthorized));
    // adb connect reports the failure but still exits 0.
    const AdbServerEnv::Result connected = m_adb->run({QStringLiteral("connect"), m_dev->serial()});
    QCOMPARE(connected.exitCode, 0);
    QCOMPARE(connected.text(), QStringLiteral("failed to authenticate to %1\n").arg(m_dev->serial()));
    QVERIFY(m_adb->waitForState(m_dev->serial(), QStringLiteral("unauthorized"), 10000));
    const AdbServerEnv::Result shell = adbShell({QStringLiteral("echo"), QStringLiteral("hi")});
    QCOMPARE(shell.exitCode, 1);
    QVERIFY2(shell.text().startsWith(QLatin1String("error: device unauthorized.")), shell.output.constData());
    QVERIFY(!m_dev->recordedServices().contains(QStringLiteral("shell:echo hi")));
}

void TestEmuDevice::offlineDeviceIsListed()
{
    QVERIFY(m_dev->start(EmulatedDevice::State::Offline));
    // adb waits 10 s for the handshake, then gives up, still with exit 0,
    // and keeps the device listed as offline.
    const AdbServerEnv::Result connected = m_adb->run({QStringLiteral("connect"), m_dev->serial()}, 30000);
    QCOMPARE(connected.exitCode, 0);
    QCOMPARE(connected.text(), QStringLiteral("failed to connect to %1\n").arg(m_dev->serial()));
    QCOMPARE(m_adb->deviceState(m_dev->serial()), QStringLiteral("offline"));
    const AdbServerEnv::Result shell = adbShell({QStringLiteral("echo"), QStringLiteral("hi")});
    QCOMPARE(shell.exitCode, 1);
    QCOMPARE(shell.text(), QStringLiteral("error: device offline\n"));
}

void TestEmuDevice::shellEcho()
{
    QVERIFY(m_dev->start());
    connectDevice();
    const AdbServerEnv::Result echo = adbShell({QStringLiteral("echo"), QStringLiteral("hi")});
    QCOMPARE(echo.exitCode, 0);
    QCOMPARE(echo.text(), QStringLiteral("hi\n"));
    // stdout and stderr arrive merged, and the shell starts in / as on a device.
    const AdbServerEnv::Result merged = adbShell({QStringLiteral("pwd; echo err >&2")});
    QCOMPARE(merged.text(), QStringLiteral("/\nerr\n"));
    const AdbServerEnv::Result null = adbShell({QStringLiteral("echo x > /dev/null; wc -c < /dev/null")});
    QCOMPARE(null.text().trimmed(), QStringLiteral("0"));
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
    QVERIFY(m_dev->start());
    connectDevice();
    // adb joins its shell arguments with blanks; the device shell splits
    // them again, so each piece must be one quoted word for that shell.
    const AdbServerEnv::Result printed =
        adbShell({QStringLiteral("printf"), shellWord(QStringLiteral("<%s>\n")), shellWord(text)});
    QCOMPARE(printed.exitCode, 0);
    QCOMPARE(printed.text(), QLatin1Char('<') + text + QStringLiteral(">\n"));
    QVERIFY(!m_dev->exists(QStringLiteral("/data/local/tmp/ran")));
}

void TestEmuDevice::shellExitCodeDoesNotReachAdb()
{
    QVERIFY(m_dev->start());
    connectDevice();
    // Shell v1 carries no exit code: adb exits 0 whatever the command did.
    QCOMPARE(adbShell({QStringLiteral("false")}).exitCode, 0);
    QCOMPARE(adbShell({QStringLiteral("exit 3")}).exitCode, 0);
    const AdbServerEnv::Result missing = adbShell({QStringLiteral("ls"), QStringLiteral("/sdcard/missing")});
    QCOMPARE(missing.exitCode, 0);
    QCOMPARE(missing.text(), QStringLiteral("ls: /sdcard/missing: No such file or directory\n"));
    const AdbServerEnv::Result present = adbShell({QStringLiteral("ls"), QStringLiteral("-d"), QStringLiteral("/sdcard/Download")});
    QCOMPARE(present.exitCode, 0);
    QCOMPARE(present.text(), QStringLiteral("/sdcard/Download\n"));
    // The only way to learn a result is to print it.
    QCOMPARE(adbShell({QStringLiteral("ls /sdcard/missing >/dev/null 2>&1; echo $?")}).text(), QStringLiteral("1\n"));
}

void TestEmuDevice::shellEndsWhenClientGoesAway()
{
    QVERIFY(m_dev->start());
    connectDevice();
    QProcess client;
    client.setProcessEnvironment(m_adb->environment());
    client.start(m_adb->adbPath(), {QStringLiteral("-s"), m_dev->serial(), QStringLiteral("shell"),
                                    QStringLiteral("sleep 90 & sleep 91")});
    QVERIFY(client.waitForStarted(5000));
    // The shell and the background sleep, or the shell replaced by the last sleep.
    QTRY_VERIFY_WITH_TIMEOUT(processesInRoot().size() >= 2, 10000);
    client.kill();
    QVERIFY(client.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(processesInRoot().isEmpty(), 10000);
}

void TestEmuDevice::stopEndsOpenStreams()
{
    QVERIFY(m_dev->start());
    connectDevice();
    QProcess client;
    client.setProcessEnvironment(m_adb->environment());
    client.start(m_adb->adbPath(), {QStringLiteral("-s"), m_dev->serial(), QStringLiteral("shell"),
                                    QStringLiteral("sleep 90")});
    QVERIFY(client.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!processesInRoot().isEmpty(), 10000);
    QVERIFY(m_dev->stop());
    QVERIFY(processesInRoot().isEmpty());
    // The stream's end is all a v1 client learns: it exits 0.
    QVERIFY(client.waitForFinished(10000));
    QCOMPARE(client.exitCode(), 0);
}

void TestEmuDevice::shellSeesOnlyItsOwnProcesses()
{
    QVERIFY(m_dev->start());
    connectDevice();
    // A PID namespace per command: "reboot", "kill -1" and the like cannot
    // reach the host, and /proc shows the command's processes only.
    const QString self = QString::number(QCoreApplication::applicationPid());
    QCOMPARE(adbShell({QStringLiteral("kill -0 ") + self + QStringLiteral(" 2>/dev/null || echo unseen")}).text(),
             QStringLiteral("unseen\n"));
    // The shell, ls and grep.
    QCOMPARE(adbShell({QStringLiteral("ls /proc | grep -c '^[0-9]'")}).text(), QStringLiteral("3\n"));
    QCOMPARE(adbShell({QStringLiteral("reboot; echo still here")}).text(), QStringLiteral("still here\n"));
    QVERIFY(m_dev->isRunning());
}

void TestEmuDevice::pushAndPullOddName()
{
    QVERIFY(m_dev->start());
    connectDevice();
    const QString name = QStringLiteral("a b 'c' \"d\" $(x) & é.txt");
    const QByteArray content = randomBytes(1000);
    const QString local = m_dir->filePath(QStringLiteral("up/") + name);
    QVERIFY(writeHostFile(local, content));

    const AdbServerEnv::Result pushed = m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("push"), local,
                                                    QStringLiteral("/sdcard/Download/")});
    QVERIFY2(pushed.exitCode == 0, pushed.output.constData());
    QCOMPARE(m_dev->readFile(QStringLiteral("/sdcard/Download/") + name), content);
    QVERIFY(m_dev->recordedSyncRequests().contains(QStringLiteral("SEND /sdcard/Download/") + name));

    const QString back = m_dir->filePath(QStringLiteral("down"));
    QVERIFY(QDir().mkpath(back));
    const AdbServerEnv::Result pulled = m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("pull"),
                                                    QStringLiteral("/sdcard/Download/") + name, back});
    QVERIFY2(pulled.exitCode == 0, pulled.output.constData());
    QCOMPARE(readHostFile(back + QLatin1Char('/') + name), content);

    // A missing remote file fails with exit 1.
    const AdbServerEnv::Result missing = m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("pull"),
                                                     QStringLiteral("/sdcard/none"), back});
    QCOMPARE(missing.exitCode, 1);
    QCOMPARE(missing.text(), QStringLiteral("adb: error: remote object '/sdcard/none' does not exist\n"));
}

void TestEmuDevice::recursivePullIsByteIdentical()
{
    QVERIFY(m_dev->start());
    connectDevice();
    const QString tree = QStringLiteral("/sdcard/tree");
    QVERIFY(m_dev->writeFile(tree + QStringLiteral("/top.txt"), "top\n"));
    QVERIFY(m_dev->writeFile(tree + QStringLiteral("/sub dir/big one.bin"), randomBytes(700 * 1024)));
    QVERIFY(m_dev->writeFile(tree + QStringLiteral("/sub dir/deeper/empty"), QByteArray()));
    QVERIFY(m_dev->writeFile(tree + QStringLiteral("/sub dir/deeper/it's \"q\".txt"), randomBytes(65536)));
    QVERIFY(m_dev->writeFile(tree + QStringLiteral("/.hidden/x"), randomBytes(65537)));
    QVERIFY(m_dev->makeDir(tree + QStringLiteral("/empty folder")));

    const QString local = m_dir->filePath(QStringLiteral("pulled"));
    const AdbServerEnv::Result pulled =
        m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("pull"), tree, local});
    QVERIFY2(pulled.exitCode == 0, pulled.output.constData());
    const QMap<QString, QByteArray> expected = treeOf(m_dev->hostPath(tree));
    QCOMPARE(expected.size(), 9);
    QCOMPARE(treeOf(local), expected);
}

void TestEmuDevice::absoluteLinkResolvesInsideRoot()
{
    QVERIFY(m_dev->start());
    connectDevice();
    QVERIFY(m_dev->writeFile(QStringLiteral("/sdcard/Download/x.txt"), "inside\n"));
    const QString local = m_dir->filePath(QStringLiteral("x.txt"));
    const AdbServerEnv::Result pulled = m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("pull"),
                                                    QStringLiteral("/storage/self/primary/Download/x.txt"), local});
    QVERIFY2(pulled.exitCode == 0, pulled.output.constData());
    QCOMPARE(readHostFile(local), QByteArray("inside\n"));
    QCOMPARE(adbShell({QStringLiteral("cat /storage/self/primary/Download/x.txt")}).text(), QStringLiteral("inside\n"));
}

void TestEmuDevice::legacyInstall()
{
    QVERIFY(m_dev->start());
    connectDevice();
    const QString good = m_dir->filePath(QStringLiteral("good.apk"));
    QVERIFY(writeHostFile(good, EmulatedDevice::fakeApk(QStringLiteral("com.example.hello"))));
    const AdbServerEnv::Result installed =
        m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("install"), good});
    QCOMPARE(installed.exitCode, 0);
    QVERIFY2(installed.text().endsWith(QLatin1String("Success\n")), installed.output.constData());
    QVERIFY(m_dev->packages().contains(QStringLiteral("com.example.hello")));
    QVERIFY(adbShell({QStringLiteral("pm list packages")}).text().contains(QLatin1String("package:com.example.hello\n")));
    // The legacy path: push into /data/local/tmp, pm install, remove.
    const QStringList services = m_dev->recordedServices();
    QVERIFY2(services.contains(QStringLiteral("shell:pm 'install' '/data/local/tmp/good.apk'")), qPrintable(services.join('\n')));
    QVERIFY2(services.contains(QStringLiteral("shell:rm '/data/local/tmp/good.apk' </dev/null")), qPrintable(services.join('\n')));
    QVERIFY(m_dev->recordedSyncRequests().contains(QStringLiteral("SEND /data/local/tmp/good.apk")));
    QVERIFY(!m_dev->exists(QStringLiteral("/data/local/tmp/good.apk")));

    const QString bad = m_dir->filePath(QStringLiteral("bad.apk"));
    QVERIFY(writeHostFile(bad, "not a zip file\n"));
    const AdbServerEnv::Result refused = m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("install"), bad});
    // pm's answer decides nothing for adb: through the legacy path adb
    // exits 0 either way, and only the text tells.
    QCOMPARE(refused.exitCode, 0);
    QVERIFY(refused.text().startsWith(QLatin1String("Performing Push Install\n")));
    QVERIFY2(refused.text().contains(QLatin1String("Failure [INSTALL_FAILED_INVALID_APK]")), refused.output.constData());

    QVERIFY(m_dev->setInstallResult(QStringLiteral("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]")));
    const AdbServerEnv::Result full = m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("install"), good});
    QCOMPARE(full.exitCode, 0);
    QVERIFY(!full.text().contains(QLatin1String("Success")));
    QVERIFY2(full.text().contains(QLatin1String("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]")), full.output.constData());
}

void TestEmuDevice::rebootDropsConnection()
{
    m_dev->setRebootDowntime(500);
    QVERIFY(m_dev->start());
    connectDevice();
    const AdbServerEnv::Result rebooted = m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("reboot")});
    QCOMPARE(rebooted.exitCode, 0);
    QCOMPARE(m_dev->recordedServices().last(), QStringLiteral("reboot:"));
    QVERIFY(m_adb->deviceState(m_dev->serial()) != QLatin1String("device"));
    // adb reconnects a dropped TCP device by itself, after some seconds.
    QVERIFY(m_adb->waitForState(m_dev->serial(), QStringLiteral("device"), 30000));
    QCOMPARE(adbShell({QStringLiteral("echo"), QStringLiteral("back")}).text(), QStringLiteral("back\n"));
}

void TestEmuDevice::recordHoldsServices()
{
    QVERIFY(m_dev->start());
    connectDevice();
    adbShell({QStringLiteral("echo"), QStringLiteral("one two")});
    m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("pull"), QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/temp/kodi.log"),
                m_dir->filePath(QStringLiteral("kodi.log"))});
    QCOMPARE(m_dev->recordedServices(), (QStringList{QStringLiteral("shell:echo one two"), QStringLiteral("sync:")}));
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
    QTest::newRow("getprop all") << "getprop | grep sdk" << "[ro.build.version.sdk]: [30]\n";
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
    QTest::newRow("pm uninstall missing") << "pm uninstall com.none" << "Failure [DELETE_FAILED_INTERNAL_ERROR]\n";
    QTest::newRow("dumpsys battery level") << "dumpsys battery | grep level" << "  level: 100\n";
    QTest::newRow("dumpsys package version")
        << "dumpsys package org.xbmc.kodi | grep version"
        << "    versionCode=2011 minSdk=21 targetSdk=30\n    versionName=20.1\n";
    QTest::newRow("settings get") << "settings get system screen_off_timeout" << "600000\n";
    QTest::newRow("settings get missing") << "settings get secure none" << "null\n";
    QTest::newRow("settings put") << "settings put global stay_on_while_plugged_in 3; settings get global stay_on_while_plugged_in" << "3\n";
    QTest::newRow("am start") << "am start -n org.xbmc.kodi/.Splash" << "Starting: Intent { cmp=org.xbmc.kodi/.Splash }\n";
    QTest::newRow("am start missing")
        << "am start -n com.none/.Main"
        << "Starting: Intent { cmp=com.none/.Main }\nError type 3\nError: Activity class {com.none/com.none.Main} does not exist.\n";
    QTest::newRow("am force-stop") << "am force-stop org.xbmc.kodi" << "";
    QTest::newRow("input") << "input keyevent 3" << "";
    QTest::newRow("appops unset") << "appops get org.xbmc.kodi MANAGE_EXTERNAL_STORAGE" << "No operations.\n";
    QTest::newRow("appops set")
        << "appops set org.xbmc.kodi MANAGE_EXTERNAL_STORAGE allow; appops get org.xbmc.kodi MANAGE_EXTERNAL_STORAGE"
        << "MANAGE_EXTERNAL_STORAGE: allow\n";
    QTest::newRow("svc") << "svc power stayon true; cat /data/emudevice/svc" << "power stayon true\n";
    QTest::newRow("ip route") << "ip route" << "192.168.1.0/24 dev wlan0 proto kernel scope link src 192.168.1.57\n";
    QTest::newRow("removable volume") << "ls /storage/1A2B-3C4D/Movies" << "Holiday 2023.mkv\n";
    QTest::newRow("tmp") << "cd /data/local/tmp && touch t && ls" << "t\n";
    QTest::newRow("su without root") << "su -c id; echo $?" << "/system/bin/sh: su: inaccessible or not found\n127\n";
}

void TestEmuDevice::stubCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QVERIFY(m_dev->start());
    connectDevice();
    const AdbServerEnv::Result ran = adbShell({command});
    QCOMPARE(ran.exitCode, 0);
    QCOMPARE(ran.text(), expected);
}

void TestEmuDevice::stubState()
{
    QVERIFY(m_dev->start());
    connectDevice();
    QVERIFY(m_dev->setProp(QStringLiteral("ro.product.model"), QStringLiteral("Other Box")));
    QVERIFY(m_dev->addPackage(QStringLiteral("com.example.tv"), QStringLiteral("2.0"), 20, false));
    QVERIFY(m_dev->setSetting(QStringLiteral("secure"), QStringLiteral("sleep_timeout"), QStringLiteral("1800000")));
    QVERIFY(m_dev->setBattery(42, false));
    QCOMPARE(adbShell({QStringLiteral("getprop ro.product.model")}).text(), QStringLiteral("Other Box\n"));
    QVERIFY(adbShell({QStringLiteral("pm list packages")}).text().contains(QLatin1String("package:com.example.tv\n")));
    QCOMPARE(adbShell({QStringLiteral("settings get secure sleep_timeout")}).text(), QStringLiteral("1800000\n"));
    QCOMPARE(adbShell({QStringLiteral("dumpsys battery | grep -e level -e AC")}).text(),
             QStringLiteral("  AC powered: false\n  level: 42\n"));

    adbShell({QStringLiteral("input text hello; input keyevent KEYCODE_HOME")});
    QCOMPARE(m_dev->inputEvents(), (QStringList{QStringLiteral("text hello"), QStringLiteral("keyevent KEYCODE_HOME")}));
    adbShell({QStringLiteral("monkey -p org.xbmc.kodi -c android.intent.category.LAUNCHER 1")});
    QVERIFY(m_dev->isRunningPackage(QStringLiteral("org.xbmc.kodi")));
    adbShell({QStringLiteral("am force-stop org.xbmc.kodi")});
    QVERIFY(!m_dev->isRunningPackage(QStringLiteral("org.xbmc.kodi")));
    QVERIFY(m_dev->setRooted(true));
    QCOMPARE(adbShell({QStringLiteral("su -c echo as root")}).text(), QStringLiteral("as root\n"));
    adbShell({QStringLiteral("settings put system screen_off_timeout 60000")});
    QCOMPARE(m_dev->setting(QStringLiteral("system"), QStringLiteral("screen_off_timeout")), QStringLiteral("60000"));
}

void TestEmuDevice::screencapWritesPng()
{
    QVERIFY(m_dev->start());
    connectDevice();
    const QByteArray screen = m_dev->stateFile(QStringLiteral("screen.png"));
    QVERIFY(screen.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(adbShell({QStringLiteral("screencap -p /sdcard/s.png")}).text(), QString());
    QCOMPARE(m_dev->readFile(QStringLiteral("/sdcard/s.png")), screen);
    const AdbServerEnv::Result out = m_adb->run({QStringLiteral("-s"), m_dev->serial(), QStringLiteral("exec-out"),
                                                 QStringLiteral("screencap"), QStringLiteral("-p")});
    QCOMPARE(out.output, screen);
}

void TestEmuDevice::kodiTree()
{
    QVERIFY(m_dev->start());
    connectDevice();
    const QString kodi = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi");
    QCOMPARE(adbShell({QStringLiteral("ls ") + kodi}).text(), QStringLiteral("Thumbnails\naddons\ntemp\nuserdata\n"));
    const QString userdata = adbShell({QStringLiteral("ls ") + kodi + QStringLiteral("/userdata")}).text();
    QVERIFY2(userdata.contains(QLatin1String("guisettings.xml\n")) && userdata.contains(QLatin1String("sources.xml\n")),
             qPrintable(userdata));
    QVERIFY(!userdata.contains(QLatin1String("advancedsettings.xml")));
    QVERIFY(adbShell({QStringLiteral("cat ") + kodi + QStringLiteral("/temp/kodi.log")}).text().contains(QLatin1String("Starting Kodi")));
    QCOMPARE(adbShell({QStringLiteral("find ") + kodi + QStringLiteral("/Thumbnails -type f | wc -l")}).text().trimmed(),
             QStringLiteral("3"));
}

QTEST_GUILESS_MAIN(TestEmuDevice)
#include "tst_emudevice.moc"
