// The stub commands of the emulated device's root, with the real adb
// client: what they answer, on stdout and stderr, for the releases and set-ups
// the program meets.

#include "shareddevicetest.h"

#include <QFileInfo>
#include <QtTest>

// Runs the emulated device's shell stubs through the real adb client and compares their text,
// streams and exit codes with fixed answers. Every slot works on the one device from shared(), and
// rows change it through setters such as setSdk before each command.
class TestEmuDeviceStubs : public SharedDeviceTest
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first slot and cleanupTestCase once after the last, so all
    // rows and slots below share one started device.
    void initTestCase() { startShared(); }
    void cleanupTestCase() { stopShared(); }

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
};

// Each row is a shell line passed as one adbShell argument, so the device's sh parses the
// semicolons, pipes and quotes; expected is the whole text it prints, trailing newline included.
void TestEmuDeviceStubs::stubCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    QTest::newRow("getprop key") << "getprop ro.product.model" << "EmuBox\n";
    // An unknown property with no default prints an empty line, not nothing, so the expected text
    // is a lone newline.
    QTest::newRow("getprop missing") << "getprop no.such.prop" << "\n";
    QTest::newRow("getprop default") << "getprop no.such.prop fallback" << "fallback\n";
    QTest::newRow("getprop all") << "getprop | grep sdk" << "[ro.build.version.sdk]: [28]\n";
    // The single quotes keep "a b" as one value through the device shell, and getprop prints it
    // back unquoted.
    QTest::newRow("setprop") << "setprop persist.emu.x 'a b'; getprop persist.emu.x" << "a b\n";
    // A ro. property refuses the change: setprop prints the two-line failure and getprop still
    // shows the built-in model.
    QTest::newRow("setprop read-only")
        << "setprop ro.product.model Other; getprop ro.product.model"
        << "Failed to set property 'ro.product.model' to 'Other'.\nSee dmesg for error reason.\nEmuBox\n";
    QTest::newRow("pm list packages filter") << "pm list packages kodi" << "package:org.xbmc.kodi\n";
    QTest::newRow("pm list packages -3") << "pm list packages -3" << "package:org.xbmc.kodi\n";
    QTest::newRow("pm list packages -f")
        << "pm list packages -f kodi" << "package:/data/app/org.xbmc.kodi-1/base.apk=org.xbmc.kodi\n";
    QTest::newRow("pm path") << "pm path org.xbmc.kodi" << "package:/data/app/org.xbmc.kodi-1/base.apk\n";
    // After the uninstall, the grep-like filter finds no package, so Success is the only line
    // printed.
    QTest::newRow("pm uninstall") << "pm uninstall org.xbmc.kodi; pm list packages kodi" << "Success\n";
    QTest::newRow("pm uninstall -k") << "pm uninstall -k org.xbmc.kodi" << "Success\n";
    // echo $? shows that a failed uninstall also exits with status 1, after the failure line.
    QTest::newRow("pm uninstall missing") << "pm uninstall com.none; echo $?" << "Failure [DELETE_FAILED_INTERNAL_ERROR]\n1\n";
    QTest::newRow("dumpsys battery level") << "dumpsys battery | grep level" << "  level: 100\n";
    QTest::newRow("dumpsys package version")
        << "dumpsys package org.xbmc.kodi | grep version"
        << "    versionCode=2011 minSdk=21 targetSdk=30\n    versionName=20.1\n";
    // Android's du: whole numbers from 10 of a unit on, one decimal below.
    const QString file150 = "awk 'BEGIN { while (n++ < 153600) printf \"x\" }' > /data/local/tmp/du150; ";
    // The expected 152K fits 4 KiB blocks: 153600 / 4096 = 37.5, rounded up to 38 blocks, 38 × 4 =
    // 152, and 152 is at least 10, so no decimal is shown.
    QTest::newRow("du -sh") << file150 + "du -sh /data/local/tmp/du150; rm /data/local/tmp/du150"
                            << "152K\t/data/local/tmp/du150\n";
    // echo writes 2 bytes, which take one 4 KiB block; 4 is below 10 of a unit, so du -h prints
    // one decimal, 4.0K.
    QTest::newRow("du -h, small") << "echo x > /data/local/tmp/du1; du -h /data/local/tmp/du1; rm /data/local/tmp/du1"
                                  << "4.0K\t/data/local/tmp/du1\n";
    // du -sk gives the same 38 blocks as a bare number of KiB, without a unit letter.
    QTest::newRow("du -sk") << file150 + "du -sk /data/local/tmp/du150; rm /data/local/tmp/du150"
                            << "152\t/data/local/tmp/du150\n";
    QTest::newRow("settings get") << "settings get system screen_off_timeout" << "600000\n";
    // A missing setting prints the word null rather than an empty line, unlike getprop.
    QTest::newRow("settings get missing") << "settings get secure none" << "null\n";
    QTest::newRow("settings put") << "settings put global stay_on_while_plugged_in 3; settings get global stay_on_while_plugged_in" << "3\n";
    QTest::newRow("am start") << "am start -n org.xbmc.kodi/.Splash" << "Starting: Intent { cmp=org.xbmc.kodi/.Splash }\n";
    // A missing activity still prints the Starting line, then the error lines, and the shell sees
    // exit status 1.
    QTest::newRow("am start missing")
        << "am start -n com.none/.Main; echo $?"
        << "Starting: Intent { cmp=com.none/.Main }\nError type 3\nError: Activity class {com.none/com.none.Main} does not exist.\n1\n";
    QTest::newRow("am force-stop") << "am force-stop org.xbmc.kodi" << "";
    QTest::newRow("input") << "input keyevent 3" << "";
    // svc writes its arguments to /data/emudevice/svc on the device, so cat shows what the last
    // call asked for.
    QTest::newRow("svc") << "svc power stayon true; cat /data/emudevice/svc" << "power stayon true\n";
    QTest::newRow("ip route") << "ip route" << "127.0.0.0/8 dev wlan0 proto kernel scope link src 127.0.0.1\n";
    // Only a command word names a shadowed applet (ps here): anything else
    // runs as a plain "sh -c", error texts included.
    QTest::newRow("applet name inside a word") << "echo apps https dumpsys; ("
                                               << "/system/bin/sh: syntax error: unexpected end of file (expecting \")\")\n";
    QTest::newRow("removable volume") << "ls /storage/1A2B-3C4D/Movies" << "Holiday 2023.mkv\n";
    QTest::newRow("tmp") << "cd /data/local/tmp && touch t && ls && rm t" << "t\n";
    // Without root, su is not found: 2>&1 brings the shell's error onto stdout and the status is
    // 127.
    QTest::newRow("su without root") << "su -c id 2>&1; echo $?" << "/system/bin/sh: su: inaccessible or not found\n127\n";
}

