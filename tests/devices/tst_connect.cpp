/*
 * Drives the main window's connect, disconnect and delete buttons and its ad hoc address field
 * through Qt Test, with each adb call answered by rules the test scripts. Each test builds a
 * WindowBed and adds rules to its scenario: exact argument lists, regexes, an "adb devices"
 * listing, and gates that hold an answer back until they are opened. It then opens the window,
 * adds and selects rows, queues any prompt answers and clicks a button. The outcome is read back
 * from row status, shown prompts, recorded adb calls, log lines and the device table in the
 * database. Some tests poll with a QTimer to act while an adb call is held at a gate, so they rely
 * on the window processing events while it waits.
 */
#include "devicetestrows.h"
#include "readonlyfile.h"
#include "secondconnection.h"
#include "recordingprompt.h"
#include "testenv.h"
#include "runnertimings.h"
#include "windowbed.h"

#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

using namespace DeviceRows;

// Connect, disconnect, delete, the ad hoc row and the address checks, all
// against the scriptable adb stand-in.
namespace {

// The end of a proven device command, and the line the device prints when it succeeded.
const QString provenEnd = QStringLiteral(" && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$");
// Both are used by the info-block rules. A getprop rule ending in provenEnd matches only a command
// that carries the done/failed echo, and its scripted reply ends with doneLine. The sdk and
// battery rules end in "$" instead, so those commands are expected without the echo.
const QString doneLine = QStringLiteral("morvane-done\n");

} // namespace

// Qt Test runs initTestCase once, then init, each test function (once per data row when it has a
// _data function) and cleanup, and finally cleanupTestCase.
class ConnectTest : public QObject {
    Q_OBJECT

