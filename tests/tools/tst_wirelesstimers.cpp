/*
 * Runs WirelessAdb and the main window's timers action against a WindowBed, whose scenario answers
 * each adb call by exact argument list or by regex and whose prompt records every box and runs
 * queued dialog callbacks. Each test adds its scenario rules, opens the bed, adds a device,
 * triggers the action, and then checks the recorded adb calls, the boxes shown and the log lines.
 * Device shell commands end in a marker echo, which lets the tool tell a command that ran from one
 * that got no answer. A dialog with no queued callback counts as rejected.
 */
#include "windowbed.h"

#include "tools/wirelessadb.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include "testenv.h"

#include <QtTest>

// Wireless ADB and the sleep timers against the adb stand-in.
class WirelessTimersTest : public QObject
{
    Q_OBJECT

    static QString route() { return "192.168.1.0/24 dev wlan0 proto kernel scope link src 192.168.1.57\n"; }
    // The end of a proven command, and the device's word that it ran.
    const QString proven = QStringLiteral(" && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$");
    // Appended to a rule's answer after any output, as in route() + done, so the reply carries the
    // marker that proves the command ran. `proven` escapes the pipes, dollar and question mark
    // because it is joined into regex rules and must match the literal end of the line.
    const QString done = QStringLiteral("morvane-done\n");

    // The USB stick "Stick" (R58M123), connected and selected.
    static void openUsbBed(WindowBed& bed)
    {
        // QVERIFY returns only from this helper on failure, so the calling test keeps running and
        // fails later on its own checks.
        bed.open();
        QVERIFY(bed.addConnectedDevice("Stick", "R58M123", QString(), true));
    }