// ran.text() is compared whole, so any extra or missing newline fails the row.
void TestEmuDeviceStubs::stubCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    const EmulatedDevice& device = shared();
    const AdbServerEnv::Result ran = adbShell(device, {command});
    QCOMPARE(ran.text(), expected);
}

void TestEmuDeviceStubs::processes_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<bool>("kodiRuns");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    // grep -c prints a count line even when nothing matches, so a stopped Kodi gives "0\n" rather
    // than no output.
    const QString count = QStringLiteral("ps | grep -c org.xbmc.kodi");
    const QString countAll = QStringLiteral("ps -A | grep -c org.xbmc.kodi");
    // Toybox's ps (Android 8 and later) lists the caller's own processes
    // unless asked for all; no line shows a command's arguments.
    QTest::newRow("toybox, plain ps, Kodi runs") << 28 << true << count << "0\n";
    // Because toybox ps shows no arguments, the grep process's own line never matches
    // org.xbmc.kodi, and the count is exactly 1.
    QTest::newRow("toybox, ps -A, Kodi runs") << 28 << true << countAll << "1\n";
    QTest::newRow("toybox, ps -A, Kodi stopped") << 28 << false << countAll << "0\n";
    // Only the adb shell's sh and the ps itself belong to the caller; awk skips the header and
    // prints the user column and the name column.
    QTest::newRow("toybox, own processes") << 28 << false << "ps | awk 'NR > 1 { print $1, $NF }'" << "shell sh\nshell ps\n";
    QTest::newRow("toybox line")
        << 28 << true << "ps -A | grep org.xbmc.kodi"
        << "u0_a45         2185   322 1234567  12345 do_epoll_wait           0 S org.xbmc.kodi\n";
    // Toolbox's ps (before Android 8) lists every process.
    QTest::newRow("toolbox, Kodi runs") << 25 << true << count << "1\n";
    QTest::newRow("toolbox, Kodi stopped") << 25 << false << count << "0\n";
    // Toolbox ps takes a name prefix as a filter and keeps its header, whose last column is NAME.
    QTest::newRow("toolbox, name prefix") << 25 << true << "ps org.xbmc | awk '{ print $NF }'" << "NAME\norg.xbmc.kodi\n";
    QTest::newRow("pidof, Kodi runs") << 28 << true << "pidof org.xbmc.kodi" << "2185\n";
    // pidof prints nothing for a stopped package and exits 1, so the only line is the status.
    QTest::newRow("pidof, Kodi stopped") << 28 << false << "pidof org.xbmc.kodi; echo $?" << "1\n";
}