    // Holds the platform settings store (read once per process) in one
    // place for the whole run.
    QScopedPointer<TestEnv> processEnv_;


private slots:
    // The environment is created before the first test and dropped after the last one, so every
    // WindowBed in this run shares it.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }
    // Runs before every test function and every data row, so no test inherits the sort state of
    // the one before.
    void init() { clearSortState(); }
    // Runs after every test function and row, so a failed check is charged to the test that just
    // ran.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    // adb's connect answer and the state "adb devices" lists the target in
    // afterwards; the list decides.
    void connectOutcome_data()
    {
        // Per row: output is adb's connect answer, status is the row's expected state afterwards,
        // and box is the expected critical text, or empty when no box may appear.
        // disconnectFollows says whether exactly one disconnect call is expected.
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("hangs"); // until the watchdog ends it
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("disconnectFollows");
        QTest::addColumn<QString>("listed"); // the target's state in "adb devices" afterwards
        // Expected box when the connect fails and the target is not listed; the "refused" row adds
        // adb's own line below it.
        const QString unable = QStringLiteral("Unable to connect to: 192.168.1.50:5556");
        const QString notAdb = QStringLiteral("192.168.1.50:5556 does not speak adb: the port is open, but no adb answer "
                                              "came (another program listens there, or the device's adb is stuck).");
        // Listed as "device" afterwards: Connected, with no box and no disconnect, whether adb
        // said "connected" or "already connected".
        QTest::newRow("connected") << "connected to 192.168.1.50:5556\n" << false << "Connected" << "" << false
                                   << "device";
        QTest::newRow("already connected") << "already connected to 192.168.1.50:5556\n" << false << "Connected" << ""
                                           << false << "device";
        // adb claims success but the listing is empty, so the row stays NA and the box appears:
        // the listing overrides the answer.
        QTest::newRow("connected, but not listed") << "connected to 192.168.1.50:5556\n" << false << "NA" << unable
                                                   << false << "";
        // Older adb clients print "connected to S" before the device has
        // accepted the computer.
        QTest::newRow("connected, listed unauthorized") << "connected to 192.168.1.50:5556\n" << false << "Unauthorized"
                                                        << "" << true << "unauthorized";
        // Unlike the "connected" answer above, this answer gives Unauthorized and a disconnect
        // even though the listing is empty.
        QTest::newRow("failed to authenticate") << "failed to authenticate to 192.168.1.50:5556\n" << false
                                                << "Unauthorized" << "" << true << "";
        QTest::newRow("offline") << "192.168.1.50:5556: device offline\n" << false << "Offline" << "" << true
                                 << "offline";
        // adb's refusal is added to the box as a second line with an "adb: " prefix.
        QTest::newRow("refused") << "cannot connect to 192.168.1.50:5556: Connection refused (111)\n" << false << "NA"
                                 << unable + "\nadb: cannot connect to 192.168.1.50:5556: Connection refused (111)"
                                 << false << "";
        // The connect hangs and nothing is listed. Its scripted output never reaches the log,
        // which is why the log check below skips rows that hang.
        QTest::newRow("watchdog") << "connected to 192.168.1.50:5556\n" << true << "NA" << unable << false << "";
        // A hang followed by an "offline" listing gives the notAdb box, not the unable one, and
        // still a disconnect.
        QTest::newRow("watchdog, listed offline") << "" << true << "Offline" << notAdb << true << "offline";
        QTest::newRow("no answer, listed unauthorized") << "" << false << "Unauthorized" << "" << true << "unauthorized";
        // A refusal answer with a "device" listing ends Connected: the listing decides here too.
        QTest::newRow("refused, listed as a device") << "cannot connect to 192.168.1.50:5556\n" << false << "Connected"
                                                     << "" << false << "device";
    }
    void connectOutcome()
    {
        QFETCH(QString, output);
        QFETCH(bool, hangs);
        QFETCH(QString, status);
        QFETCH(QString, box);
        QFETCH(bool, disconnectFollows);
        QFETCH(QString, listed);

        // A hanging connect is ended by the watchdog: a short one here.
        RunnerTimings timings = runnerTimings();
        if (hangs)
            timings.connectWatchdog = 2000; // the disconnect after it must still start in time
        const ScopedRunnerTimings shorter(timings);
        WindowBed bed;
        // An empty listed value gives an empty device listing; otherwise one line holds the
        // serial, a tab and the state.
        bed.scenario().addDeviceList(listed.isEmpty() ? QStringList() : QStringList{"192.168.1.50:5556\t" + listed});
        // The rule is kept by reference so that a hanging row can gate it.
        AdbStubScenario::Rule& connect = bed.scenario().addExact({"connect", "192.168.1.50:5556"}, output);
        if (hangs)
            connect.gate(bed.env().gatePath("never"));
        // The disconnect rule is present in every row, so rows expecting no disconnect show that
        // none was sent, not that none could be answered.
        bed.env().scenario().addExact({"disconnect", "192.168.1.50:5556"}, "disconnected 192.168.1.50:5556\n");
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50", "5556"));
        bed.select("Box");

        // The checks follow the click directly, so the whole connect action, including any
        // disconnect after it, has to finish before click() returns.
        bed.button("connButton")->click();

        QCOMPARE(bed.status("Box"), status);
        const auto criticals = bed.prompt().ofKind("critical");
        if (box.isEmpty()) {
            QVERIFY2(criticals.isEmpty(), qPrintable(bed.prompt().texts().join(" | ")));
        } else {
            // Exactly one critical box, whose text matches and whose title is empty.
            QCOMPARE(criticals.size(), 1);
            QCOMPARE(criticals.first().text, box);
            QCOMPARE(criticals.first().title, QString());
            // The box text is also written to the log, followed by a newline.
            QVERIFY(bed.env().logText().contains(box + "\n"));
        }
        QCOMPARE(bed.callsStartingWith("disconnect").size(), disconnectFollows ? 1 : 0);
        const QStringList log = bed.env().logLines();
        // On success the log names the target and the device, and the selection stays on Box.
        if (status == QLatin1String("Connected")) {
            QVERIFY(log.contains("Connected to 192.168.1.50:5556"));
            QVERIFY(log.contains("Device: Box"));
            QCOMPARE(w.deviceTable->currentRow(), rowOf(w.deviceTable, "Box"));
        } else if (!hangs) {
            // adb's own words stay in the log.
            QVERIFY2(log.contains(output.trimmed()), qPrintable(log.join('\n')));
        }
        if (disconnectFollows) {
            // An empty line, then adb's answer.
            const int at = log.lastIndexOf(output.trimmed());
            // at > 0 keeps at - 1 a valid index as well as proving the answer was logged.
            QVERIFY(at > 0);
            QCOMPARE(log.at(at - 1), QString());
        }
    }

    // "offline" inside a name is no state.
    void offlineInsideTheNameConnects()
    {
        WindowBed bed;
        // The host name contains "offline" while the listing's state is "device"; the test expects
        // Connected and no disconnect.
        bed.scenario().addDeviceList({"kodi-offline.lan:5555\tdevice"});
        bed.scenario().addExact({"connect", "kodi-offline.lan:5555"}, "connected to kodi-offline.lan:5555\n");
        bed.open();
        QVERIFY(bed.addDevice("Kodi", "kodi-offline.lan"));
        bed.select("Kodi");

        bed.button("connButton")->click();

        QCOMPARE(bed.status("Kodi"), QString("Connected"));
        QVERIFY(bed.callsStartingWith("disconnect").isEmpty());
        QVERIFY2(bed.prompt().ofKind("critical").isEmpty(), qPrintable(bed.prompt().texts().join(" | ")));
    }