    // Device polling can add any number of plain {"devices"} calls at any time. removeAll drops
    // each one, so the comparisons see only the calls the action itself made, in order.
    static QList<QStringList> callsWithoutDevices(const WindowBed& bed)
    {
        QList<QStringList> calls = bed.calls();
        calls.removeAll({"devices"});
        return calls;
    }

private slots:
    // Qt runs this after every test function and after each data row.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    // Successful connects, including "already connected", end in an information box; a refused or
    // unauthenticated connect ends in a warning.
    void wirelessConnect_data()
    {
        QTest::addColumn<QString>("routes");
        QTest::addColumn<QString>("connectAnswer");
        QTest::addColumn<QString>("box"); // kind: title: text
        QTest::newRow("connected") << route() << "connected to 192.168.1.57:5555\n"
                                   << "information:Success:Wireless ADB enabled for 192.168.1.57";
        QTest::newRow("already connected") << route() << "already connected to 192.168.1.57:5555\n"
                                           << "information:Success:Wireless ADB enabled for 192.168.1.57";
        QTest::newRow("refused") << route() << "failed to connect to '192.168.1.57:5555': Connection refused\n"
                                 << "warning:Failure:Failed to connect over TCP/IP to 192.168.1.57";
        QTest::newRow("unauthorized") << route() << "failed to authenticate to 192.168.1.57:5555\n"
                                      << "warning:Failure:Failed to connect over TCP/IP to 192.168.1.57";
    }
    // Traced order: the route read, the TCP port read, the tcpip switch, then the connect after
    // the delay. Only rows that end in an information box have a disconnect after the connect.
    void wirelessConnect()
    {
        QFETCH(QString, routes);
        QFETCH(QString, connectAnswer);
        QFETCH(QString, box);
        WindowBed bed;
        // The marker tail is matched as separate words, just as the call list records it.
        bed.scenario().addExact({"-s", "R58M123", "shell", "ip", "route", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"},
                                routes + "morvane-done\n");
        // An empty port answer, after which the expected switch uses port 5555.
        bed.scenario().addExact({"-s", "R58M123", "shell", "getprop", "persist.adb.tcp.port"}, "\n");
        bed.scenario().addExact({"-s", "R58M123", "tcpip", "5555"}, "restarting in TCP mode port: 5555\n");
        // Regex rules catch the connect and disconnect whatever address follows.
        bed.scenario().addRegex("^connect ", connectAnswer);
        bed.scenario().addRegex("^disconnect ", "disconnected 192.168.1.57:5555\n");
        openUsbBed(bed);
        QString label;
        // The TCP/IP dialog is the first prompt entry; the callback reads its label and accepts
        // it.
        bed.prompt().queueDialog([&](QDialog* dialog) {
            label = dialog->findChild<QLabel*>("tcplabel")->text();
            return int(QDialog::Accepted);
        });

        WirelessAdb wireless(bed.window());
        wireless.setConnectDelay(10);
        wireless.enable();
        // enable returns after three calls, before the connect, which waits for the connect delay.
        QCOMPARE(callsWithoutDevices(bed).size(), 3); // the connect waits for the delay
        // QTRY_COMPARE keeps the event loop running until the delayed connect has produced the
        // second entry, the result box.
        QTRY_COMPARE(bed.prompt().shown.size(), 2);

        // The address comes from the "src" field of the route line.
        QCOMPARE(label, QString("Device IP: 192.168.1.57"));
        const RecordingPrompt::Shown shown = bed.prompt().shown.last();
        QCOMPARE(shown.kind + ":" + shown.title + ":" + shown.text, box);
        QList<QStringList> expected{{"-s", "R58M123", "shell", "ip", "route", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"},
                                    {"-s", "R58M123", "shell", "getprop", "persist.adb.tcp.port"},
                                    {"-s", "R58M123", "tcpip", "5555"},
                                    {"connect", "192.168.1.57:5555"}};
        if (box.startsWith("information"))
            expected << QStringList{"disconnect", "192.168.1.57:5555"};
        QCOMPARE(callsWithoutDevices(bed), expected);
        const QStringList log = bed.logLines();
        QVERIFY(log.contains("Device IP: 192.168.1.57"));
        QVERIFY(log.contains("restarting in TCP mode port: 5555"));
        // The log holds adb's connect answer with its trailing newline trimmed.
        QVERIFY(log.contains("adb connect: " + connectAnswer.trimmed()));
    }

    // Without an address to connect to, or without an answer, the device is
    // not switched to TCP/IP: the box says why and nothing is sent.
    void wirelessSendsNothingWithoutAddress_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("box");
        const QString none = "The device has no network address, so it was not switched to TCP/IP.\n"
                             "Connect it to Wi-Fi first.";
        // Only the marker, so the command ran but printed no route at all.
        QTest::newRow("no route") << "morvane-done\n" << 0 << none;
        // A route line with no src field gives no address either.
        QTest::newRow("no src") << "default via 192.168.1.1 dev wlan0\nmorvane-done\n" << 0 << none;
        // A non-zero exit with an adb error: the box repeats the text after "error: ".
        QTest::newRow("device gone") << "error: device 'R58M123' not found\n" << 1
                                     << "The device cannot be reached: device 'R58M123' not found";
        // No output and exit code 0 count as no answer rather than as no address.
        QTest::newRow("silence") << "" << 0 << "The device cannot be reached: no answer from the device";
    }
    void wirelessSendsNothingWithoutAddress()
    {
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        QFETCH(QString, box);
        WindowBed bed;
        bed.scenario().addRegex("^-s R58M123 shell ip route", answer, exitCode);
        // Catch-all that answers any other call to the stick with silence, so a call that should
        // not happen is still recorded and fails the call comparison.
        bed.scenario().addRegex("^-s R58M123 ", "");
        openUsbBed(bed);
        bed.prompt().queueDialog([](QDialog*) { return int(QDialog::Accepted); });

        WirelessAdb wireless(bed.window());
        wireless.setConnectDelay(10);
        wireless.enable();
        // Waits long enough for a delayed connect to show up if one had been started.
        QTest::qWait(100);

        QCOMPARE(bed.prompt().shown.size(), 1); // the box, and no dialog
        QCOMPARE(bed.prompt().shown.first().kind + ":" + bed.prompt().shown.first().text, "critical:" + box);
        QCOMPARE(callsWithoutDevices(bed),
                 (QList<QStringList>{{"-s", "R58M123", "shell", "ip", "route", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}}));
    }

    // adb's refusal of the switch is told, and no connect follows.
    void refusedTcpipIsTold()
    {
        WindowBed bed;
        bed.scenario().addRegex("^-s R58M123 shell ip route", route() + "morvane-done\n");
        // The switch fails with exit code 1 and adb's offline error.
        bed.scenario().addExact({"-s", "R58M123", "tcpip", "5555"}, "error: device offline\n", 1);
        bed.scenario().addRegex("^-s R58M123 ", "");
        openUsbBed(bed);
        bed.prompt().queueDialog([](QDialog*) { return int(QDialog::Accepted); });
        WirelessAdb wireless(bed.window());
        wireless.setConnectDelay(10);
        wireless.enable();
        QTest::qWait(100);
        // The refusal comes after a heading line, with adb's text stripped of its "error: "
        // prefix.
        QCOMPARE(bed.prompt().shown.last().text,
                 QString("Wireless ADB not enabled.\nThe device cannot be reached: device offline"));
        // Every call is scanned, polling included: no connect may follow a failed switch.
        for (const QStringList& call : bed.calls())
            QVERIFY(call.first() != "connect");
    }

    void wirelessNeedsUsbAndConsent()
    {
        WindowBed bed;
        bed.scenario().addRegex("^-s \\S+ shell ip route", route() + done);
        bed.scenario().addRegex("^-s \\S+ shell ", "");
        openUsbBed(bed);
        // While this network device is selected, the action refuses with "USB devices only!" and
        // nothing is sent to its address (port 5555 appended).
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));