void TestEmuDeviceStubs::processes()
{
    QFETCH(int, sdk);
    QFETCH(bool, kodiRuns);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    EmulatedDevice& device = shared();
    // The SDK picks which ps answers: 28 gives the toybox form and 25 the toolbox one. Both
    // setters report success as a bool, so a refused change fails the row here and not later in
    // the comparison.
    QVERIFY(device.setSdk(sdk));
    QVERIFY(device.setRunningPackage(QStringLiteral("org.xbmc.kodi"), kodiRuns));
    QCOMPARE(adbShell(device, {command}).text(), expected);
}

void TestEmuDeviceStubs::dumpsys_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<bool>("quest");
    // In the Android 11 row the value is colon-separated with a leading null entry, and only the
    // Projectivy component appears under Enabled services.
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
    // An unknown service writes its error to stderr yet still exits 0, so echo $? prints 0 on
    // stdout.
    QTest::newRow("unknown service") << 28 << false << "" << "dumpsys nothing; echo $?" << "0\n"
                                     << "Can't find service: nothing\n";
    // On a box that is not a Quest, CompanionService is unknown: grep gets no lines, so stdout is
    // empty and the error goes to stderr.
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
    // Android 9 names the service by its label, the class name for an app
    // without one, and has no requestA11yBtn yet.
    QTest::newRow("accessibility, Android 9")
        << 28 << false << projectivy << lists
        << "           services:{Service[label=com.spocky.projengmenu.services.ProjectivyAccessibilityService, "
           "feedbackType[FEEDBACK_GENERIC], capabilities=1, eventTypes=TYPES_ALL_MASK, notificationTimeout=0]}]\n"
        << "";
}

void TestEmuDeviceStubs::dumpsys()
{
    QFETCH(int, sdk);
    QFETCH(bool, quest);
    QFETCH(QString, accessibility);
    QFETCH(QString, command);
    QFETCH(QString, out);
    QFETCH(QString, err);
    EmulatedDevice& device = shared();
    QVERIFY(device.setSdk(sdk));
    // makeQuest is called only for Quest rows, and only these rows expect the CompanionService and
    // OVRRemoteService answers.
    if (quest)
        QVERIFY(device.makeQuest());
    // The Projectivy package is added in every row, so its service can be listed whenever the
    // secure setting names it.
    QVERIFY(device.addPackage(QStringLiteral("com.spocky.projengmenu")));
    // An empty column means the setting is left unset rather than set to an empty string.
    if (!accessibility.isEmpty())
        QVERIFY(device.setSetting(QStringLiteral("secure"), QStringLiteral("enabled_accessibility_services"), accessibility));
    // Streams::Separate keeps stdout and stderr apart so that text() and errorText() can be
    // checked on their own.
    const AdbServerEnv::Result ran = adbShell(device, {command}, AdbServerEnv::Streams::Separate);
    QCOMPARE(ran.text(), out);
    QCOMPARE(ran.errorText(), err);
}

