#include "devicetestrows.h"
#include "recordingprompt.h"
#include "endtoendfixture.h"
#include "emulatedwindowbed.h"
#include "localhttpserver.h"
#include "shellprotocolrows.h"

#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>


using namespace DeviceRows;

Q_DECLARE_METATYPE(EmulatedDevice::State)

// End to end: the program's own adb (adbfiles/ beside it) against the
// emulated device on loopback, through a private adb server.
class DevicesEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

    using Bed = EmulatedWindowBed;

    // Builds and starts the device, the adb server and the window, with a
    // record "Emu" for the device's address and port, selected.
    static bool openBed(Bed& bed, EmulatedDevice::State state = EmulatedDevice::State::Device,
                        EmulatedDevice::ShellProtocol protocol = EmulatedDevice::ShellProtocol::V2)
    {
        if (!bed.build(protocol) || !bed.device.start(state))
            return false;
        bed.window->open();
        if (!bed.window->addDevice(QStringLiteral("Emu"), QStringLiteral("127.0.0.1"), QString::number(bed.device.port())))
            return false;
        bed.window->select(QStringLiteral("Emu"));
        return true;
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    void connectShowsConnectedAndTheInfoBlock()
    {
        Bed bed;
        QVERIFY(openBed(bed));
        QVERIFY(bed.device.setProp("ro.product.device", "emubox"));
        QVERIFY(bed.device.setProp("ro.product.manufacturer", "Emu Makers"));
        QVERIFY(bed.device.setSdk(30)); // Android 11, where storage is scoped
        QVERIFY(bed.device.setBattery(64, true));

        bed.window->button("connButton")->click();

        QCOMPARE(bed.window->status("Emu"), QString("Connected"));
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString("device"));
        const QStringList log = bed.window->env().logLines();
        QVERIFY(log.contains("Connected to " + bed.device.serial()));
        const int at = log.indexOf("Device: Emu");
        QVERIFY2(at > 0, qPrintable(log.join('\n')));
        QCOMPARE(log.at(at + 1), QString(24, '-'));
        QCOMPARE(log.at(at + 3), QString("Android version: 11"));
        QCOMPARE(log.at(at + 4), QString("Device name:     emubox"));
        QCOMPARE(log.at(at + 6), QString("Manufacturer:   Emu Makers"));
        QVERIFY2(log.at(at + 7).startsWith("Battery level:   64"), qPrintable(log.at(at + 7)));
        QCOMPARE(log.at(at + 8), QString("Scoped storage:  true"));
        QCOMPARE(log.at(at + 9), QString(24, '-'));
        QVERIFY2(bed.window->prompt().shown.isEmpty(), qPrintable(bed.window->prompt().texts().join(" | ")));
    }

    // The scoped-storage probe of a connect writes files of its own and
    // removes only those: the user's files where it probes stay, and the
    // judgement is that of the device's release on both protocols.
    void connectKeepsTheUsersFilesWhereTheProbeWrites_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<int>("sdk");
        QTest::addColumn<QString>("scoped");
        const QList<QPair<const char*, EmulatedDevice::ShellProtocol>> protocols{
            {"shell v2", EmulatedDevice::ShellProtocol::V2}, {"shell v1", EmulatedDevice::ShellProtocol::V1}};
        for (const auto& protocol : protocols) {
            QTest::newRow(qPrintable(QString(protocol.first) + ", Android 10")) << protocol.second << 29 << "false";
            QTest::newRow(qPrintable(QString(protocol.first) + ", Android 11")) << protocol.second << 30 << "true";
        }
    }
    void connectKeepsTheUsersFilesWhereTheProbeWrites()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(int, sdk);
        QFETCH(QString, scoped);
        Bed bed;
        QVERIFY(openBed(bed, EmulatedDevice::State::Device, protocol));
        QVERIFY(bed.device.setSdk(sdk));
        const QStringList folders{"/sdcard/DCIM", "/sdcard/Android/data/org.xbmc.kodi/files"};
        for (const QString& folder : folders)
            QVERIFY(bed.device.writeFile(folder + "/test.txt", "the user's own\n"));

        bed.window->button("connButton")->click();

        QCOMPARE(bed.window->status("Emu"), QString("Connected"));
        const QStringList log = bed.window->env().logLines();
        QVERIFY2(log.contains("Scoped storage:  " + scoped), qPrintable(log.join('\n')));
        for (const QString& folder : folders) {
            QCOMPARE(bed.device.readFile(folder + "/test.txt"), QByteArray("the user's own\n"));
            QCOMPARE(QDir(bed.device.hostPath(folder)).entryList(QDir::Files | QDir::Hidden), QStringList{"test.txt"});
        }
    }

    void unauthorizedDeviceIsShownAndDropped()
    {
        Bed bed;
        QVERIFY(openBed(bed, EmulatedDevice::State::Unauthorized));

        bed.window->button("connButton")->click();

        QCOMPARE(bed.window->status("Emu"), QString("Unauthorized"));
        QVERIFY(bed.window->prompt().shown.isEmpty());
        // The follow-up disconnect: adb no longer lists the device.
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString());
        QVERIFY(bed.window->env().logLines().contains("failed to authenticate to " + bed.device.serial()));
    }

    void offlineDeviceIsShownAndDropped()
    {
        Bed bed;
        QVERIFY(openBed(bed, EmulatedDevice::State::Offline));

        bed.window->button("connButton")->click();

        // adb waits longer for the handshake than the connect watchdog; the
        // device list tells the state. A port that accepts and never gives
        // adb's handshake looks to adb like one where something else
        // listens, and the box says so.
        QCOMPARE(bed.window->status("Emu"), QString("Offline"));
        QCOMPARE(bed.window->prompt().texts(),
                 QStringList{bed.device.serial()
                             + " does not speak adb: the port is open, but no adb answer came (another program "
                               "listens there, or the device's adb is stuck)."});
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString());
    }

    // A USB row reads the state adb lists its serial in. (The emulated
    // device is reached over loopback; adb lists it like a cable device.)
    void usbRowShowsTheListedState_data()
    {
        QTest::addColumn<EmulatedDevice::State>("state");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("status");
        QTest::newRow("device") << EmulatedDevice::State::Device << "device" << "Connected";
        QTest::newRow("unauthorized") << EmulatedDevice::State::Unauthorized << "unauthorized" << "Unauthorized";
        QTest::newRow("offline") << EmulatedDevice::State::Offline << "offline" << "Offline";
    }
    void usbRowShowsTheListedState()
    {
        QFETCH(EmulatedDevice::State, state);
        QFETCH(QString, listed);
        QFETCH(QString, status);
        Bed bed;
        QVERIFY(bed.build());
        QVERIFY(bed.device.start(state));
        // adb keeps an offline device listed while its connect waits for
        // the handshake that never comes.
        bed.adb->run({"connect", bed.device.serial()}, 1500);
        QVERIFY(bed.adb->waitForState(bed.device.serial(), listed, 10000));
        bed.window->open();

        QVERIFY(bed.window->addDevice("Phone", bed.device.serial(), QString(), true));

        QCOMPARE(bed.window->status("Phone"), status);
        QVERIFY(bed.window->prompt().shown.isEmpty());
    }

    // Two records of one device: what adb does to the device shows in both.
    void twoRecordsOfOneDevice()
    {
        Bed bed;
        QVERIFY(openBed(bed));
        const QString port = QString::number(bed.device.port());
        QVERIFY(bed.window->addDevice("Ad hoc", "127.0.0.1", port));
        bed.window->select("Emu");

        bed.window->button("connButton")->click();
        QCOMPARE(bed.window->status("Emu"), QString("Connected"));
        QCOMPARE(bed.window->status("Ad hoc"), QString("Connected"));

        bed.window->prompt().queueButton(Prompt::Yes);
        bed.window->button("disButton")->click();
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString());
        QCOMPARE(bed.window->status("Emu"), QString("Disconnected"));
        QCOMPARE(bed.window->status("Ad hoc"), QString("Disconnected"));

        bed.window->button("connButton")->click();
        QCOMPARE(bed.window->status("Ad hoc"), QString("Connected"));
        bed.window->select("Ad hoc");
        bed.window->prompt().queueButton(Prompt::Yes);
        bed.window->button("delRecordButton")->click();
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString());
        QCOMPARE(bed.window->status("Emu"), QString("Disconnected"));
    }

    // A web server where the device's adb was expected: adb gets no
    // handshake and lists the address offline; the box says that the port
    // does not speak adb, and adb drops the address again.
    void webServerOnTheConnectPort()
    {
        Bed bed;
        QVERIFY(bed.build());
        LocalHttpServer web;
        QVERIFY(web.start());
        const QString port = QString::number(QUrl(web.url("/")).port());
        bed.window->open();
        QVERIFY(bed.window->addDevice("Kodi web", "127.0.0.1", port));
        bed.window->select("Kodi web");

        bed.window->button("connButton")->click();

        QCOMPARE(bed.window->status("Kodi web"), QString("Offline"));
        QCOMPARE(bed.window->prompt().texts(),
                 QStringList{"127.0.0.1:" + port
                             + " does not speak adb: the port is open, but no adb answer came (another program "
                               "listens there, or the device's adb is stuck)."});
        QCOMPARE(bed.adb->deviceState("127.0.0.1:" + port), QString());
        QVERIFY(web.requests().isEmpty()); // adb's handshake is no request
    }

    // A name that does not resolve: the box gives adb's own reason.
    void connectToANameThatDoesNotResolve()
    {
        Bed bed;
        QVERIFY(bed.build());
        bed.window->open();
        QVERIFY(bed.window->addDevice("Nowhere", "nosuch-host.invalid"));
        bed.window->select("Nowhere");

        bed.window->button("connButton")->click();

        QCOMPARE(bed.window->status("Nowhere"), QString("NA"));
        const QStringList texts = bed.window->prompt().texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith("Unable to connect to: nosuch-host.invalid:5555\n"
                                          "adb: failed to resolve host: 'nosuch-host.invalid'"),
                 qPrintable(texts.first()));
    }

    // A port that accepts and never speaks: every connect gives the same
    // reason and state, and adb keeps nothing of it.
    void silentPortSaysTheSameEveryTime()
    {
        Bed bed;
        QVERIFY(bed.build());
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QString target = "127.0.0.1:" + QString::number(silent.serverPort());
        bed.window->open();
        QVERIFY(bed.window->addDevice("Silent", "127.0.0.1", QString::number(silent.serverPort())));
        const QString box = target
            + " does not speak adb: the port is open, but no adb answer came (another program listens there, or the "
              "device's adb is stuck).";

        for (int attempt = 1; attempt <= 3; ++attempt) {
            bed.window->prompt().clear();
            bed.window->select("Silent");
            bed.window->button("connButton")->click();

            QVERIFY2(bed.window->prompt().texts() == QStringList{box},
                     qPrintable(QString::number(attempt) + ": " + bed.window->prompt().texts().join(" | ")));
            QCOMPARE(bed.window->status("Silent"), QString("Offline"));
            QCOMPARE(bed.adb->deviceState(target), QString());
        }
    }

    // Connect just after the device came back, while adb still lists it
    // offline and brings it back by itself: the connect waits for that and
    // never disconnects it.
    void connectRightAfterTheDeviceCameBack()
    {
        Bed bed;
        bed.device.setRebootDowntime(1000);
        QVERIFY(openBed(bed));
        bed.window->button("connButton")->click();
        QCOMPARE(bed.window->status("Emu"), QString("Connected"));
        QVERIFY(bed.adb->run({"-s", bed.device.serial(), "reboot"}).text().isEmpty());
        QVERIFY(bed.adb->waitForState(bed.device.serial(), "offline", 10000));
        QTest::qWait(2000); // the device listens again; adb has not come back to it yet
        const QString listedBefore = bed.adb->deviceState(bed.device.serial());
        bed.window->prompt().clear();
        const int logBefore = bed.window->env().logLines().size();

        bed.window->button("connButton")->click();

        QCOMPARE(bed.window->status("Emu"), QString("Connected"));
        QVERIFY2(bed.window->prompt().shown.isEmpty(), qPrintable(bed.window->prompt().texts().join(" | ")));
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString("device"));
        const QStringList log = bed.window->env().logLines().mid(logBefore);
        QVERIFY2(log.contains("Connected to " + bed.device.serial()), qPrintable(log.join('\n')));
        for (const QString& line : log)
            QVERIFY2(!line.contains("disconnect"), qPrintable(line));
        if (listedBefore != "offline")
            qInfo("adb had brought the device back before the connect: %s", qPrintable(listedBefore));
    }

    // A device that stopped accepting this computer while its row reads
    // Connected: one box says so and what to do, nothing is made up, and
    // the row shows what the action found.
    void unauthorizedDeviceGetsOneBoxAndItsRowShowsIt_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("system information") << "system information";
        QTest::newRow("screenshot") << "screenshot";
    }
    void unauthorizedDeviceGetsOneBoxAndItsRowShowsIt()
    {
        QFETCH(QString, action);
        Bed bed;
        QVERIFY(bed.build());
        QTemporaryDir shots;
        bed.window->env().writeSettings({{"download", shots.path()}, {"checkversion", false}});
        QVERIFY(bed.device.start(EmulatedDevice::State::Unauthorized));
        bed.adb->run({"connect", bed.device.serial()});
        QVERIFY(bed.adb->waitForState(bed.device.serial(), "unauthorized", 10000));
        bed.window->open();
        QVERIFY(bed.window->addDevice("Emu", "127.0.0.1", QString::number(bed.device.port())));
        bed.window->setStatus("Emu", "Connected");
        bed.window->select("Emu");

        if (action == "screenshot")
            bed.window->window().screenCap();
        else
            bed.window->window().infoArchitecture();

        QCOMPARE(bed.window->prompt().shown.size(), 1);
        const RecordingPrompt::Shown box = bed.window->prompt().shown.first();
        QCOMPARE(box.kind, QString("critical"));
        QCOMPARE(box.text, QString("The device cannot be reached: device unauthorized.\nThe device has not accepted "
                                   "this computer's adb key. Look at the device's screen: allow debugging from this "
                                   "computer (tick \"Always allow from this computer\"), then press Connect again."));
        QCOMPARE(bed.window->status("Emu"), QString("Unauthorized"));
        QCOMPARE(QDir(shots.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
        const QString log = bed.window->env().logText();
        QVERIFY2(!log.contains("Architecture:") && !log.contains("Android version: 0"), qPrintable(log));
    }

    void disconnectReallyDisconnects()
    {
        Bed bed;
        QVERIFY(openBed(bed));
        bed.window->button("connButton")->click();
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString("device"));

        bed.window->prompt().queueButton(Prompt::Yes);
        bed.window->button("disButton")->click();

        QCOMPARE(bed.window->status("Emu"), QString("Disconnected"));
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString());
    }

    void reinstallBusyboxPutsAWorkingBusyboxOnTheDevice()
    {
        // The emulated device runs on this host: it can only run a busybox
        // built for it (the test build puts the host's into adbfiles/).
        if (!EmulatedDevice::canRunBusybox(QCoreApplication::applicationDirPath() + QStringLiteral("/adbfiles/busybox")))
            QSKIP("adbfiles/busybox does not run on this host; configure with -DMORVANE_BUSYBOX=/bin/busybox");
        Bed bed;
        QVERIFY(openBed(bed));
        bed.window->button("connButton")->click();
        QCOMPARE(bed.window->status("Emu"), QString("Connected"));
        bed.window->prompt().clear();

        bed.window->prompt().queueButton(Prompt::Yes);
        bed.window->action("actionReinstall_Busybox")->trigger();

        QCOMPARE(bed.window->prompt().texts(), (QStringList{"Your message here", "Busybox installed."}));
        QVERIFY(bed.device.exists("/data/local/tmp/morvane/busybox"));
        QVERIFY(QFileInfo(bed.device.hostPath("/data/local/tmp/morvane/busybox")).isExecutable());
        for (const char* applet : {"ls", "find", "which", "mount"})
            QVERIFY2(QFileInfo(bed.device.hostPath(QStringLiteral("/data/local/tmp/morvane/") + applet)).isSymLink(),
                     applet);
        const AdbServerEnv::Result echo = bed.adb->run(
            {"-s", bed.device.serial(), "shell", "/data/local/tmp/morvane/busybox echo works; "
                                                 "/data/local/tmp/morvane/which busybox"});
        QCOMPARE(echo.text().split('\n').first(), QString("works"));
        // Present now: the check runs its two listings and nothing else.
        const int before = bed.device.recordedServices().size();
        QVERIFY(bed.window->window().is_busybox());
        QCOMPARE(bed.device.recordedServices().size() - before, 2);
    }

    // The device goes away while busybox installs its applets: without the
    // device's word that --install ran, busybox is not called installed.
    void reinstallBusyboxLostOnTheWay_data() { addShellProtocolRows(); }
    void reinstallBusyboxLostOnTheWay()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        if (!EmulatedDevice::canRunBusybox(QCoreApplication::applicationDirPath() + QStringLiteral("/adbfiles/busybox")))
            QSKIP("adbfiles/busybox does not run on this host; configure with -DMORVANE_BUSYBOX=/bin/busybox");
        Bed bed;
        QVERIFY(bed.build(protocol));
        bed.device.setStopDuringCommand("--install", 0);
        QVERIFY(bed.device.start());
        bed.window->open();
        QVERIFY(bed.window->addDevice("Emu", "127.0.0.1", QString::number(bed.device.port())));
        bed.window->select("Emu");
        bed.window->button("connButton")->click();
        QCOMPARE(bed.window->status("Emu"), QString("Connected"));
        bed.window->prompt().clear();

        bed.window->prompt().queueButton(Prompt::Yes);
        bed.window->action("actionReinstall_Busybox")->trigger();

        QCOMPARE(bed.window->prompt().texts(),
                 (QStringList{"Your message here", "The device cannot be reached: no answer from the device"}));
        QVERIFY(bed.window->env().logLines().contains("The device cannot be reached: no answer from the device"));
    }

    void installApkThroughTheLegacyInstall_data()
    {
        // adb's own exit code follows pm's answer only on shell_v2; the
        // program judges the text either way.
        QTest::addColumn<bool>("shellV2");
        QTest::newRow("shell_v2") << true;
        QTest::newRow("shell v1") << false;
    }
    void installApkThroughTheLegacyInstall()
    {
        QFETCH(bool, shellV2);
        Bed bed;
        QVERIFY(openBed(bed, EmulatedDevice::State::Device,
                        shellV2 ? EmulatedDevice::ShellProtocol::V2 : EmulatedDevice::ShellProtocol::V1));
        bed.window->button("connButton")->click();
        QCOMPARE(bed.window->status("Emu"), QString("Connected"));
        bed.window->prompt().clear();
        const QString apk = bed.dir.filePath("my apps/hello world.apk");
        QVERIFY(QDir().mkpath(QFileInfo(apk).path()));
        QFile file(apk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(EmulatedDevice::fakeApk("com.example.hello"));
        file.close();

        QVERIFY(bed.window->window().installAPK(apk));
        QVERIFY(bed.device.packages().contains("com.example.hello"));
        QVERIFY(bed.window->prompt().shown.isEmpty());
        QVERIFY(bed.window->window().is_package("com.example.hello"));

        QVERIFY(bed.device.setInstallResult("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]"));
        QVERIFY(!bed.window->window().installAPK(apk));
        QCOMPARE(bed.window->prompt().texts(), QStringList{apk + " install failed.\nSee log."});
        QVERIFY(bed.window->env().logText().contains("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]"));
    }
};

QTEST_MAIN(DevicesEndToEndTest)
#include "tst_devices_e2e.moc"
