#include "adbpushes.h"
#include "adbstubscenario.h"
#include "devicetestrows.h"
#include "recordingprompt.h"
#include "runnertimings.h"
#include "testenv.h"
#include "windowbed.h"

#include "core/commandline.h"
#include "core/runners.h"
#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QFile>
#include <QtTest>

using namespace DeviceRows;

// The shared device helpers against the scriptable adb stand-in. The device
// is "Box" at 192.168.1.50:5555, selected and connected.
class DeviceHelpersTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;
    const QString serialArgs = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 ");

    // Opens the window with "Box" connected and selected; script the
    // stand-in first.
    static void open(WindowBed& bed)
    {
        bed.open();
        // Adds the row and checks it; later tests rely on "Box" being the selected, connected row.
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
    }
    // The calls recorded for that serial, each as the argument list after "-s serial", e.g.
    // {"shell", "getprop", "ro.build.version.sdk"}.
    static QList<QStringList> shellCalls(const WindowBed& bed) { return bed.deviceCalls("192.168.1.50:5555"); }

private slots:
    // One TestEnv serves the whole run and is released in cleanupTestCase, before the application
    // ends.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    void isPackage_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("found");
        // The listing holds "org.xbmc.kodi.beta", so a name that only begins a listed package
        // still counts as found; "org.spmc.app" begins none.
        QTest::newRow("exact") << "com.example.app" << true;
        QTest::newRow("longer name counts") << "org.xbmc.kodi" << true;
        QTest::newRow("missing") << "org.spmc.app" << false;
    }
    void isPackage()
    {
        QFETCH(QString, package);
        QFETCH(bool, found);
        WindowBed bed;
        // The pipes and "$?" are escaped so the pattern matches the literal command, which ends in
        // the done/failed marker echo; the answer ends with "morvane-done".
        bed.scenario().addRegex(serialArgs + "shell pm list packages && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$",
                                    "package:com.example.app\npackage:org.xbmc.kodi.beta\nmorvane-done\n");
        open(bed);
        QCOMPARE(bed.window().is_package(package), found);
        // The "<package> not found" log line appears exactly when the lookup fails.
        QCOMPARE(bed.env().logLines().contains(package + " not found"), !found);
    }

    void getpropFamily()
    {
        WindowBed bed;
        // The answer carries leading spaces, a trailing space and "\r\n"; devicename must trim all
        // of them to give "sabrina".
        bed.scenario().addRegex(serialArgs + "shell getprop ro.product.device$", "  sabrina \r\n");
        bed.scenario().addRegex(serialArgs + "shell getprop ro.product.manufacturer$", "Google\n");
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.display.id$", "QTS1.200000\n");
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.version.release$", "11\n");
        open(bed);
        QCOMPARE(bed.window().devicename(), QString("sabrina"));
        QCOMPARE(bed.window().manufacturer(), QString("Google"));
        QCOMPARE(bed.window().devicerelease(), QString("QTS1.200000"));
        // getandroid turns the release text "11" into the integer 11.
        QCOMPARE(bed.window().getandroid(), 11);
    }

    void dottedReleaseStaysBelowTen()
    {
        WindowBed bed;
        // A dotted release "8.1.0" must read as 8, taken from its first part, and not as a number
        // built from all its digits.
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.version.release$", "8.1.0\n");
        open(bed);
        QCOMPARE(bed.window().getandroid(), 8);
    }

    void battery()
    {
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell dumpsys battery$",
                                    "Current Battery Service state:\n  AC powered: true\n  status: 2\n"
                                    "  health: 2\n  present: true\n  level: 85\n  scale: 100\n");
        open(bed);
        // With level 85, status 2 and AC powered, the helper reports "85 (charging)".
        QCOMPARE(bed.window().battery(), QString("85 (charging)"));
    }

    void scoped_data()
    {
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<QString>("listing");
        QTest::addColumn<bool>("scoped");
        QTest::addColumn<int>("probes");
        QTest::addColumn<QString>("note");
        // probes counts every shell call, including the sdk getprop: on sdk 28 that read is the
        // only call and nothing is probed; sdk 29 and 30 run six calls in all.
        QTest::newRow("sdk 28") << "28" << "drwxrwx--x /sdcard/" << false << 1 << "";
        QTest::newRow("sdk 30, writes succeed") << "30" << "drwxrwx--x /sdcard/" << true << 6 << "";
        // On sdk 29, a world-writable /sdcard/ ("rwxrwxrwx") makes the answer false and logs this
        // issue line, even though the writes succeed.
        QTest::newRow("sdk 29, open sdcard") << "29" << "drwxrwxrwx /sdcard/" << false << 6
                                             << "Issue: Permissive /sdcard/ permissions, vendor may bypass scoped storage";
    }
    void scoped()
    {
        QFETCH(QString, sdk);
        QFETCH(QString, listing);
        QFETCH(bool, scoped);
        QFETCH(int, probes);
        QFETCH(QString, note);
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.version.sdk$", sdk + "\n");
        // No "$" here: any touch or rm, whatever its path, gets an empty, successful answer.
        bed.scenario().addRegex(serialArgs + "shell touch ", "");
        bed.scenario().addRegex(serialArgs + "shell rm ", "");
        bed.scenario().addRegex(serialArgs + "shell ls -ld /sdcard/$", listing + "\n");
        open(bed);
        QCOMPARE(bed.window().isScoped(), scoped);
        QCOMPARE(shellCalls(bed).size(), probes);
        // The sdk is always read first, before any write is tried.
        QCOMPARE(shellCalls(bed).first(), (QStringList{"shell", "getprop", "ro.build.version.sdk"}));
        if (!note.isEmpty())
            QVERIFY(bed.env().logLines().contains(note));
        // No row ever shows a box; the probe only logs.
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    // A probe that hangs is ended after the probe time and read as an empty
    // answer, so the write counts as done.
    void scopedProbeTimesOut()
    {
        RunnerTimings shorter;
        // Short, yet long enough for the probes that do answer.
        shorter.probe = 2000;
        // The shorter probe time applies while this object lives, so for the rest of this test.
        const ScopedRunnerTimings timings(shorter);
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.version.sdk$", "30\n");
        // Never answers: only the probe's time-out ends it.
        bed.scenario().addRegex(serialArgs + "shell touch '/sdcard/Android/data/", "").gate(bed.env().gatePath("never"));
        bed.scenario().addRegex(serialArgs + "shell touch ", "");
        bed.scenario().addRegex(serialArgs + "shell rm ", "");
        bed.scenario().addRegex(serialArgs + "shell ls -ld /sdcard/$", "drwxrwx--x /sdcard/\n");
        open(bed);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(bed.window().isScoped());
        // The lower bound allows 10 ms of timer slack below the 2000 ms probe time; the upper
        // bound fails the test if the hang is never ended.
        QVERIFY2(timer.elapsed() >= 1990 && timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        const QStringList log = bed.logLines();
        const auto timedOut = std::find_if(log.begin(), log.end(), [](const QString& line) {
            // The logged command shows the single-quoted path inside double quotes, so the match
            // includes the quote characters.
            return line.startsWith("Issue: ADB command timed out: ") && line.contains(" shell touch \"'/sdcard/Android/data/");
        });
        QVERIFY(timedOut != log.end());
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    void scopedWithoutSelection()
    {
        WindowBed bed;
        open(bed);
        // (-1, -1) clears the selection, so isScoped has no device to ask: it returns false, makes
        // no adb call and shows one box.
        bed.window().deviceTable->setCurrentCell(-1, -1);
        QVERIFY(!bed.window().isScoped());
        QVERIFY(shellCalls(bed).isEmpty());
        QCOMPARE(bed.prompt().texts(), QStringList{"No device selected in table"});
    }

    void scopedRefusedWriteOnSdk29()
    {
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.version.sdk$", "29\n");
        // The answer comes on standard error with a failing exit code.
        bed.scenario()
            .addRegex(serialArgs + "shell touch '/sdcard/Android/data/", "", 1)
            .errorOutput("touch: '/sdcard/Android/data/org.xbmc.kodi/files/.morvane-probe-x': Permission denied\n");
        bed.scenario().addRegex(serialArgs + "shell ls -ld /sdcard/$", "drwxrwx--x /sdcard/\n");
        open(bed);
        QVERIFY(bed.window().isScoped());
        // Three calls in all against six when writes succeed: the refused write ends the probing
        // early, and the answer is still scoped.
        QCOMPARE(shellCalls(bed).size(), 3);
    }

    void busyboxAlreadyThere()
    {
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell ls /data/local/tmp/morvane$", "busybox\nls\n");
        bed.scenario().addRegex(serialArgs + "shell ls /data/local/tmp/morvane/busybox$",
                                    "/data/local/tmp/morvane/busybox\n");
        open(bed);
        const int logged = bed.env().logLines().size();
        const int calls = bed.env().recordedCalls().size();
        QVERIFY(bed.window().is_busybox());
        // A present busybox costs exactly the two listings, with no push and no new log line.
        QCOMPARE(bed.env().recordedCalls().size() - calls, 2);
        QCOMPARE(bed.env().logLines().size(), logged);
    }

    void busyboxInstalledWhenMissing()
    {
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell ls /data/local/tmp/morvane$",
                                    "ls: /data/local/tmp/morvane: No such file or directory\n", 1);
        bed.scenario().addRegex(serialArgs + "shell ls /data/local/tmp/morvane/busybox$",
                                    "ls: /data/local/tmp/morvane/busybox: No such file or directory\n", 1);
        bed.scenario().addRegex(serialArgs + "push ",
                                    "busybox: 1 file pushed, 0 skipped. 90.1 MB/s (2193576 bytes in 0.023s)\n");
        scriptMovesIntoPlace(bed.scenario(), serialArgs);
        scriptBusyboxSteps(bed.scenario(), serialArgs);
        // Catch-all for any other shell call, added after the specific patterns.
        bed.scenario().addRegex(serialArgs + "shell ", "");
        open(bed);
        QVERIFY(bed.window().is_busybox());
        const auto calls = shellCalls(bed);
        QCOMPARE(calls.size(), 7);
        QCOMPARE(calls.at(1), (QStringList{"shell", "mkdir", "-p", "/data/local/tmp/morvane"}));
        // Returns an empty string when the calls from index 3 on show busybox pushed and moved to
        // its device path, else a description of what differs.
        const QString pushed =
            pushIntoPlaceProblem(calls, 3, bed.window().adbFilesDir + "busybox", "/data/local/tmp/morvane/busybox");
        QVERIFY2(pushed.isEmpty(), qPrintable(pushed));
        // chmod and --install each end in the done/failed echo, so their success is read from the
        // marker and not from adb's exit code.
        QCOMPARE(calls.at(5), (QStringList{"shell", "chmod", "755", "/data/local/tmp/morvane/busybox", "&&", "echo",
                                           "morvane-done", "||", "echo", "morvane-failed:$?"}));
        QCOMPARE(calls.at(6), (QStringList{"shell", "/data/local/tmp/morvane/busybox", "--install", "-s",
                                           "/data/local/tmp/morvane", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    // The push went in, but the device did not say that chmod or --install
    // ran (it went away, or refused): busybox is not called installed.
    void busyboxStepsUnproven_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("box");
        // An empty answer with exit code 0 has no "morvane-done", so the step is unproven and the
        // box says no answer came.
        QTest::newRow("chmod silent") << "chmod 755" << "" << "The device cannot be reached: no answer from the device";
        QTest::newRow("install refused")
            << "/data/local/tmp/morvane/busybox --install"
            << "/system/bin/sh: /data/local/tmp/morvane/busybox: can't execute: Permission denied\n"
            << "busybox install failed. See log.\nPermission denied";
    }
    void busyboxStepsUnproven()
    {
        QFETCH(QString, step);
        QFETCH(QString, answer);
        QFETCH(QString, box);
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell ls /data/local/tmp/morvane/busybox$",
                                "ls: /data/local/tmp/morvane/busybox: No such file or directory\n", 1);
        bed.scenario().addRegex(serialArgs + "push ", adbPushedAnswer("busybox"));
        scriptMovesIntoPlace(bed.scenario(), serialArgs);
        // Exit code 126 when the step answers with a refusal, 0 for the silent row; this pattern
        // is added before the scripted busybox steps.
        bed.scenario().addRegex(serialArgs + "shell " + step, answer, answer.isEmpty() ? 0 : 126);
        scriptBusyboxSteps(bed.scenario(), serialArgs);
        bed.scenario().addRegex(serialArgs + "shell ", "");
        open(bed);
        QVERIFY(!bed.window().is_busybox());
        QCOMPARE(bed.prompt().texts(), QStringList{box});
        bed.prompt().clear();
        bed.prompt().queueButton(Prompt::Yes);
        // A retry through the reinstall action, with Yes queued, fails in the same way and returns
        // false.
        QVERIFY(!bed.window().on_actionReiinstall_Busybox_triggered("Install?"));
        // The question comes first, then the same box as the check gave.
        QCOMPARE(bed.prompt().texts(), (QStringList{"Install?", box}));
    }

    // adb's error or silence says nothing about busybox: it is neither
    // present nor missing, nothing is pushed, and the box passes the reason on.
    void busyboxAdbFailureIsNotPresence_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("found"); // the row's status afterwards
        // adb brings an offline or lost network device back by itself: the
        // row stays usable. An unauthorized one waits for the user.
        QTest::newRow("device offline") << "error: device offline\n" << 1 << "device offline" << "Connected";
        QTest::newRow("device gone") << "error: device '192.168.1.50:5555' not found\n" << 1
                                     << "device '192.168.1.50:5555' not found" << "Connected";
        QTest::newRow("no output") << "" << 0 << "no answer from the device" << "Connected";
        QTest::newRow("unauthorized") << "error: device unauthorized.\nThis adb server's $ADB_VENDOR_KEYS is not set\n"
                                      << 1
                                      << "device unauthorized.\nThe device has not accepted this computer's adb key. "
                                         "Look at the device's screen: allow debugging from this computer (tick "
                                         "\"Always allow from this computer\"), then press Connect again."
                                      << "Unauthorized";
    }
    void busyboxAdbFailureIsNotPresence()
    {
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        WindowBed bed;
        // No command part and no "$": every call to this device gets the same adb answer,
        // including the listings.
        bed.scenario().addRegex(serialArgs, answer, exitCode);
        open(bed);
        QVERIFY(!bed.window().is_busybox());
        QCOMPARE(bed.prompt().texts(), QStringList{"The device cannot be reached: " + reason});
        // A failure from adb is neither presence nor absence, so no push is ever attempted.
        for (const QStringList& call : shellCalls(bed))
            QVERIFY2(call.first() != "push", qPrintable(call.join(' ')));
        // Checked against the "found" column: offline, gone and silent rows stay Connected, and
        // the unauthorized row becomes Unauthorized.
        QTEST(bed.status("Box"), "found");

        // The user connects it again, and adb answers the same.
        bed.setStatus("Box", "Connected");
        bed.prompt().clear();
        bed.prompt().queueButton(Prompt::Yes);
        QVERIFY(!bed.window().on_actionReiinstall_Busybox_triggered("Install?"));
        QCOMPARE(bed.prompt().texts(), (QStringList{"Install?", "The device cannot be reached: " + reason}));
        for (const QStringList& call : shellCalls(bed))
            QVERIFY2(call.first() != "push", qPrintable(call.join(' ')));
    }

    void reinstallBusybox()
    {
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "push ",
                                    "busybox: 1 file pushed, 0 skipped. 90.1 MB/s (2193576 bytes in 0.023s)\n");
        scriptMovesIntoPlace(bed.scenario(), serialArgs);
        scriptBusyboxSteps(bed.scenario(), serialArgs);
        bed.scenario().addRegex(serialArgs + "shell ", "");
        open(bed);
        // Yes answers the install question; without a queued button the prompt answers No.
        bed.prompt().queueButton(Prompt::Yes);
        QVERIFY(bed.window().on_actionReiinstall_Busybox_triggered("Busybox not found. Install?"));
        QCOMPARE(bed.prompt().shown.size(), 2);
        QCOMPARE(bed.prompt().shown.at(0).kind, QString("question"));
        QCOMPARE(bed.prompt().shown.at(0).text, QString("Busybox not found. Install?"));
        QCOMPARE(bed.prompt().shown.at(1).kind, QString("information"));
        QCOMPARE(bed.prompt().shown.at(1).text, QString("Busybox installed."));
        const auto calls = shellCalls(bed);
        // Reinstall first removes the whole folder and recreates it, then pushes.
        const QList<QStringList> before{
            {"shell", "rm", "-r", "/data/local/tmp/morvane"},
            {"shell", "mkdir", "-p", "/data/local/tmp/morvane", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"},
        };
        const QList<QStringList> after{
            {"shell", "chmod", "755", "/data/local/tmp/morvane/busybox", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"},
            {"shell", "/data/local/tmp/morvane/busybox", "--install", "-s", "/data/local/tmp/morvane", "&&", "echo",
             "morvane-done", "||", "echo", "morvane-failed:$?"},
            {"shell", "chmod", "755", "/data/local/tmp/morvane/busybox"},
        };
        // The push and its move take indices 2 and 3, checked by pushIntoPlaceProblem; chmod and
        // --install follow at 4 and 5, and one more plain chmod ends the sequence.
        QCOMPARE(calls.mid(0, 2), before);
        const QString pushed =
            pushIntoPlaceProblem(calls, 2, bed.window().adbFilesDir + "busybox", "/data/local/tmp/morvane/busybox");
        QVERIFY2(pushed.isEmpty(), qPrintable(pushed));
        QCOMPARE(calls.mid(4), after);
    }

    void reinstallBusyboxRefusedOrFailing()
    {
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "push ", "error: device offline\n", 1);
        scriptBusyboxSteps(bed.scenario(), serialArgs);
        bed.scenario().addRegex(serialArgs + "shell ", "");
        open(bed);
        // No button queued, so the question is answered No and nothing is run on the device.
        QVERIFY(!bed.window().on_actionReiinstall_Busybox_triggered("Install?")); // unscripted: No
        QVERIFY(shellCalls(bed).isEmpty());
        bed.prompt().queueButton(Prompt::Yes);
        QVERIFY(!bed.window().on_actionReiinstall_Busybox_triggered("Install?"));
        // The failure box names the device path that the failed push aimed at.
        QCOMPARE(bed.prompt().shown.last().text, QString("busybox install failed. See log.\n/data/local/tmp/morvane/busybox"));
        // rm, mkdir, push; after the failed push only the removal of what it may have left
        const auto calls = shellCalls(bed);
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls.at(3).mid(0, 3), (QStringList{"shell", "rm", "-f"}));
        // The cleanup removes the push's target, its third argument, wrapped in single quotes.
        QCOMPARE(calls.at(3).at(3), "'" + calls.at(2).at(2) + "'");
    }

    void reinstallNeedsAConnectedSelection()
    {
        WindowBed bed;
        open(bed);
        bed.setStatus("Box", "Disconnected");
        // A Disconnected row counts as no connected device, so nothing is asked or run.
        QVERIFY(!bed.window().on_actionReiinstall_Busybox_triggered("Install?"));
        QCOMPARE(bed.prompt().texts(), QStringList{"No devices connected"});
    }

    static QString prefixOf(MainWindow& window)
    {
        QString prefix;
        // getadb is reached by name through Qt's meta-object system and run at once on this
        // thread; prefix stays empty if the call cannot be made.
        QMetaObject::invokeMethod(&window, "getadb", Qt::DirectConnection, Q_RETURN_ARG(QString, prefix));
        return prefix;
    }

    void getadbRefusesWithoutSelectionOrAddress()
    {
        WindowBed bed;
        open(bed);
        // An empty address with the USB flag set: the row has no serial to use.
        QVERIFY(bed.addDevice("Blank", "", QString(), true)); // a USB row without its serial

        bed.window().deviceTable->setCurrentCell(-1, -1);
        // With nothing selected, getadb returns the text "error" and shows one critical box titled
        // Error.
        QCOMPARE(prefixOf(bed.window()), QStringLiteral("error"));
        QCOMPARE(bed.prompt().ofKind("critical").size(), 1);
        QCOMPARE(bed.prompt().shown.first().title, QStringLiteral("Error"));
        QCOMPARE(bed.prompt().shown.first().text, QStringLiteral("No device selected in table"));

        bed.select("Blank");
        QCOMPARE(prefixOf(bed.window()), QStringLiteral("error"));
        // The address-less row also yields "error", but with no second box: only the log line
        // tells why.
        QCOMPARE(bed.prompt().shown.size(), 1);
        QVERIFY(bed.env().logLines().contains("No address stored for device: Blank"));
    }

    // The adb path is one token even when its folder's name holds a quote.
    void getadbWithQuoteInAdbFolder()
    {
        WindowBed bed;
        // The folder name holds a space and a double quote, so the adb path must be quoted as one
        // token in the prefix.
        const QString folder = bed.env().home() + "/my \"adb";
        AdbStubScenario::installInto(folder);
        bed.env().writeSettings({{"localadb", folder}});
        open(bed);
        const QString prefix = prefixOf(bed.window());
        QCOMPARE(splitCommandLine(prefix).first(), folder + "/adb");
        // Running the prefix must reach the stub in that folder; the recorded calls prove that it
        // did and that "-s serial" came first.
        runAdbCommand(prefix + " shell echo hi");
        QCOMPARE(shellCalls(bed), (QList<QStringList>{{"shell", "echo", "hi"}}));
        QCOMPARE(bed.env().recordedCalls().last().mid(0, 2), (QStringList{"-s", "192.168.1.50:5555"}));
    }

    void installJudgement_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("success");
        // Success needs "Success" and no "Failure" anywhere in the output, so the mixed row counts
        // as failed.
        QTest::newRow("success") << "Performing Streamed Install\nSuccess\n" << true;
        QTest::newRow("success and failure") << "Success\nFailure [INSTALL_FAILED_ALREADY_EXISTS]\n" << false;
        QTest::newRow("failure") << "adb: failed to install app.apk: Failure [INSTALL_FAILED_INVALID_APK]\n"
                                 << false;
        // An adb error with neither word also counts as failed.
        QTest::newRow("device offline") << "error: device offline\n" << false;
    }
    void installJudgement()
    {
        QFETCH(QString, output);
        QFETCH(bool, success);
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "install -r ", output);
        open(bed);
        // A space, a single quote and double quotes in the path, which must still reach adb as one
        // argument.
        const QString apk = bed.env().tmp() + "/my apps/it's \"new\".apk";
        QVERIFY(bed.window().installAPK(apk) == success);
        const auto calls = shellCalls(bed);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first(), (QStringList{"install", "-r", apk}));
        const QStringList log = bed.env().logLines();
        QVERIFY(log.contains("Installing " + apk));
        if (success) {
            QVERIFY(bed.prompt().shown.isEmpty());
        } else {
            // Every failure row gets the same critical box pointing to the log.
            QCOMPARE(bed.prompt().texts(), QStringList{apk + " install failed.\nSee log."});
            QCOMPARE(bed.prompt().shown.first().kind, QString("critical"));
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot in order; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DeviceHelpersTest)
#include "tst_devicehelpers.moc"