void TestEmuDeviceStubs::appops_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // With --uid, get reports the mode on a "Uid mode:" line; && runs get only when set exited 0.
    QTest::newRow("uid mode") << 30
                              << "appops set --uid org.xbmc.kodi MANAGE_EXTERNAL_STORAGE allow && "
                                 "appops get org.xbmc.kodi MANAGE_EXTERNAL_STORAGE"
                              << 0 << "Uid mode: MANAGE_EXTERNAL_STORAGE: allow\n" << "";
    QTest::newRow("package mode") << 28
                                  << "appops set org.xbmc.kodi RUN_IN_BACKGROUND ignore && "
                                     "appops get org.xbmc.kodi RUN_IN_BACKGROUND"
                                  << 0 << "RUN_IN_BACKGROUND: ignore\n" << "";
    QTest::newRow("unset") << 30 << "appops get org.xbmc.kodi MANAGE_EXTERNAL_STORAGE" << 0 << "No operations.\n" << "";
    // MANAGE_EXTERNAL_STORAGE is unknown below SDK 30, so set fails with status 255 and the error
    // goes to stderr only.
    QTest::newRow("op before Android 11") << 29 << "appops set --uid org.xbmc.kodi MANAGE_EXTERNAL_STORAGE allow" << 255
                                          << "" << "Error: Unknown operation string: MANAGE_EXTERNAL_STORAGE\n";
    QTest::newRow("unknown package") << 30 << "appops set --uid com.none MANAGE_EXTERNAL_STORAGE allow" << 255 << ""
                                     << "Error: No UID for com.none in user 0\n";
    QTest::newRow("bad mode") << 30 << "appops set --uid org.xbmc.kodi MANAGE_EXTERNAL_STORAGE yes" << 255 << ""
                              << "Error: Mode yes is not valid\n";
}

void TestEmuDeviceStubs::appops()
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
    // Every failing appops row expects status 255, and every succeeding one expects 0.
    QCOMPARE(ran.exitCode, exitCode);
}

void TestEmuDeviceStubs::stubState()
{
    EmulatedDevice& device = shared();
    // The host-side setters change the device's state directly, and the adb reads that follow
    // check that the stubs answer with the new values.
    QVERIFY(device.setProp(QStringLiteral("ro.product.model"), QStringLiteral("Other Box")));
    QVERIFY(device.addPackage(QStringLiteral("com.example.tv"), QStringLiteral("2.0"), 20, false));
    QVERIFY(device.setSetting(QStringLiteral("secure"), QStringLiteral("sleep_timeout"), QStringLiteral("1800000")));
    QVERIFY(device.setBattery(42, false));
    QCOMPARE(adbShell(device, {QStringLiteral("getprop ro.product.model")}).text(), QStringLiteral("Other Box\n"));
    QVERIFY(adbShell(device, {QStringLiteral("pm list packages")}).text().contains(QLatin1String("package:com.example.tv\n")));
    QCOMPARE(adbShell(device, {QStringLiteral("settings get secure sleep_timeout")}).text(), QStringLiteral("1800000\n"));
    // grep keeps the lines in dumpsys order, so AC powered comes before level.
    QCOMPARE(adbShell(device, {QStringLiteral("dumpsys battery | grep -e level -e AC")}).text(),
             QStringLiteral("  AC powered: false\n  level: 42\n"));

    // Each input call is recorded as its arguments without the word input, in the order they ran.
    adbShell(device, {QStringLiteral("input text hello; input keyevent KEYCODE_HOME")});
    QCOMPARE(device.inputEvents(), (QStringList{QStringLiteral("text hello"), QStringLiteral("keyevent KEYCODE_HOME")}));
    // monkey with the launcher category marks Kodi as running, and am force-stop clears that mark.
    adbShell(device, {QStringLiteral("monkey -p org.xbmc.kodi -c android.intent.category.LAUNCHER 1")});
    QVERIFY(device.isRunningPackage(QStringLiteral("org.xbmc.kodi")));
    adbShell(device, {QStringLiteral("am force-stop org.xbmc.kodi")});
    QVERIFY(!device.isRunningPackage(QStringLiteral("org.xbmc.kodi")));
    // The single quotes keep the space and the semicolon inside one argument, and amCalls shows it
    // arrived as a single list element.
    adbShell(device, {QStringLiteral("am start -n 'org.xbmc.kodi/.Main Activity;x'")});
    // The recorded am calls hold force-stop and start; monkey is not among them.
    QCOMPARE(device.amCalls(), (QList<QStringList>{{QStringLiteral("force-stop"), QStringLiteral("org.xbmc.kodi")},
                                                   {QStringLiteral("start"), QStringLiteral("-n"),
                                                    QStringLiteral("org.xbmc.kodi/.Main Activity;x")}}));
    // Once rooted, su -c runs the rest of its arguments, so echo prints them.
    QVERIFY(device.setRooted(true));
    QCOMPARE(adbShell(device, {QStringLiteral("su -c echo as root")}).text(), QStringLiteral("as root\n"));
    adbShell(device, {QStringLiteral("settings put system screen_off_timeout 60000")});
    QCOMPARE(device.setting(QStringLiteral("system"), QStringLiteral("screen_off_timeout")), QStringLiteral("60000"));
    QVERIFY(device.refuseProp(QStringLiteral("debug.emu.locked")));
    // A refused property fails like a read-only one with status 1 and stays unset, so the last
    // getprop prints an empty line, while the free property sets quietly.
    QCOMPARE(adbShell(device, {QStringLiteral("setprop debug.emu.locked 1; echo $?; setprop debug.emu.free 1; getprop debug.emu.locked")}).text(),
             QStringLiteral("Failed to set property 'debug.emu.locked' to '1'.\nSee dmesg for error reason.\n1\n\n"));
    QVERIFY(device.setRouteTable({QStringLiteral("10.8.0.0/24 dev tun0 proto kernel scope link src 10.8.0.2"),
                                  QStringLiteral("192.168.1.0/24 dev wlan0 proto kernel scope link src 192.168.1.57")}));
    QCOMPARE(adbShell(device, {QStringLiteral("ip route")}).text(),
             QStringLiteral("10.8.0.0/24 dev tun0 proto kernel scope link src 10.8.0.2\n"
                            "192.168.1.0/24 dev wlan0 proto kernel scope link src 192.168.1.57\n"));
    // With an empty route table, ip route prints nothing and still exits 0.
    QVERIFY(device.setRouteTable({}));
    QCOMPARE(adbShell(device, {QStringLiteral("ip route; echo $?")}).text(), QStringLiteral("0\n"));

    // Back as built.
    QVERIFY(device.resetState());
    QCOMPARE(adbShell(device, {QStringLiteral("getprop ro.product.model; pm list packages tv; settings get secure sleep_timeout")}).text(),
             QStringLiteral("EmuBox\n-1\n"));
    // After the reset the refused property can be set again, and the route table is back to its
    // single loopback line.
    QCOMPARE(adbShell(device, {QStringLiteral("setprop debug.emu.locked 1; getprop debug.emu.locked; ip route")}).text(),
             QStringLiteral("1\n127.0.0.0/8 dev wlan0 proto kernel scope link src 127.0.0.1\n"));
}