    // After a successful connect, a block of device facts is written to the log from getprop,
    // dumpsys battery and storage commands.
    void connectWritesInfoBlock()
    {
        WindowBed bed;
        bed.scenario().addDeviceList({"192.168.1.50:5555\tdevice"});
        bed.env().scenario().addExact({"connect", "192.168.1.50:5555"}, "connected to 192.168.1.50:5555\n");
        // Regex prefix for a shell command on this serial, with the dots escaped and anchored at
        // the start of the call.
        const QString s = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell ");
        bed.env().scenario().addRegex(s + "getprop ro.product.cpu.abi" + provenEnd, "arm64-v8a\n" + doneLine);
        bed.env().scenario().addRegex(s + "getprop ro.build.version.release" + provenEnd, "11\n" + doneLine);
        bed.env().scenario().addRegex(s + "getprop ro.product.device" + provenEnd, "sabrina\n" + doneLine);
        bed.env().scenario().addRegex(s + "getprop ro.build.display.id" + provenEnd, "RTT1.220000\n" + doneLine);
        bed.env().scenario().addRegex(s + "getprop ro.product.manufacturer" + provenEnd, "Google\n" + doneLine);
        // No provenEnd here, so the sdk query matches only when it is sent bare.
        bed.env().scenario().addRegex(s + "getprop ro.build.version.sdk$", "30\n");
        // touch and rm match with any trailing text and answer with nothing.
        bed.env().scenario().addRegex(s + "touch ", "");
        bed.env().scenario().addRegex(s + "rm ", "");
        bed.env().scenario().addRegex(s + "ls -ld /sdcard/$", "drwxrwx--x 2 root everybody 4096 /sdcard/\n");
        // Level 85 and status 2 in this reply show up below as "85 (charging)".
        bed.env().scenario().addRegex(s + "dumpsys battery$", "  present: true\n  level: 85\n  status: 2\n");
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Shield", "192.168.1.50"));
        bed.select("Shield");

        bed.button("connButton")->click();

        const QStringList log = bed.env().logLines();
        // at > 0 keeps at - 1 valid, because the block starts with the line before "Device:
        // Shield".
        const int at = log.indexOf("Device: Shield");
        QVERIFY2(at > 0, qPrintable(log.join('\n')));
        // Eleven lines: the single-space line, the name, two rules of dashes and seven facts.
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
        // A normal connect shows no prompt of any kind.
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    // The info block runs eleven commands while the window keeps processing
    // events. A click on another row in the middle must not send the rest of
    // them, or the block's values, to the other device.
    void infoBlockStaysOnTheConnectedDevice()
    {
        WindowBed bed;
        bed.scenario().addDeviceList({"192.168.1.50:5555\tdevice"});
        bed.scenario().addExact({"connect", "192.168.1.50:5555"}, "connected to 192.168.1.50:5555\n");
        // Both serials get rules, with distinct values for Beta. Any command sent to Beta by
        // mistake is then answered and shows up in the calls and the log, instead of simply going
        // unanswered.
        for (const QString& serial : {QStringLiteral("192\\.168\\.1\\.50:5555"), QStringLiteral("192\\.168\\.1\\.60:5555")}) {
            const bool alpha = serial.contains("50");
            const QString s = "^-s " + serial + " shell ";
            AdbStubScenario::Rule& abi =
                bed.scenario().addRegex(s + "getprop ro.product.cpu.abi" + provenEnd, QString(alpha ? "arm64-v8a\n" : "x86\n") + doneLine);
            // Only Alpha's abi query is gated, so the connect action stalls on its first getprop
            // until the timer opens the gate.
            if (alpha)
                abi.gate(bed.env().gatePath("abi"));
            bed.scenario().addRegex(s + "getprop ro.build.version.release" + provenEnd, QString(alpha ? "11\n" : "7\n") + doneLine);
            bed.scenario().addRegex(s + "getprop ro.product.device" + provenEnd, QString(alpha ? "sabrina\n" : "beta-box\n") + doneLine);
            bed.scenario().addRegex(s + "getprop ro.build.display.id" + provenEnd, QString(alpha ? "RTT1\n" : "BETA1\n") + doneLine);
            bed.scenario().addRegex(s + "getprop ro.product.manufacturer" + provenEnd, QString(alpha ? "Google\n" : "Other\n") + doneLine);
            bed.scenario().addRegex(s + "getprop ro.build.version.sdk$", alpha ? "30\n" : "24\n");
            bed.scenario().addRegex(s + "dumpsys battery$", alpha ? "  present: true\n  level: 85\n  status: 2\n"
                                                                  : "  present: true\n  level: 5\n");
        }
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Beta", "192.168.1.60"));
        // Beta is marked Connected directly, without any connect call.
        bed.setStatus("Beta", "Connected");
        QVERIFY(bed.addDevice("Alpha", "192.168.1.50"));
        bed.select("Alpha");

        // Click Beta while the first getprop is on its way, then let it answer.
        bool clicked = false;
        // The timer fires while click() below is still waiting on the gated abi call.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            for (const QStringList& call : bed.calls()) {
                // clicked makes the switch to Beta and the gate opening happen once, even though
                // the timer keeps firing and later calls also match.
                if (call.contains("ro.product.cpu.abi") && !clicked) {
                    bed.select("Beta");
                    clicked = true;
                    // The gate opens only after Beta is selected, so every remaining command is
                    // issued while Beta is the selected row.
                    bed.env().openGate("abi");
                }
            }
        });
        watch.start(20);
        bed.button("connButton")->click();
        watch.stop();
        QVERIFY(clicked);

        int deviceCalls = 0;
        for (const QStringList& call : bed.calls()) {
            // Only device commands carry "-s". Each one must name Alpha's serial, whichever row is
            // selected.
            if (call.value(0) != "-s")
                continue;
            ++deviceCalls;
            QCOMPARE(call.value(1), QString("192.168.1.50:5555"));
        }
        // Alpha has seven device rules here: five getprops, sdk and battery.
        QVERIFY(deviceCalls >= 7);
        const QStringList log = bed.logLines();
        const int at = log.indexOf("Device: Alpha");
        QVERIFY2(at > 0, qPrintable(log.join('\n')));
        // at + 2 skips the dash line; the seven facts must be Alpha's values, not Beta's.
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
        // Without a selection the box has an empty title; the address checks below use the title
        // "Error".
        QTest::newRow("no selection") << "192.168.1.50" << false << false << "" << "No device selected in table";
        // The address looks like a serial, and isusb marks the row as USB.
        QTest::newRow("USB record") << "R58M123" << true << true << "" << "Inactive for USB connections";
        QTest::newRow("localhost") << "localhost" << false << true << "Error" << "Invalid IP address";
        QTest::newRow("port in the address") << "192.168.1.50:5555" << false << true << "Error"
                                             << "Invalid IP address";
        QTest::newRow("empty address") << "" << false << true << "Error" << "Invalid IP address";
        // A blank inside the address is refused, unlike blanks around it, which
        // connectUsesTrimmedAddress shows are trimmed away.
        QTest::newRow("blank inside") << "192.168.1. 50" << false << true << "Error" << "Invalid IP address";
    }
    void refusals()
    {
        QFETCH(QString, daddr);
        QFETCH(bool, isusb);
        QFETCH(bool, selectRow);
        QFETCH(QString, title);
        QFETCH(QString, box);
        WindowBed bed;
        MainWindow& w = bed.open();
        // Empty port, plus the row's USB flag.
        QVERIFY(bed.addDevice("Box", daddr, QString(), isusb));
        if (selectRow)
            bed.select("Box");

        bed.button("connButton")->click();

        // Exactly one critical box and no connect call: each refusal stops the action before adb
        // is called.
        QCOMPARE(bed.prompt().shown.size(), 1);
        QCOMPARE(bed.prompt().shown.first().kind, QString("critical"));
        QCOMPARE(bed.prompt().shown.first().title, title);
        QCOMPARE(bed.prompt().shown.first().text, box);
        QVERIFY(bed.callsStartingWith("connect").isEmpty());
        // A USB refusal is logged as well as shown.
        if (isusb)
            QVERIFY(bed.env().logLines().contains("USB connection attempted, not supported"));
    }

    void connectUsesTrimmedAddress()
    {
        WindowBed bed;
        bed.scenario().addDeviceList({"192.168.1.50:5556\tdevice"});
        bed.env().scenario().addExact({"connect", "192.168.1.50:5556"}, "connected to 192.168.1.50:5556\n");
        MainWindow& w = bed.open();
        // Blanks around both the address and the port must be gone in the connect argument.
        QVERIFY(bed.addDevice("Box", "  192.168.1.50 ", " 5556 "));
        bed.select("Box");

        bed.button("connButton")->click();

        const auto connects = bed.callsStartingWith("connect");
        QCOMPARE(connects.size(), 1);
        QCOMPARE(connects.first(), (QStringList{"connect", "192.168.1.50:5556"}));
        QCOMPARE(bed.status("Box"), QString("Connected"));
    }

    void adhocInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("box");
        // With no port given, 5555 is used.
        QTest::newRow("address only") << "192.168.1.50" << "192.168.1.50" << "5555" << "";
        QTest::newRow("address and port") << "192.168.1.50:5556" << "192.168.1.50" << "5556" << "";
        QTest::newRow("blanks around each part") << "  192.168.1.50  :  5556  " << "192.168.1.50" << "5556" << "";
        // Ports outside 1..65535 and non-numbers are refused; the box repeats the typed port.
        QTest::newRow("port 0") << "192.168.1.50:0" << "" << "" << "Invalid port: 0";
        QTest::newRow("port 65536") << "192.168.1.50:65536" << "" << "" << "Invalid port: 65536";
        QTest::newRow("port abc") << "192.168.1.50:abc" << "" << "" << "Invalid port: abc";
        QTest::newRow("blanks only") << "   " << "" << "" << "Invalid IP address";
        QTest::newRow("junk") << "no such host" << "" << "" << "Invalid IP address";
    }
    void adhocInput()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, box);
        WindowBed bed;
        // Rules are added only for rows that should connect, so the refused rows have nothing
        // scripted.
        if (!address.isEmpty()) {
            bed.scenario().addDeviceList({address + ":" + port + "\tdevice"});
            bed.scenario().addExact({"connect", address + ":" + port}, "connected to " + address + ":" + port + "\n");
        }
        MainWindow& w = bed.open();
        QVERIFY(w.adhocIpEdit);
        w.adhocIpEdit->setText(text);

        bed.button("connButton")->click();

        // A default-constructed QSqlQuery uses Qt's default connection; the test reads the Ad hoc
        // row back through it.
        QSqlQuery query;
        QVERIFY(query.exec("SELECT daddr, port FROM device WHERE description = 'Ad hoc'"));
        const bool stored = query.next();
        if (!box.isEmpty()) {
            // Refused before anything is stored or connected; the text
            // stays for the user to mend.
            QVERIFY(!stored);
            QCOMPARE(bed.prompt().texts(), QStringList{box});
            // Address refusals carry the title "Error"; port refusals have an empty title.
            QCOMPARE(bed.prompt().shown.first().title, QString(box.startsWith("Invalid IP") ? "Error" : ""));
            QCOMPARE(w.adhocIpEdit->text(), text);
            QVERIFY(bed.callsStartingWith("connect").isEmpty());
            if (box.startsWith("Invalid port"))
                QVERIFY(bed.env().logText().contains(box + "\n"));
            return;
        }
        QVERIFY(stored);
        // On success the field is emptied, and the Ad hoc row is stored, logged, selected and
        // connected to exactly the parsed target.
        QCOMPARE(w.adhocIpEdit->text(), QString());
        QCOMPARE(query.value(0).toString(), address);
        QCOMPARE(query.value(1).toString(), port);
        QVERIFY(bed.env().logLines().contains("Temporary device record inserted: Ad hoc IP, " + address + ":" + port));
        QCOMPARE(w.deviceTable->item(w.deviceTable->currentRow(), 0)->text(), QString("Ad hoc"));
        QVERIFY2(bed.prompt().shown.isEmpty(), qPrintable(bed.prompt().texts().join(" | ")));
        QCOMPARE(bed.callsStartingWith("connect"), (QList<QStringList>{{"connect", address + ":" + port}}));
        QCOMPARE(bed.status("Ad hoc"), QString("Connected"));
    }

    // A mistyped address (a pairing port and its code, a web address) ends
    // the action: the Ad hoc row stored before is neither replaced nor
    // connected, and the field keeps the text.
    void mistypedAdhocTextConnectsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("box");
        QTest::newRow("port too high") << "10.0.0.7:99999" << "" << "Invalid port: 99999";
        // Everything after the colon, the space and code included, is treated as the port and
        // repeated in the box.
        QTest::newRow("pairing port and code") << "127.0.0.1:37123 482913" << "" << "Invalid port: 37123 482913";
        QTest::newRow("web address") << "http://127.0.0.1:5555" << "Error" << "Invalid IP address";
    }
    void mistypedAdhocTextConnectsNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, box);
        WindowBed bed;
        bed.scenario().addDeviceList({"10.0.0.9:5557\tdevice"});
        // Any connect would be answered with success, so the empty call list below shows that none
        // was sent.
        bed.scenario().addRegex("^connect ", "connected to 10.0.0.9:5557\n");
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "10.0.0.1"));
        QVERIFY(bed.addDevice("Ad hoc", "10.0.0.9", "5557"));
        // Box is selected so the test can show that the selection does not move to Ad hoc.
        bed.select("Box");
        w.adhocIpEdit->setText(text);

        bed.button("connButton")->click();

        QCOMPARE(bed.prompt().texts(), QStringList{box});
        QCOMPARE(bed.prompt().shown.first().title, title);
        QCOMPARE(w.adhocIpEdit->text(), text);
        QVERIFY(bed.callsStartingWith("connect").isEmpty());
        QCOMPARE(bed.status("Ad hoc"), QString("Disconnected"));
        QCOMPARE(bed.status("Box"), QString("Disconnected"));
        QCOMPARE(bed.selectedDescription(), QString("Box"));
        QSqlQuery query;
        QVERIFY(query.exec("SELECT daddr, port FROM device WHERE description = 'Ad hoc'"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString() + ":" + query.value(1).toString(), QString("10.0.0.9:5557"));
    }

    // Two actions at once: the second runs inside the first one's wait
    // for adb and ends first. The row keeps the state of the action that
    // started last.
    void laterActionsStateStays_data()
    {
        QTest::addColumn<bool>("resetFirst");
        QTest::addColumn<QString>("status");
        QTest::newRow("Reset ADB, then Connect") << true << "Connected";
        QTest::newRow("Connect, then Reset ADB") << false << "Disconnected";
    }
    void laterActionsStateStays()
    {
        QFETCH(bool, resetFirst);
        QFETCH(QString, status);
        WindowBed bed;
        bed.scenario().addDeviceList({"10.0.0.1:5555\tdevice"});
        // Only the first action's adb command is gated; the second action runs to its end while
        // the first waits.
        AdbStubScenario::Rule& kill = bed.scenario().addExact({"kill-server"}, "");
        AdbStubScenario::Rule& connectRule =
            bed.scenario().addExact({"connect", "10.0.0.1:5555"}, "connected to 10.0.0.1:5555\n");
        (resetFirst ? kill : connectRule).gate(bed.env().gatePath("first"));
        bed.open();
        QVERIFY(bed.addDevice("Box", "10.0.0.1"));
        bed.select("Box");
        bed.prompt().queueButton(Prompt::Ok); // Reset's question
        QPushButton* connectButton = bed.button("connButton");
        // The Reset button is looked up on the kodiPage page.
        QPushButton* resetButton = bed.button("killServerButton", "kodiPage");
        QPushButton* first = resetFirst ? resetButton : connectButton;
        QPushButton* second = resetFirst ? connectButton : resetButton;
        bool secondDone = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            // Polls until the first action's command is recorded, meaning it is now waiting at the
            // gate.
            if (bed.callsStartingWith(resetFirst ? "kill-server" : "connect").isEmpty())
                return;
            watch.stop();
            second->click(); // runs to its end inside the first one's wait
            secondDone = true;
            // Opening the gate lets the first action finish last; its late result must not
            // overwrite the second action's state.
            bed.env().openGate("first");
        });
        watch.start(10);

        first->click();

        QVERIFY(secondDone);
        QCOMPARE(bed.status("Box"), status);
        // "Device: Box" is logged only in the order where Connect runs second and finishes inside
        // the wait. When Connect is first and ends after Reset, the row stays Disconnected and no
        // info block is written.
        QCOMPARE(bed.logLines().contains("Device: Box"), resetFirst);
    }

    void disconnectSendsThePort()
    {
        WindowBed bed;
        bed.scenario().addDeviceList({"192.168.1.50:5556\tdevice"});
        bed.env().scenario().addExact({"connect", "192.168.1.50:5556"}, "connected to 192.168.1.50:5556\n");
        // Matches a disconnect with any target, so the recorded arguments show which target was
        // sent.
        bed.env().scenario().addRegex("^disconnect ", "disconnected %ARGS%\n");
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50", "5556"));
        bed.select("Box");
        bed.button("connButton")->click();
        QCOMPARE(bed.status("Box"), QString("Connected"));

        // The queued Yes answers the disconnect question; the test expects it to be the only
        // prompt.
        bed.prompt().queueButton(Prompt::Yes);
        bed.button("disButton")->click();

        QCOMPARE(bed.prompt().shown.size(), 1);
        QCOMPARE(bed.prompt().shown.first().kind, QString("question"));
        QCOMPARE(bed.prompt().shown.first().title, QString("Disconnect"));
        QCOMPARE(bed.prompt().shown.first().text, QString("Disconnect device?"));
        QCOMPARE(bed.callsStartingWith("disconnect"),
                 (QList<QStringList>{{"disconnect", "192.168.1.50:5556"}}));
        QCOMPARE(bed.status("Box"), QString("Disconnected"));
        QVERIFY(bed.env().logLines().contains("disconnect: 192.168.1.50:5556"));
    }

    void disconnectAnsweredNo()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50"));
        // Status is set directly, so the "not connected" refusal does not apply and only the No
        // answer stops the disconnect.
        bed.setStatus("Box", "Connected");
        bed.select("Box");
        bed.button("disButton")->click(); // unscripted: No
        QVERIFY(bed.callsStartingWith("disconnect").isEmpty());
        QCOMPARE(bed.status("Box"), QString("Connected"));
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
        WindowBed bed;
        MainWindow& w = bed.open();
        // Every row uses the same serial-like address; only the USB flag, the status and the
        // selection differ.
        QVERIFY(bed.addDevice("Box", "R58M123", QString(), isusb));
        bed.setStatus("Box", status);
        if (selectRow)
            bed.select("Box");
        // Comparing the total call count shows that no adb command of any kind was sent, not only
        // that no disconnect was.
        const int callsBefore = bed.env().recordedCalls().size();

        bed.button("disButton")->click();

        QCOMPARE(bed.prompt().texts(), QStringList{box});
        QCOMPARE(bed.prompt().shown.first().kind, QString("critical"));
        QCOMPARE(bed.env().recordedCalls().size(), callsBefore);
    }

    void hostilePortStaysOneArgument()
    {
        WindowBed bed;
        // The port holds double quotes, a single quote and the word kill-server. The test expects
        // all of it inside one argument.
        const QString port = QStringLiteral("5556\" kill-server \"x 'y");
        bed.scenario().addDeviceList({"192.168.1.50:" + port + "\tdevice"});
        bed.env().scenario().addRegex("^connect ", "connected to %ARGS%\n");
        bed.env().scenario().addRegex("^disconnect ", "disconnected\n");
        bed.env().scenario().addRegex("^kill-server", "");
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50", port));
        bed.select("Box");
        bed.button("connButton")->click();
        bed.prompt().queueButton(Prompt::Yes);
        bed.button("disButton")->click();
        bed.prompt().queueButton(Prompt::Yes);
        // Delete of a network row sends its own disconnect, hence the two disconnects expected
        // below.
        bed.button("delRecordButton")->click();

        const QString target = QStringLiteral("192.168.1.50:") + port;
        QCOMPARE(bed.callsStartingWith("connect"), (QList<QStringList>{{"connect", target}}));
        QCOMPARE(bed.callsStartingWith("disconnect"),
                 (QList<QStringList>{{"disconnect", target}, {"disconnect", target}}));
        // No rule-matching kill-server call was made, so the text in the port was never run as a
        // command.
        QVERIFY(bed.callsStartingWith("kill-server").isEmpty());
    }

    void deleteNetworkRecord()
    {
        WindowBed bed;
        bed.env().scenario().addRegex("^disconnect ", "disconnected %ARGS%\n");
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50", "5556"));
        // A second row so the table is not empty after the delete, which shows that only Box was
        // removed.
        QVERIFY(bed.addDevice("Other", "192.168.1.51"));
        bed.select("Box");

        bed.prompt().queueButton(Prompt::Yes);
        bed.button("delRecordButton")->click();

        QCOMPARE(bed.prompt().shown.size(), 1);
        QCOMPARE(bed.prompt().shown.first().text, QString("Delete Box?"));
        QCOMPARE(bed.callsStartingWith("disconnect"),
                 (QList<QStringList>{{"disconnect", "192.168.1.50:5556"}}));
        // Gone from the table, from the database and, as logged, from adb, with the disconnect
        // sent to the stored address and port.
        QCOMPARE(rowOf(w.deviceTable, "Box"), -1);
        QCOMPARE(w.deviceTable->rowCount(), 1);
        QSqlQuery query;
        QVERIFY(query.exec("SELECT count(*) FROM device WHERE description = 'Box'"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
        const QStringList log = bed.env().logLines();
        QVERIFY(log.contains("disconnect: 192.168.1.50:5556"));
        QVERIFY(log.contains("Box is deleted"));
    }

    void deleteUsbRecordDisconnectsNothing()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Phone", "R58M123", QString(), true));
        bed.select("Phone");
        bed.prompt().queueButton(Prompt::Yes);
        bed.button("delRecordButton")->click();
        // A USB row is deleted without any disconnect call.
        QVERIFY(bed.callsStartingWith("disconnect").isEmpty());
        QCOMPARE(w.deviceTable->rowCount(), 0);
    }

    void deleteAnsweredNoOrNothingSelected()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50"));
        // Without a selection the delete shows only this box; then an unscripted question is
        // answered No and nothing changes.
        bed.button("delRecordButton")->click();
        QCOMPARE(bed.prompt().texts(), QStringList{"No device selected in table"});
        bed.select("Box");
        bed.button("delRecordButton")->click(); // unscripted: No
        QCOMPARE(w.deviceTable->rowCount(), 1);
        QVERIFY(bed.callsStartingWith("disconnect").isEmpty());
    }

    // Another program holds the database, or the file is read-only: the
    // delete fails after a short wait, the row and the connection stay, and
    // a box says why.
    void deleteThatTheDatabaseRefuses_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locked by another program") << false << "database is locked";
        QTest::newRow("read-only file") << true << "attempt to write a readonly database";
    }
    void deleteThatTheDatabaseRefuses()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        WindowBed bed;
        bed.env().scenario().addRegex("^disconnect ", "disconnected %ARGS%\n");
        bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50", "5556"));
        const QString dbPath = bed.env().dataDir() + "morvane.db";
        // A second connection to the same database file, used to lock it from outside the window.
        SecondConnection other(dbPath);
        QScopedPointer<ReadOnlyFile> frozen;
        if (readOnly) {
            // The window is closed before the file is made read-only and reopened afterwards, so
            // it opens the file in its read-only state.
            bed.close();
            frozen.reset(new ReadOnlyFile(dbPath));
            // The test is skipped where this machine cannot make the file read-only.
            if (!frozen->isReadOnly())
                QSKIP(qPrintable("no read-only bind mount here: " + frozen->error()));
            bed.open();
        } else {
            QVERIFY(other.holdWriteLock());
        }
        // bed.window() returns the window opened above without opening it again.
        MainWindow& w = bed.window();
        bed.setStatus("Box", "Connected");
        bed.select("Box");
        bed.prompt().queueButton(Prompt::Yes);

        QElapsedTimer clock;
        clock.start();
        bed.button("delRecordButton")->click();

        // The failing delete must come back within 2.5 s rather than wait indefinitely on the
        // lock.
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(bed.prompt().texts(), (QStringList{"Delete Box?", "Box was not deleted:\n" + reason}));
        QCOMPARE(bed.prompt().shown.last().kind, QString("critical"));
        QVERIFY(rowOf(w.deviceTable, "Box") >= 0);
        QCOMPARE(bed.status("Box"), QString("Connected"));
        // After a failed delete no disconnect is sent, and the row keeps its Connected state.
        QVERIFY(bed.callsStartingWith("disconnect").isEmpty());
        QVERIFY(bed.logLines().contains("Failed to delete Box: " + reason));
        QVERIFY(!bed.logLines().contains("Box is deleted"));
        other.release();
        // Once the other connection lets go, the record is still stored with its address.
        QCOMPARE(w.queryDeviceRecord("Box").daddr, QString("192.168.1.50"));
    }

    // The ad hoc address cannot be stored: the row "Ad hoc" holds an older
    // address, which is not connected; the field keeps the typed text.
    void adhocThatCannotBeStoredConnectsNothing()
    {
        WindowBed bed;
        bed.env().scenario().addRegex("^connect ", "connected to %ARGS%\n");
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Ad hoc", "10.0.0.9", "5557"));
        SecondConnection other(bed.env().dataDir() + "morvane.db");
        // With the write lock held, storing the typed ad hoc address fails before any connect.
        QVERIFY(other.holdWriteLock());
        w.adhocIpEdit->setText("10.0.0.7:5555");

        bed.button("connButton")->click();

        QCOMPARE(bed.prompt().texts(),
                 QStringList{"The ad hoc address could not be stored, so nothing was connected:\ndatabase is locked"});
        QVERIFY(bed.callsStartingWith("connect").isEmpty());
        QCOMPARE(w.adhocIpEdit->text(), QString("10.0.0.7:5555"));
        QCOMPARE(bed.status("Ad hoc"), QString("Disconnected"));
        QVERIFY(bed.logLines().contains("Failed to insert temporary device: database is locked"));
        other.release();
        // After release the Ad hoc row still holds its older address, so the failed store changed
        // nothing.
        QCOMPARE(w.queryDeviceRecord("Ad hoc").daddr, QString("10.0.0.9"));
    }

    void clearEmptiesTheAdhocField()
    {
        WindowBed bed;
        MainWindow& w = bed.open();
        QVERIFY(bed.addDevice("Ad hoc", "10.0.0.9"));
        w.adhocIpEdit->setText("10.0.0.1");
        bed.button("clearAdhocButton")->click();
        QCOMPARE(w.adhocIpEdit->text(), QString());
        // Clearing empties only the field; the stored Ad hoc row stays in the table.
        QCOMPARE(rowOf(w.deviceTable, "Ad hoc") >= 0, true);
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every test slot. The
// moc include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(ConnectTest)
#include "tst_connect.moc"
