#include "devicetestrows.h"
#include "recordingprompt.h"
#include "testenv.h"
#include "windowbed.h"

#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

using namespace DeviceRows;

// Connect, disconnect, delete, the ad hoc row and the address checks, all
// against the scriptable adb stand-in.
class ConnectTest : public QObject {
    Q_OBJECT

    // Holds the platform settings store (read once per process) in one
    // place for the whole run.
    QScopedPointer<TestEnv> processEnv_;

    static QList<QStringList> callsStartingWith(const TestEnv& env, const QString& first)
    {
        QList<QStringList> calls;
        for (const QStringList& call : env.recordedCalls()) {
            if (!call.isEmpty() && call.first() == first)
                calls << call;
        }
        return calls;
    }

    static void scriptEmptyDeviceList(TestEnv& env)
    {
        env.scenario().addExact({"devices"}, "List of devices attached\n\n");
    }

private slots:
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }
    void init() { clearSortState(); }

    void connectOutcome_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("disconnectFollows");
        QTest::addColumn<QString>("listed"); // the target's state in "adb devices" afterwards
        const QString unable = QStringLiteral("Unable to connect to: 192.168.1.50:5556");
        QTest::newRow("connected") << "connected to 192.168.1.50:5556\n" << 0 << "Connected" << "" << false << "";
        QTest::newRow("already connected") << "already connected to 192.168.1.50:5556\n" << 0 << "Connected" << ""
                                           << false << "";
        QTest::newRow("failed to authenticate") << "failed to authenticate to 192.168.1.50:5556\n" << 0
                                                << "Unauthorized" << "" << true << "";
        QTest::newRow("offline") << "192.168.1.50:5556: device offline\n" << 0 << "Offline" << "" << true << "";
        QTest::newRow("refused") << "cannot connect to 192.168.1.50:5556: Connection refused (111)\n" << 0 << "NA"
                                 << unable << false << "";
        QTest::newRow("watchdog") << "connected to 192.168.1.50:5556\n" << 8000 << "NA" << unable << false << "";
        QTest::newRow("watchdog, listed offline") << "" << 8000 << "Offline" << "" << true << "offline";
        QTest::newRow("no answer, listed unauthorized") << "" << 0 << "Unauthorized" << "" << true << "unauthorized";
        QTest::newRow("refused, listed as a device") << "cannot connect to 192.168.1.50:5556\n" << 0 << "NA" << unable
                                                     << false << "device";
    }
    void connectOutcome()
    {
        QFETCH(QString, output);
        QFETCH(int, delayMs);
        QFETCH(QString, status);
        QFETCH(QString, box);
        QFETCH(bool, disconnectFollows);
        QFETCH(QString, listed);

        TestEnv env;
        env.installAdbStub();
        env.scenario().addExact({"devices"}, listed.isEmpty() ? QString("List of devices attached\n\n")
                                                              : "List of devices attached\n192.168.1.50:5556\t"
                                                                    + listed + "\n\n");
        env.scenario().addExact({"connect", "192.168.1.50:5556"}, output, 0, delayMs);
        env.scenario().addExact({"disconnect", "192.168.1.50:5556"}, "disconnected 192.168.1.50:5556\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "192.168.1.50", "5556"));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Box");

        w.connButton_clicked();

        QCOMPARE(statusOf(w.deviceTable, "Box"), status);
        const auto criticals = prompt.ofKind("critical");
        if (box.isEmpty()) {
            QVERIFY2(criticals.isEmpty(), qPrintable(prompt.texts().join(" | ")));
        } else {
            QCOMPARE(criticals.size(), 1);
            QCOMPARE(criticals.first().text, box);
            QCOMPARE(criticals.first().title, QString());
            QVERIFY(env.logLines().contains(box));
        }
        QCOMPARE(callsStartingWith(env, "disconnect").size(), disconnectFollows ? 1 : 0);
        const QStringList log = env.logLines();
        if (status == QLatin1String("Connected")) {
            QVERIFY(log.contains("Connected to 192.168.1.50:5556"));
            QVERIFY(log.contains("Device: Box"));
            QCOMPARE(w.deviceTable->currentRow(), rowOf(w.deviceTable, "Box"));
        }
        if (disconnectFollows) {
            // An empty line, then adb's answer.
            const int at = log.lastIndexOf(output.trimmed());
            QVERIFY(at > 0);
            QCOMPARE(log.at(at - 1), QString());
        }
    }

    void connectWritesInfoBlock()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.scenario().addExact({"connect", "192.168.1.50:5555"}, "connected to 192.168.1.50:5555\n");
        const QString s = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell ");
        env.scenario().addRegex(s + "getprop ro.product.cpu.abi$", "arm64-v8a\n");
        env.scenario().addRegex(s + "getprop ro.build.version.release$", "11\n");
        env.scenario().addRegex(s + "getprop ro.product.device$", "sabrina\n");
        env.scenario().addRegex(s + "getprop ro.build.display.id$", "RTT1.220000\n");
        env.scenario().addRegex(s + "getprop ro.product.manufacturer$", "Google\n");
        env.scenario().addRegex(s + "getprop ro.build.version.sdk$", "30\n");
        env.scenario().addRegex(s + "touch ", "");
        env.scenario().addRegex(s + "rm ", "");
        env.scenario().addRegex(s + "ls -ld /sdcard/$", "drwxrwx--x 2 root everybody 4096 /sdcard/\n");
        env.scenario().addRegex(s + "dumpsys battery$", "  present: true\n  level: 85\n  status: 2\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Shield", "192.168.1.50"));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Shield");

        w.connButton_clicked();

        const QStringList log = env.logLines();
        const int at = log.indexOf("Device: Shield");
        QVERIFY2(at > 0, qPrintable(log.join('\n')));
        const QStringList block = log.mid(at - 1, 11);
        const QStringList expected{
            " ",
            "Device: Shield",
            "------------------------",
            "Architecture:    arm64-v8a",
            "Android version: 11",
            "Device name:     sabrina",
            "Device release:  RTT1.220000",
            "Manufacturer:   Google",
            "Battery level:   85 (charging)",
            "Scoped storage:  true",
            "------------------------",
        };
        QCOMPARE(block, expected);
        QVERIFY(prompt.shown.isEmpty());
    }

    // The info block runs eleven commands while the window keeps processing
    // events. A click on another row in the middle must not send the rest of
    // them, or the block's values, to the other device.
    void infoBlockStaysOnTheConnectedDevice()
    {
        WindowBed bed;
        bed.scenario().addExact({"connect", "192.168.1.50:5555"}, "connected to 192.168.1.50:5555\n");
        for (const QString& serial : {QStringLiteral("192\\.168\\.1\\.50:5555"), QStringLiteral("192\\.168\\.1\\.60:5555")}) {
            const bool alpha = serial.contains("50");
            const QString s = "^-s " + serial + " shell ";
            AdbStubScenario::Rule& abi =
                bed.scenario().addRegex(s + "getprop ro.product.cpu.abi$", alpha ? "arm64-v8a\n" : "x86\n");
            if (alpha)
                abi.gate(bed.env().gatePath("abi"));
            bed.scenario().addRegex(s + "getprop ro.build.version.release$", alpha ? "11\n" : "7\n");
            bed.scenario().addRegex(s + "getprop ro.product.device$", alpha ? "sabrina\n" : "beta-box\n");
            bed.scenario().addRegex(s + "getprop ro.build.display.id$", alpha ? "RTT1\n" : "BETA1\n");
            bed.scenario().addRegex(s + "getprop ro.product.manufacturer$", alpha ? "Google\n" : "Other\n");
            bed.scenario().addRegex(s + "getprop ro.build.version.sdk$", alpha ? "30\n" : "24\n");
            bed.scenario().addRegex(s + "dumpsys battery$", alpha ? "  present: true\n  level: 85\n  status: 2\n"
                                                                  : "  present: true\n  level: 5\n");
        }
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Beta", "192.168.1.60"));
        bed.setStatus("Beta", "Connected");
        QVERIFY(bed.addDevice("Alpha", "192.168.1.50"));
        bed.select("Alpha");

        // Click Beta while the first getprop is on its way, then let it answer.
        bool clicked = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            for (const QStringList& call : bed.calls()) {
                if (call.contains("ro.product.cpu.abi") && !clicked) {
                    bed.select("Beta");
                    clicked = true;
                    bed.env().openGate("abi");
                }
            }
        });
        watch.start(20);
        w.connButton_clicked();
        watch.stop();
        QVERIFY(clicked);

        int deviceCalls = 0;
        for (const QStringList& call : bed.calls()) {
            if (call.value(0) != "-s")
                continue;
            ++deviceCalls;
            QCOMPARE(call.value(1), QString("192.168.1.50:5555"));
        }
        QVERIFY(deviceCalls >= 7);
        const QStringList log = bed.logLines();
        const int at = log.indexOf("Device: Alpha");
        QVERIFY2(at > 0, qPrintable(log.join('\n')));
        QCOMPARE(log.mid(at + 2, 7), (QStringList{
                                         "Architecture:    arm64-v8a",
                                         "Android version: 11",
                                         "Device name:     sabrina",
                                         "Device release:  RTT1",
                                         "Manufacturer:   Google",
                                         "Battery level:   85 (charging)",
                                         "Scoped storage:  true",
                                     }));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("daddr");
        QTest::addColumn<bool>("isusb");
        QTest::addColumn<bool>("selectRow");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("box");
        QTest::newRow("no selection") << "192.168.1.50" << false << false << "" << "No device selected in table";
        QTest::newRow("USB record") << "R58M123" << true << true << "" << "Inactive for USB connections";
        QTest::newRow("localhost") << "localhost" << false << true << "Error" << "Invalid IP address";
        QTest::newRow("port in the address") << "192.168.1.50:5555" << false << true << "Error"
                                             << "Invalid IP address";
        QTest::newRow("empty address") << "" << false << true << "Error" << "Invalid IP address";
        QTest::newRow("blank inside") << "192.168.1. 50" << false << true << "Error" << "Invalid IP address";
    }
    void refusals()
    {
        QFETCH(QString, daddr);
        QFETCH(bool, isusb);
        QFETCH(bool, selectRow);
        QFETCH(QString, title);
        QFETCH(QString, box);
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", daddr, QString(), isusb));
        w.loadDeviceTableX(w.deviceTable);
        if (selectRow)
            select(w.deviceTable, "Box");

        w.connButton_clicked();

        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().kind, QString("critical"));
        QCOMPARE(prompt.shown.first().title, title);
        QCOMPARE(prompt.shown.first().text, box);
        QVERIFY(callsStartingWith(env, "connect").isEmpty());
        if (isusb)
            QVERIFY(env.logLines().contains("USB connection attempted, not supported"));
    }

    void connectUsesTrimmedAddress()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.scenario().addRegex("^connect ", "connected to %ARGS%\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "  192.168.1.50 ", " 5556 "));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Box");

        w.connButton_clicked();

        const auto connects = callsStartingWith(env, "connect");
        QCOMPARE(connects.size(), 1);
        QCOMPARE(connects.first(), (QStringList{"connect", "192.168.1.50:5556"}));
        QCOMPARE(statusOf(w.deviceTable, "Box"), QString("Connected"));
    }

    void adhocInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("box");
        QTest::newRow("address only") << "192.168.1.50" << "192.168.1.50" << "5555" << "";
        QTest::newRow("address and port") << "192.168.1.50:5556" << "192.168.1.50" << "5556" << "";
        QTest::newRow("blanks around each part") << "  192.168.1.50  :  5556  " << "192.168.1.50" << "5556" << "";
        QTest::newRow("port 0") << "192.168.1.50:0" << "" << "" << "Invalid port: 0";
        QTest::newRow("port 65536") << "192.168.1.50:65536" << "" << "" << "Invalid port: 65536";
        QTest::newRow("port abc") << "192.168.1.50:abc" << "" << "" << "Invalid port: abc";
        QTest::newRow("blanks only") << "   " << "" << "5555" << "Invalid IP address";
        QTest::newRow("junk") << "no such host" << "no such host" << "5555" << "Invalid IP address";
    }
    void adhocInput()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, box);
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.scenario().addRegex("^connect ", "connected to %ARGS%\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(w.adhocIpEdit);
        w.adhocIpEdit->setText(text);

        w.connButton_clicked();

        QCOMPARE(w.adhocIpEdit->text(), QString());
        QSqlQuery query;
        QVERIFY(query.exec("SELECT daddr, port FROM device WHERE description = 'Ad hoc'"));
        const bool stored = query.next();
        if (box.startsWith("Invalid port")) {
            QVERIFY(!stored);
            QCOMPARE(prompt.shown.size(), 2); // the port, then no row to connect
            QCOMPARE(prompt.shown.at(0).text, box);
            QCOMPARE(prompt.shown.at(1).text, QString("No device selected in table"));
            QVERIFY(env.logLines().contains(box));
            QVERIFY(callsStartingWith(env, "connect").isEmpty());
            return;
        }
        QVERIFY(stored);
        QCOMPARE(query.value(0).toString(), address);
        QCOMPARE(query.value(1).toString(), port);
        QVERIFY(env.logLines().contains("Temporary device record inserted: Ad hoc IP, " + address + ":" + port));
        QCOMPARE(w.deviceTable->item(w.deviceTable->currentRow(), 0)->text(), QString("Ad hoc"));
        if (box.isEmpty()) {
            QVERIFY(prompt.shown.isEmpty());
            QCOMPARE(callsStartingWith(env, "connect"), (QList<QStringList>{{"connect", address + ":" + port}}));
            QCOMPARE(statusOf(w.deviceTable, "Ad hoc"), QString("Connected"));
        } else {
            QCOMPARE(prompt.shown.size(), 1);
            QCOMPARE(prompt.shown.first().text, box);
            QVERIFY(callsStartingWith(env, "connect").isEmpty());
        }
    }

    void invalidAdhocPortConnectsEarlierAdhocRow()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.scenario().addRegex("^connect ", "connected to %ARGS%\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "10.0.0.1"));
        QVERIFY(addDevice("Ad hoc", "10.0.0.9", "5557"));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Box");
        w.adhocIpEdit->setText("10.0.0.7:99999");

        w.connButton_clicked();

        QCOMPARE(prompt.texts(), QStringList{"Invalid port: 99999"});
        QCOMPARE(w.adhocIpEdit->text(), QString());
        QCOMPARE(callsStartingWith(env, "connect"), (QList<QStringList>{{"connect", "10.0.0.9:5557"}}));
        QCOMPARE(statusOf(w.deviceTable, "Ad hoc"), QString("Connected"));
        QCOMPARE(statusOf(w.deviceTable, "Box"), QString("Disconnected"));
    }

    void disconnectSendsThePort()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.scenario().addRegex("^connect ", "connected to %ARGS%\n");
        env.scenario().addRegex("^disconnect ", "disconnected %ARGS%\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "192.168.1.50", "5556"));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Box");
        w.connButton_clicked();
        QCOMPARE(statusOf(w.deviceTable, "Box"), QString("Connected"));

        prompt.queueButton(Prompt::Yes);
        w.disButton_clicked();

        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().kind, QString("question"));
        QCOMPARE(prompt.shown.first().title, QString("Disconnect"));
        QCOMPARE(prompt.shown.first().text, QString("Disconnect device?"));
        QCOMPARE(callsStartingWith(env, "disconnect"),
                 (QList<QStringList>{{"disconnect", "192.168.1.50:5556"}}));
        QCOMPARE(statusOf(w.deviceTable, "Box"), QString("Disconnected"));
        QVERIFY(env.logLines().contains("disconnect: 192.168.1.50:5556"));
    }

    void disconnectAnsweredNo()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "192.168.1.50"));
        w.loadDeviceTableX(w.deviceTable);
        setStatus(w.deviceTable, "Box", "Connected");
        select(w.deviceTable, "Box");
        w.disButton_clicked(); // unscripted: No
        QVERIFY(callsStartingWith(env, "disconnect").isEmpty());
        QCOMPARE(statusOf(w.deviceTable, "Box"), QString("Connected"));
    }

    void disconnectRefusals_data()
    {
        QTest::addColumn<bool>("isusb");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("selectRow");
        QTest::addColumn<QString>("box");
        QTest::newRow("no selection") << false << "Connected" << false << "No valid device selected";
        QTest::newRow("not connected") << false << "Offline" << true << "Selected device is not connected";
        QTest::newRow("USB row") << true << "Connected" << true << "Inactive for USB connections";
    }
    void disconnectRefusals()
    {
        QFETCH(bool, isusb);
        QFETCH(QString, status);
        QFETCH(bool, selectRow);
        QFETCH(QString, box);
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "R58M123", QString(), isusb));
        w.loadDeviceTableX(w.deviceTable);
        setStatus(w.deviceTable, "Box", status);
        if (selectRow)
            select(w.deviceTable, "Box");
        const int callsBefore = env.recordedCalls().size();

        w.disButton_clicked();

        QCOMPARE(prompt.texts(), QStringList{box});
        QCOMPARE(prompt.shown.first().kind, QString("critical"));
        QCOMPARE(env.recordedCalls().size(), callsBefore);
    }

    void hostilePortStaysOneArgument()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.scenario().addRegex("^connect ", "connected to %ARGS%\n");
        env.scenario().addRegex("^disconnect ", "disconnected\n");
        env.scenario().addRegex("^kill-server", "");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        const QString port = QStringLiteral("5556\" kill-server \"x 'y");
        QVERIFY(addDevice("Box", "192.168.1.50", port));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Box");
        w.connButton_clicked();
        prompt.queueButton(Prompt::Yes);
        w.disButton_clicked();
        prompt.queueButton(Prompt::Yes);
        w.delRecordButton_clicked();

        const QString target = QStringLiteral("192.168.1.50:") + port;
        QCOMPARE(callsStartingWith(env, "connect"), (QList<QStringList>{{"connect", target}}));
        QCOMPARE(callsStartingWith(env, "disconnect"),
                 (QList<QStringList>{{"disconnect", target}, {"disconnect", target}}));
        QVERIFY(callsStartingWith(env, "kill-server").isEmpty());
    }

    void deleteNetworkRecord()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.scenario().addRegex("^disconnect ", "disconnected %ARGS%\n");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "192.168.1.50", "5556"));
        QVERIFY(addDevice("Other", "192.168.1.51"));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Box");

        prompt.queueButton(Prompt::Yes);
        w.delRecordButton_clicked();

        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().text, QString("Delete Box?"));
        QCOMPARE(callsStartingWith(env, "disconnect"),
                 (QList<QStringList>{{"disconnect", "192.168.1.50:5556"}}));
        QCOMPARE(rowOf(w.deviceTable, "Box"), -1);
        QCOMPARE(w.deviceTable->rowCount(), 1);
        QSqlQuery query;
        QVERIFY(query.exec("SELECT count(*) FROM device WHERE description = 'Box'"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
        const QStringList log = env.logLines();
        QVERIFY(log.contains("disconnect: 192.168.1.50:5556"));
        QVERIFY(log.contains("Box is deleted"));
    }

    void deleteUsbRecordDisconnectsNothing()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Phone", "R58M123", QString(), true));
        w.loadDeviceTableX(w.deviceTable);
        select(w.deviceTable, "Phone");
        prompt.queueButton(Prompt::Yes);
        w.delRecordButton_clicked();
        QVERIFY(callsStartingWith(env, "disconnect").isEmpty());
        QCOMPARE(w.deviceTable->rowCount(), 0);
    }

    void deleteAnsweredNoOrNothingSelected()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Box", "192.168.1.50"));
        w.loadDeviceTableX(w.deviceTable);
        w.delRecordButton_clicked();
        QCOMPARE(prompt.texts(), QStringList{"No device selected in table"});
        select(w.deviceTable, "Box");
        w.delRecordButton_clicked(); // unscripted: No
        QCOMPARE(w.deviceTable->rowCount(), 1);
        QVERIFY(callsStartingWith(env, "disconnect").isEmpty());
    }

    void clearEmptiesTheAdhocField()
    {
        TestEnv env;
        env.installAdbStub();
        scriptEmptyDeviceList(env);
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow w;
        QVERIFY(addDevice("Ad hoc", "10.0.0.9"));
        w.loadDeviceTableX(w.deviceTable);
        w.adhocIpEdit->setText("10.0.0.1");
        w.on_clearAdhocButton_clicked();
        QCOMPARE(w.adhocIpEdit->text(), QString());
        QCOMPARE(rowOf(w.deviceTable, "Ad hoc") >= 0, true);
    }
};

QTEST_MAIN(ConnectTest)
#include "tst_connect.moc"