void TestEmuDeviceStubs::seededBusyboxRuns()
{
    EmulatedDevice& device = shared();
    // The busybox file must be absent at the start, so this slot also checks that it is not
    // already seeded.
    QVERIFY(!device.exists(QStringLiteral("/data/local/tmp/morvane/busybox")));
    // On failure, errorString() gives the reason in the test log.
    QVERIFY2(device.seedBusybox(), qPrintable(device.errorString()));
    QVERIFY(QFileInfo(device.hostPath(QStringLiteral("/data/local/tmp/morvane/busybox"))).isExecutable());
    QVERIFY(QFileInfo(device.hostPath(QStringLiteral("/data/local/tmp/morvane/find"))).isSymLink());
    // The volume listing of the Kodi actions.
    QCOMPARE(adbShell(device, {QStringLiteral("/data/local/tmp/morvane/busybox find /storage -type d -maxdepth 1 | sort; "
                                              "readlink /data/local/tmp/morvane/find")}).text(),
             QStringLiteral("/storage\n/storage/1A2B-3C4D\n/storage/emulated\n/storage/self\n/data/local/tmp/morvane/busybox\n"));
    // The seeded folder is removed at the end, so the absence check above holds again for any
    // later run.
    QVERIFY(device.remove(QStringLiteral("/data/local/tmp/morvane")));
}