        bed.window().on_actionWireless_ADBD_triggered();
        QCOMPARE(bed.prompt().texts(), QStringList{"USB devices only!"});
        QVERIFY(bed.deviceCalls("192.168.1.50:5555").isEmpty());

        // The prompt record is cleared, so the next checks see only what the second trigger shows.
        bed.prompt().clear();
        bed.setStatus("Stick", "Connected");
        bed.select("Stick");
        bed.window().on_actionWireless_ADBD_triggered(); // the dialog is rejected
        QCOMPARE(bed.prompt().ofKind("dialog").size(), 1);
        QCOMPARE(bed.prompt().ofKind("dialog").first().title, QString("ADB/TCPIP"));
        // Only the shell reads reach the stick: a rejected dialog leaves no tcpip call.
        for (const QStringList& call : bed.deviceCalls("R58M123"))
            QCOMPARE(call.first(), QString("shell"));
    }

    // Releases before 11, including dotted ones, use secure sleep_timeout; 11 and later use global
    // stay_on_while_plugged_in. Trace of the first row: it reads -1 and 600000, the dialog opens
    // with sleepOn and screenOff, the user clicks sleepOff and screenOff, and 0 and 2147460000 are
    // put. For the global key the values flip: sleepOff puts 1 and sleepOn puts 0, and " 1 \r\n"
    // is read as 1. The last row clicks nothing and puts back the -1 it read.
    void timers_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sleepRead");
        QTest::addColumn<QString>("screenRead");
        QTest::addColumn<QString>("selected"); // radios checked when the dialog opens
        QTest::addColumn<QString>("click");    // radios the user clicks, "" for none
        QTest::addColumn<QString>("sleepPut");
        QTest::addColumn<QString>("screenPut");
        QTest::newRow("android 10, both off")
            << "10" << "secure" << "sleep_timeout" << "-1\n" << "600000\n" << "sleepOn screenOff"
            << "sleepOff screenOff" << "0" << "2147460000";
        QTest::newRow("android 10, sleep on")
            << "10" << "secure" << "sleep_timeout" << "0\n" << "30000\n" << "sleepOff screenOn" << "sleepOn screenOn"
            << "1200000" << "300000";
        QTest::newRow("dotted release counts as old")
            << "8.1.0" << "secure" << "sleep_timeout" << "1200000" << "300000" << "sleepOn screenOff" << ""
            << "1200000" << "300000";
        QTest::newRow("android 11, sleep off")
            << "11" << "global" << "stay_on_while_plugged_in" << "0\n" << "600000\n" << "sleepOn screenOff"
            << "sleepOff" << "1" << "600000";
        QTest::newRow("android 12, sleep on")
            << "12" << "global" << "stay_on_while_plugged_in" << " 1 \r\n" << "600000" << "sleepOff screenOff"
            << "sleepOn" << "0" << "600000";
        QTest::newRow("unchanged -1 goes back") << "9" << "secure" << "sleep_timeout" << "-1" << "600000"
                                                << "sleepOn screenOff" << "" << "-1" << "600000";
    }
    void timers()
    {
        QFETCH(QString, release);
        QFETCH(QString, nameSpace);
        QFETCH(QString, key);
        QFETCH(QString, sleepRead);
        QFETCH(QString, screenRead);
        QFETCH(QString, selected);
        QFETCH(QString, click);
        QFETCH(QString, sleepPut);
        QFETCH(QString, screenPut);
        WindowBed bed;
        const QString s = "^-s 192\\.168\\.1\\.50:5555 shell ";
        bed.scenario().addRegex(s + "getprop ro.build.version.release" + proven, release + "\n" + done);
        bed.scenario().addRegex(s + "settings get " + nameSpace + " " + key + proven, sleepRead + "\n" + done).times(1);
        bed.scenario().addRegex(s + "settings get system screen_off_timeout" + proven, screenRead + "\n" + done).times(1);
        bed.scenario().addRegex(s + "settings get " + nameSpace + " " + key + proven, sleepPut + "\n" + done);
        bed.scenario().addRegex(s + "settings get system screen_off_timeout" + proven, screenPut + "\n" + done);
        bed.scenario().addRegex(s + "settings put ", done);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        QStringList checked;
        QString title;
        QString device;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            title = dialog->windowTitle();
            device = dialog->findChild<QLabel*>("deviceLabel")->text();
            // Records the radios that start checked in this fixed order, which is the order of the
            // `selected` column.
            for (const char* name : {"sleepOff", "sleepOn", "screenOff", "screenOn"}) {
                if (dialog->findChild<QRadioButton*>(name)->isChecked())
                    checked << name;
            }
            for (const QString& name : click.split(' ', Qt::SkipEmptyParts))
                dialog->findChild<QRadioButton*>(name)->click();
            return int(QDialog::Accepted);
        });

        // The action runs to its end inside this call, so the checks follow with no wait.
        bed.window().pushTimers_clicked();

        QCOMPARE(title, QString("Set timers"));
        QCOMPARE(device, QString("Box"));
        QCOMPARE(checked.join(' '), selected);
        QList<QStringList> sent;
        // Only writes are kept; each value goes out single-quoted, sleep before screensaver.
        for (const QStringList& call : bed.deviceCalls("192.168.1.50:5555")) {
            if (call.value(2) == "put")
                sent << call;
        }
        QCOMPARE(sent, (QList<QStringList>{{"shell", "settings", "put", nameSpace, key, "'" + sleepPut + "'", "&&", "echo",
                                            "morvane-done", "||", "echo", "morvane-failed:$?"},
                                           {"shell", "settings", "put", "system", "screen_off_timeout",
                                            "'" + screenPut + "'", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}}));
        QCOMPARE(bed.prompt().shown.last().kind + ":" + bed.prompt().shown.last().text,
                 "information:Sleep/Screensaver values adjusted\n\nSleep: " + sleepPut + "\nScreensaver: " + screenPut);
        const QStringList log = bed.logLines();
        // The last three log lines list the screensaver before the sleep, which is the reverse of
        // the box order.
        QCOMPARE(log.mid(log.size() - 3), (QStringList{"Sleep/Screensaver values adjusted", "Screensaver:" + screenPut,
                                                       "Sleep:" + sleepPut}));
    }

    void timerFailures_data()
    {
        QTest::addColumn<QString>("sleepRead");
        QTest::addColumn<QString>("sleepAfter");
        QTest::addColumn<int>("puts");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("box");
        // A reply of "null" leaves the sleep field empty; on accept the tool sends nothing and
        // names the accepted range. In the second row, sleepOff puts 0, but the read-back still
        // gives -1, so only the screensaver counts as adjusted and both puts were sent.
        const QString takes = ". It takes a whole number from -1 to 2147483647 (milliseconds; -1 never sleeps).";
        // The field is left empty, and no empty value goes to the device.
        QTest::newRow("null reply sends nothing")
            << "null\n" << "null\n" << 0 << "Sleep/Screensaver values not sent: Sleep: no value" + takes
            << "Sleep: no value" + takes + "\n\nNothing was sent to the device.";
        QTest::newRow("device keeps its value")
            << "-1\n" << "-1\n" << 2 << "Sleep: sleep_timeout reads -1 instead of 0"
            << "Screensaver value adjusted: 600000\nSleep value not adjusted. See log.";
    }
    void timerFailures()
    {
        QFETCH(QString, sleepRead);
        QFETCH(QString, sleepAfter);
        QFETCH(int, puts);
        QFETCH(QString, logLine);
        QFETCH(QString, box);
        WindowBed bed;
        const QString s = "^-s 192\\.168\\.1\\.50:5555 shell ";
        bed.scenario().addRegex(s + "getprop ro.build.version.release" + proven, "9\n" + done);
        // The data already ends in a newline, so `done` is joined directly.
        bed.scenario().addRegex(s + "settings get secure sleep_timeout" + proven, sleepRead + done).times(1);
        bed.scenario().addRegex(s + "settings get secure sleep_timeout" + proven, sleepAfter + done);
        bed.scenario().addRegex(s + "settings get system screen_off_timeout" + proven, "600000\n" + done);
        bed.scenario().addRegex(s + "settings put ", done);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        QString shownSleep = "<no dialog>";
        bed.prompt().queueDialog([&](QDialog* dialog) {
            shownSleep = dialog->findChild<QLineEdit*>("sleepEdit")->text();
            // The null row clicks nothing, so its empty field is accepted as it stands.
            if (sleepRead != "null\n")
                dialog->findChild<QRadioButton*>("sleepOff")->click();
            return int(QDialog::Accepted);
        });

        bed.window().pushTimers_clicked();

        QCOMPARE(shownSleep, sleepRead == "null\n" ? QString() : QString("-1"));
        int sent = 0;
        for (const QStringList& call : bed.deviceCalls("192.168.1.50:5555"))
            sent += call.value(2) == "put" ? 1 : 0;
        QCOMPARE(sent, puts);
        // No success box is shown in either case, only one critical box.
        QCOMPARE(bed.prompt().ofKind("information").size(), 0);
        QCOMPARE(bed.prompt().ofKind("critical").size(), 1);
        // Either nothing went out, or the screensaver value went in and the
        // box says which one did not.
        QCOMPARE(bed.prompt().ofKind("critical").first().text, box);
        // On failure the whole log is printed, to show what was written instead.
        QVERIFY2(bed.logLines().contains(logLine), qPrintable(bed.env().logText()));
    }

    // adb's error is shown as an error, never as a value: the dialog does
    // not open and nothing is written.
    void timersOnADeviceThatDoesNotAnswer_data()
    {
        QTest::addColumn<QString>("failing"); // the read that gets adb's answer
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("box");
        const QString gone = "error: device '192.168.1.50:5555' not found\n";
        const QString goneBox = "The device cannot be reached: device '192.168.1.50:5555' not found";
        QTest::newRow("release") << "getprop ro.build.version.release" << gone << goneBox;
        QTest::newRow("sleep value") << "settings get secure sleep_timeout" << gone << goneBox;
        QTest::newRow("screensaver value") << "settings get system screen_off_timeout" << gone << goneBox;
        QTest::newRow("silent read") << "settings get system screen_off_timeout" << ""
                                     << "The device cannot be reached: no answer from the device";
    }
    void timersOnADeviceThatDoesNotAnswer()
    {
        QFETCH(QString, failing);
        QFETCH(QString, answer);
        QFETCH(QString, box);
        WindowBed bed;
        const QString s = "^-s 192\\.168\\.1\\.50:5555 shell ";
        // Added before the general rules so this one read gets the failing answer: exit code 1
        // with adb's error, or silence with exit code 0.
        bed.scenario().addRegex(s + failing + proven, answer, answer.isEmpty() ? 0 : 1);
        bed.scenario().addRegex(s + "getprop ro.build.version.release" + proven, "9\n" + done);
        bed.scenario().addRegex(s + "settings get ", "600000\n" + done);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.window().pushTimers_clicked();
        // The failure is reported before the dialog would open, so only the box is shown.
        QCOMPARE(bed.prompt().shown.size(), 1); // the box, no dialog
        QCOMPARE(bed.prompt().shown.first().kind + ":" + bed.prompt().shown.first().text, "critical:" + box);
        for (const QStringList& call : bed.deviceCalls("192.168.1.50:5555"))
            QVERIFY(call.value(2) != "put");
        QVERIFY(bed.logLines().contains(box));
    }

    // The device went away after the dialog: the first put gets no answer,
    // nothing more is sent, and the box says why.
    void timersLostOnTheWay()
    {
        WindowBed bed;
        const QString s = "^-s 192\\.168\\.1\\.50:5555 shell ";
        bed.scenario().addRegex(s + "getprop ro.build.version.release" + proven, "9\n" + done);
        bed.scenario().addRegex(s + "settings get ", "600000\n" + done);
        // Each put gets no answer, so after the first put the tool stops writing.
        bed.scenario().addRegex(s + "settings put ", "");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.prompt().queueDialog([](QDialog*) { return int(QDialog::Accepted); });
        bed.window().pushTimers_clicked();
        QCOMPARE(bed.prompt().shown.last().text,
                 QString("The device cannot be reached: no answer from the device\n"
                         "Sleep/Screensaver values not adjusted. See log."));
        int puts = 0;
        for (const QStringList& call : bed.deviceCalls("192.168.1.50:5555"))
            puts += call.value(2) == "put" ? 1 : 0;
        QCOMPARE(puts, 1);
    }

    void cancelledTimersWriteNothing()
    {
        WindowBed bed;
        bed.scenario().addRegex("^-s \\S+ shell getprop ro.build.version.release" + proven, "11\n" + done);
        bed.scenario().addRegex("^-s \\S+ shell settings get ", "0\n" + done);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.window().pushTimers_clicked();
        // The dialog was the only entry; with no callback queued it was rejected, so no box
        // followed.
        QCOMPARE(bed.prompt().shown.size(), 1); // the dialog alone
        for (const QStringList& call : bed.deviceCalls("192.168.1.50:5555"))
            QVERIFY(call.value(2) != "put");
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(WirelessTimersTest)
#include "tst_wirelesstimers.moc"