void TestEmuDeviceStubs::screencapWritesPng()
{
    EmulatedDevice& device = shared();
    const QByteArray screen = device.stateFile(QStringLiteral("screen.png"));
    // The stored screen must start with the eight-byte PNG signature before it is compared with
    // what screencap writes.
    QVERIFY(screen.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(adbShell(device, {QStringLiteral("screencap -p /sdcard/s.png")}).text(), QString());
    // screencap -p with a path prints nothing and writes the same bytes as the stored screen to
    // that file.
    QCOMPARE(device.readFile(QStringLiteral("/sdcard/s.png")), screen);
    // exec-out has no shell line, so screencap -p sends the image on stdout and out.output is
    // compared byte for byte.
    const AdbServerEnv::Result out = adbOn(device, {QStringLiteral("exec-out"), QStringLiteral("screencap"), QStringLiteral("-p")});
    QCOMPARE(out.output, screen);
}

void TestEmuDeviceStubs::kodiLayouts_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("kodi");
    QTest::addColumn<QString>("relocation"); // what cat of /sdcard/xbmc_env.properties prints
    const QString none = QStringLiteral("cat: can't open '/sdcard/xbmc_env.properties': No such file or directory\n");
    // Before Android 11 there is no properties file, so cat prints its error, and the data stays
    // under Android/data.
    QTest::newRow("Android 7.1") << 25 << "7.1.2" << "/sdcard/Android/data/org.xbmc.kodi/files/.kodi" << none;
    QTest::newRow("Android 9") << 28 << "9" << "/sdcard/Android/data/org.xbmc.kodi/files/.kodi" << none;
    // Under Android 11 the data lives in /sdcard/kodi_data, and the properties file points
    // xbmc.data at its parent files folder.
    QTest::newRow("Android 11") << 30 << "11" << "/sdcard/kodi_data/org.xbmc.kodi/files/.kodi"
                                << "xbmc.data=/sdcard/kodi_data/org.xbmc.kodi/files\n";
}

void TestEmuDeviceStubs::kodiLayouts()
{
    QFETCH(int, sdk);
    QFETCH(QString, release);
    QFETCH(QString, kodi);
    QFETCH(QString, relocation);
    EmulatedDevice& device = shared();
    QVERIFY(device.setSdk(sdk));
    // The static kodiDataFolder maps the layout that the device picks for its SDK to the path each
    // row expects.
    QCOMPARE(EmulatedDevice::kodiDataFolder(device.kodiLayout()), kodi);
    QCOMPARE(adbShell(device, {QStringLiteral("getprop ro.build.version.sdk; getprop ro.build.version.release")}).text(),
             QStringLiteral("%1\n%2\n").arg(sdk).arg(release));
    QCOMPARE(adbShell(device, {QStringLiteral("cat /sdcard/xbmc_env.properties")}).text(), relocation);
    // The data folder holds exactly these four entries, in ls order.
    QCOMPARE(adbShell(device, {QStringLiteral("ls ") + kodi}).text(), QStringLiteral("Thumbnails\naddons\ntemp\nuserdata\n"));
    const QString userdata = adbShell(device, {QStringLiteral("ls ") + kodi + QStringLiteral("/userdata")}).text();
    QVERIFY2(userdata.contains(QLatin1String("guisettings.xml\n")) && userdata.contains(QLatin1String("sources.xml\n")),
             qPrintable(userdata));
    // advancedsettings.xml must not be in userdata, while guisettings.xml and sources.xml must be.
    QVERIFY(!userdata.contains(QLatin1String("advancedsettings.xml")));
    QVERIFY(adbShell(device, {QStringLiteral("cat ") + kodi + QStringLiteral("/temp/kodi.log")}).text().contains(QLatin1String("Starting Kodi")));
    // trimmed() drops any padding or newline that wc -l puts around the count.
    QCOMPARE(adbShell(device, {QStringLiteral("find ") + kodi + QStringLiteral("/Thumbnails -type f | wc -l")}).text().trimmed(),
             QStringLiteral("3"));
    // Kodi's own folder is there in every layout; the data only in one place.
    QCOMPARE(adbShell(device, {QStringLiteral("ls -d /sdcard/Android/data/org.xbmc.kodi/files /sdcard/*/org.xbmc.kodi/files/.kodi "
                                              "/sdcard/Android/data/org.xbmc.kodi/files/.kodi 2>/dev/null")}).text(),
             QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files\n") + kodi + QLatin1Char('\n'));
}

// The test needs no GUI; the moc include is needed because the class with Q_OBJECT is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TestEmuDeviceStubs)
#include "tst_emudevice_stubs.moc"
