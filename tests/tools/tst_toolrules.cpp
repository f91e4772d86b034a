/*
 * Feeds fixed inputs to the tools' functions and compares each result with an exact expected
 * string, list, flag or asset, with no device and no window. Each test is a _data slot that adds
 * named rows and a slot of the same name that reads one row with QFETCH, so QtTest runs the body
 * once per row and names the row on a mismatch. Only the shell word test starts a process: it
 * hands the quoted word to /bin/sh, so a real shell judges those rows instead of an expected
 * string.
 */
#include "core/devices/iproute.h"
#include "core/net/releaseassets.h"
#include "core/tools/aaptbadging.h"
#include "core/tools/accessibilityservices.h"
#include "core/tools/hostscripts.h"
#include "core/tools/sleeptimers.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

// The pure rules of the tools: script texts and terminal commands, the
// parsers of device and aapt output, the timer settings and the edits of the
// accessibility list.
class ToolRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds characters that sh would split on, expand, substitute, glob or unquote if the
    // quoting let them through; the test passes only if printf hands back the text unchanged.
    void hostShellWordKeepsEveryValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "/opt/morvane";
        QTest::newRow("blank") << "/opt/my tools";
        QTest::newRow("dollar") << "/opt/$HOME/x";
        // A word that let this through would make sh run touch and print nothing for that part, so
        // the output would lose the $(...) text.
        QTest::newRow("command substitution") << "/opt/$(touch ran)";
        QTest::newRow("backticks") << "/opt/`touch ran`";
        // An apostrophe cannot stand inside a single-quoted sh word, so this row needs the close,
        // escape and reopen form that consolePathScript's expected text shows.
        QTest::newRow("apostrophes") << "/opt/it's 'here'";
        QTest::newRow("double quotes") << "/opt/\"q\"";
        // A bare trailing backslash would escape whatever sh reads next, so it must end up inside
        // the quotes.
        QTest::newRow("backslash") << "/opt/a\\b\\";
        QTest::newRow("glob") << "/opt/*";
        // The empty text must still reach printf as one empty argument; if it vanished, printf
        // would get no argument and print nothing, which here happens to look the same, but the
        // script texts below depend on the same rule.
        QTest::newRow("empty") << "";
    }
    void hostShellWordKeepsEveryValue()
    {
        QFETCH(QString, text);
        // The host's own sh reads the word back.
        QProcess sh;
        // The word is appended to the command unquoted, so hostShellWord alone has to make it one
        // argument; printf '%s' prints its argument without a newline and without reading
        // backslashes in it, so stdout is exactly what sh parsed.
        sh.start("/bin/sh", {"-c", "printf '%s' " + hostShellWord(text)});
        // Returns false if sh did not start or did not finish within 10 seconds, which fails the
        // row.
        QVERIFY(sh.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), text);
    }

    // Pins every byte of the generated sh scripts, shebang and blank lines included, so any change
    // in their layout shows up here.
    void scriptTexts()
    {
        // Path and serial are each single-quoted; the command run on the device stays in double
        // quotes with \$PATH escaped, so the host's shell leaves $PATH for the device's shell to
        // expand.
        QCOMPARE(consoleScript("/opt/my tools/adb", "10.0.0.5:5555"),
                 QString("#!/bin/sh\n'/opt/my tools/adb' -s '10.0.0.5:5555' shell -t "
                         "\"export PATH=\\$PATH:/data/local/tmp/morvane; sh -i\"\n\n"));
        // Trace: /opt/it's/adbfiles becomes '/opt/it'\''s/adbfiles', where the apostrophe closes
        // the word, \' adds a literal one and ' reopens it; :$PATH stays outside the quotes so the
        // host expands it.
        QCOMPARE(consolePathScript("/opt/it's/adbfiles"),
                 QString("#!/bin/sh\nexport PATH='/opt/it'\\''s/adbfiles':$PATH\n/bin/sh\n"));
        // With no path the export line is left out entirely, so PATH never gets an empty entry.
        QCOMPARE(consolePathScript(QString()), QString("#!/bin/sh\n/bin/sh\n"));
        // The options string is split on blanks and each piece is quoted on its own, so --max-size
        // 1024 -b 2M becomes four separate arguments.
        QCOMPARE(scrcpyScript("R58M", "--max-size 1024 -b 2M"),
                 QString("#!/bin/sh\nscrcpy -s 'R58M' '--max-size' '1024' '-b' '2M'\n"));
        // With no options one blank still follows the serial; the comparison pins that byte as
        // well.
        QCOMPARE(scrcpyScript("R58M", QString()), QString("#!/bin/sh\nscrcpy -s 'R58M' \n"));
    }

    // The Windows batch texts: paths and the serial are written bare, and only the extra scrcpy
    // options go through batchWord.
    void batchTexts()
    {
        // The adb line has two blanks after adb.exe, and this folder is appended after %PATH% with
        // a trailing semicolon.
        QCOMPARE(shellBatch("C:/m/adbfiles/", "10.0.0.5:5555"),
                 QString("echo off\nset PATH=%PATH%;C:/m/adbfiles/;\nadb.exe  -s 10.0.0.5:5555 shell\n"));
        // For the console the folder goes before %PATH%, so its programs are found first.
        QCOMPARE(consolePathBatch("C:/m/adbfiles/"), QString("echo off\nset PATH=C:/m/adbfiles/;%PATH%\n"));
        QCOMPARE(consolePathBatch(QString()), QString("echo off\n"));
        // Both folders go before %PATH%; the single option -f needs no quoting and passes as is.
        QCOMPARE(scrcpyBatch("C:/m/adbfiles/", "C:/m/adbfiles/scrcpy/", "10.0.0.5:5555", "-f"),
                 QString("set PATH=C:/m/adbfiles/;C:/m/adbfiles/scrcpy/;%PATH%\nscrcpy.exe -s 10.0.0.5:5555 -f\n"));
        // The options are split like a command line, so "My TV" is one word; batchWord wraps it in
        // caret-escaped quotes, and the lone & is quoted and caret-escaped so cmd.exe does not
        // treat calc as a second command.
        QCOMPARE(scrcpyBatch("C:/m/adbfiles/", "C:/m/adbfiles/scrcpy/", "10.0.0.5:5555",
                             "--window-title \"My TV\" & calc"),
                 QString("set PATH=C:/m/adbfiles/;C:/m/adbfiles/scrcpy/;%PATH%\n"
                         "scrcpy.exe -s 10.0.0.5:5555 --window-title ^\"My TV^\" ^\"^&^\" calc\n"));
    }

    // cmd.exe reads a batch line first (carets escape, %% is one percent
    // sign), then the program's C runtime splits what is left (double quotes
    // group, \" is a quote, backslashes before a quote are halved).
    void batchWordForCmdAndTheProgram_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::newRow("plain") << "--max-size" << "--max-size";
        // A blank forces quoting; since cmd.exe takes ^" as a literal quote and does not enter its
        // own quoted mode, every special character inside still needs its own caret, as the next
        // rows show.
        QTest::newRow("blanks") << "My TV box" << "^\"My TV box^\"";
        QTest::newRow("command separator") << "a&b|c" << "^\"a^&b^|c^\"";
        QTest::newRow("redirection and brackets") << "(x)>y<z" << "^\"^(x^)^>y^<z^\"";
        // Each percent sign is doubled, so %PATH% reaches the program as text instead of being
        // replaced by the host's path when the batch runs.
        QTest::newRow("percent sign") << "%PATH%" << "^\"%%PATH%%^\"";
        // The caret doubles to ^^ and the bang gets a caret of its own.
        QTest::newRow("caret and bang") << "a^b!" << "^\"a^^b^!^\"";
        // Trace: each inner quote gets a backslash for the program's runtime and a caret for
        // cmd.exe, so say "hi" becomes ^"say \^"hi\^"^".
        QTest::newRow("double quotes") << "say \"hi\"" << "^\"say \\^\"hi\\^\"^\"";
        // Trace: for a\" the one backslash before the quote doubles to two, a third escapes the
        // quote for the runtime, and the quote takes its caret: ^"a\\\^"^".
        QTest::newRow("backslashes before a quote") << "a\\\"" << "^\"a\\\\\\^\"^\"";
        // With no blank the word stays bare and unquoted, so its closing backslash has no quote
        // after it to escape and is left single.
        QTest::newRow("closing backslash, bare") << "C:\\dir\\" << "C:\\dir\\";
        QTest::newRow("closing backslash, quoted") << "C:\\my dir\\" << "^\"C:\\my dir\\\\^\"";
        // Backslashes not followed by a quote mean themselves to the runtime, so they are left
        // single even inside quotes.
        QTest::newRow("inner backslashes stay") << "C:\\a b\\c" << "^\"C:\\a b\\c^\"";
        // A line break would end the batch line, so it becomes a blank, and that blank then makes
        // the word quoted.
        QTest::newRow("line break") << "a\nb" << "^\"a b^\"";
        // An empty text still gives one argument, an empty quoted pair, instead of vanishing from
        // the command line.
        QTest::newRow("empty") << "" << "^\"^\"";
    }
    void batchWordForCmdAndTheProgram()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QCOMPARE(batchWord(text), word);
    }

    // Row names tie platform 0 to Linux, 1 to Windows and 2 to macOS; dropdown picks the terminal
    // program within a platform.
    void terminalCommands_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("dropdown");
        QTest::addColumn<QStringList>("command");
        const QString s = "/h/my scripts/x.sh";
        // On Linux the working directory goes into a single argument with its blank intact and the
        // script is a separate argument, so no shell quoting is involved.
        QTest::newRow("linux gnome") << 0 << 0 << QStringList{"gnome-terminal", "--working-directory=/a b", "-x", s};
        QTest::newRow("linux xfce") << 0 << 1 << QStringList{"xfce4-terminal", "--working-directory=/a b", "-x", s};
        QTest::newRow("linux konsole") << 0 << 2 << QStringList{"konsole", "--workdir=/a b", "-e", s};
        // An unlisted dropdown value, 7 here, gives the same command as 0.
        QTest::newRow("linux other value") << 0 << 7 << QStringList{"gnome-terminal", "--working-directory=/a b", "-x", s};
        // On macOS no working directory is passed; open starts the chosen app with the script.
        QTest::newRow("mac iterm") << 2 << 1 << QStringList{"open", "-a", "iTerm.app", s};
        QTest::newRow("mac terminal") << 2 << 2 << QStringList{"open", "-a", "Terminal.app", s};
        // start takes its first quoted argument as the window title, so the empty argument keeps
        // the script path from being taken as one.
        QTest::newRow("windows") << 1 << 1 << QStringList{"cmd.exe", "/c", "start", "", s};
        // An unknown platform gives an empty program and no arguments, which compares as a list of
        // one empty string.
        QTest::newRow("unknown host") << 5 << 0 << QStringList{""};
    }
    void terminalCommands()
    {
        QFETCH(int, platform);
        QFETCH(int, dropdown);
        QFETCH(QStringList, command);
        // Directory and script are the same in every row; only platform and dropdown change.
        const HostCommand built = terminalCommand(platform, dropdown, "/a b", "/h/my scripts/x.sh");
        // Program and arguments are joined into one list so each row checks both at once.
        QCOMPARE(QStringList{built.program} + built.arguments, command);
    }

    // Rows hold raw ip route output as adb returns it; the expected address is the src of the line
    // that routeSourceAddress should prefer.
    void routeAddress_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("address");
        QTest::newRow("wlan") << "192.168.1.0/24 dev wlan0 proto kernel scope link src 192.168.1.57 \n"
                              << "192.168.1.57";
        // A wlan line wins over an eth line listed before it.
        QTest::newRow("wlan before eth") << "10.0.0.0/8 dev eth0  src 10.1.2.3\n192.168.1.0/24 dev wlan0 src 192.168.1.9\n"
                                         << "192.168.1.9";
        // A VPN app's tunnel is listed first on many devices.
        QTest::newRow("wlan before a tunnel")
            << "10.8.0.0/24 dev tun0 proto kernel scope link src 10.8.0.2\n"
               "192.168.1.0/24 dev wlan0 proto kernel scope link src 192.168.1.57\n"
            << "192.168.1.57";
        // With no wlan line, an eth line still wins over a tunnel listed first.
        QTest::newRow("eth before a tunnel") << "10.8.0.0/24 dev tun0 scope link src 10.8.0.2\n"
                                                "192.168.2.0/24 dev eth0 scope link src 192.168.2.20\n"
                                             << "192.168.2.20";
        // Of two wlan lines, the first listed is taken.
        QTest::newRow("first of two wlan") << "192.168.1.0/24 dev wlan0 src 192.168.1.9\n10.0.0.0/8 dev wlan1 src 10.1.2.3\n"
                                           << "192.168.1.9";
        // A tunnel's address is taken only when no other line has a src.
        QTest::newRow("a tunnel alone") << "10.8.0.0/24 dev tun0 scope link src 10.8.0.2\n" << "10.8.0.2";
        // src may be followed by a tab, and the line need not name a device.
        QTest::newRow("tab after src") << "default via 1.1.1.1 src\t172.16.0.4" << "172.16.0.4";
        // A route without src, adb's error text and empty output all give an empty string.
        QTest::newRow("no src") << "default via 192.168.1.1 dev wlan0\n" << "";
        QTest::newRow("adb error") << "error: device offline\n" << "";
        QTest::newRow("empty") << "" << "";
    }
    void routeAddress()
    {
        QFETCH(QString, output);
        QFETCH(QString, address);
        QCOMPARE(routeSourceAddress(output), address);
    }

    // Columns are namespace, key, the value for on and the value for off; releases up to 10, and 0
    // for an unknown release, use secure sleep_timeout, while 11 and 14 use the global
    // stay_on_while_plugged_in switch.
    void timerSettings_data()
    {
        QTest::addColumn<int>("release");
        QTest::addColumn<QStringList>("sleep");
        QTest::newRow("android 9") << 9 << QStringList{"secure", "sleep_timeout", "1200000", "0"};
        QTest::newRow("android 10") << 10 << QStringList{"secure", "sleep_timeout", "1200000", "0"};
        QTest::newRow("android 11") << 11 << QStringList{"global", "stay_on_while_plugged_in", "0", "1"};
        QTest::newRow("android 14") << 14 << QStringList{"global", "stay_on_while_plugged_in", "0", "1"};
        QTest::newRow("unknown release") << 0 << QStringList{"secure", "sleep_timeout", "1200000", "0"};
    }
    void timerSettings()
    {
        QFETCH(int, release);
        QFETCH(QStringList, sleep);
        const TimerSetting s = sleepTimerSetting(release);
        // The extra parentheses keep the macro from splitting the initializer list at its commas.
        QCOMPARE((QStringList{s.nameSpace, s.key, s.onValue, s.offValue}), sleep);
        // screensaverSetting takes no release, so the same expected setting is checked in every
        // row.
        const TimerSetting screen = screensaverSetting();
        QCOMPARE((QStringList{screen.nameSpace, screen.key, screen.onValue, screen.offValue}),
                 (QStringList{"system", "screen_off_timeout", "300000", "2147460000"}));
    }

    // What the timers dialog shows of a value: a whole number, or nothing.
    // Its field's mask would keep the digits of anything else.
    void timerValues_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number") << "600000\n" << "600000";
        // A minus sign is kept, and a trailing CR LF is dropped before the number is read.
        QTest::newRow("minus one") << "-1\r\n" << "-1";
        QTest::newRow("blanks around") << " 1 \r\n" << "1";
        // null, what settings get prints for an unset key, shows as nothing.
        QTest::newRow("null") << "null\n" << "";
        QTest::newRow("empty") << "" << "";
        // A warning line before the number makes the whole answer no number; the last line is not
        // read on its own.
        QTest::newRow("a warning before it") << "WARNING: linker: libx.so has text relocations\n600000" << "";
        // adb's error holds digits of the address and port, and still gives nothing.
        QTest::newRow("adb's error") << "error: device '127.0.0.1:16851' not found" << "";
    }
    void timerValues()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QCOMPARE(timerValue(answer), shown);
    }

    // Each row gives the current setting, the list after adding the service and the list after
    // removing it; entries are separated by colons.
    void accessibilityList_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("disabled");
        const QString p = "com.spocky.projengmenu/com.spocky.projengmenu.services.ProjectivyAccessibilityService";
        const QString other = "com.example/.Reader";
        // Empty, null and null with a line break all count as no list: adding gives the service
        // alone, and removing gives an empty string.
        QTest::newRow("unset") << "" << p << "";
        QTest::newRow("null") << "null" << p << "";
        QTest::newRow("null with line break") << "null\n" << p << "";
        // The service is appended after the existing entries with one colon.
        QTest::newRow("one other entry") << other << other + ":" + p << other;
        QTest::newRow("several") << other + ":a/.B" << other + ":a/.B:" + p << other + ":a/.B";
        // Adding a service already present leaves the list as it was.
        QTest::newRow("already present") << other + ":" + p << other + ":" + p << other;
        // Adding leaves a list that already holds the service untouched, duplicates included,
        // while removing takes out every copy.
        QTest::newRow("present twice") << p + ":" + other + ":" + p << p + ":" + other + ":" + p << other;
        // Empty parts between colons are dropped from both results.
        QTest::newRow("empty parts") << "::" + other + "::" << other + ":" + p << other;
        // Entries are compared whole, so a longer name that begins with the service is a different
        // entry and stays.
        QTest::newRow("longer name is another entry") << p + "2" << p + "2:" + p << p + "2";
        // The comparison is case-sensitive.
        QTest::newRow("other case is another entry") << p.toUpper() << p.toUpper() + ":" + p << p.toUpper();
    }
    void accessibilityList()
    {
        QFETCH(QString, current);
        QFETCH(QString, enabled);
        QFETCH(QString, disabled);
        const QString p = "com.spocky.projengmenu/com.spocky.projengmenu.services.ProjectivyAccessibilityService";
        // Both calls start from the same current value; neither result feeds the other.
        QCOMPARE(withAccessibilityService(current, p), enabled);
        QCOMPARE(withoutAccessibilityService(current, p), disabled);
    }

    // Tells a settings value, which may be null, empty or a colon list, from adb's error text.
    void settingValueOrAdbError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("value");
        QTest::newRow("null") << "null" << true;
        // An empty answer counts as a value by this check.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("list") << "a/.B:c/d.E" << true;
        // Both of adb's error lines are refused.
        QTest::newRow("device offline") << "error: device offline" << false;
        QTest::newRow("not found") << "error: device '1.2.3.4:5555' not found" << false;
        // A second line makes the text no value, even when the first line looks like a list.
        QTest::newRow("two lines") << "a/.B\nsomething" << false;
    }
    void settingValueOrAdbError()
    {
        QFETCH(QString, text);
        QFETCH(bool, value);
        QCOMPARE(isAccessibilityServiceList(text), value);
    }

    void serviceActive_data()
    {
        QTest::addColumn<QString>("dumpsys");
        QTest::addColumn<bool>("active");
        const QString p = "com.spocky.projengmenu/com.spocky.projengmenu.services.ProjectivyAccessibilityService";
        // The component after the words Enabled services makes the service active.
        QTest::newRow("enabled") << "User state[\n  Enabled services:{{" + p + "}}\n" << true;
        // The component counts on a later line after Enabled services:{}; the shorter label in
        // Bound services is not what matches.
        QTest::newRow("bound, later line") << "Bound services:{Service[label=Projectivy]}\n  Enabled services:{}\n"
                                                  "Installed: " + p + "\n"
                                           << true;
        QTest::newRow("not listed") << "User state[\n  Bound services:{}\n  Enabled services:{}\n" << false;
        // An X where the component has a dot does not match.
        QTest::newRow("dots are literal") << "Enabled services:{{com.spocky.projengmenu/comXspocky}}" << false;
        // The component listed before the words Enabled services is not counted.
        QTest::newRow("component before the words") << p + "\nEnabled services:{}" << false;
        QTest::newRow("no service") << "Can't find service: accessibility\n" << false;
        // The Android 9 layout lists bound services by label inside services:{...}; %1 takes zero
        // or more Service entries.
        const QString android9 = "ACCESSIBILITY MANAGER (dumpsys accessibility)\n\nUser state[attributes:{id=0, "
                                 "currentUser=true, touchExplorationEnabled=false}\n           services:{%1}]\n";
        const QString entry = "Service[label=%1, feedbackType[FEEDBACK_GENERIC], capabilities=1, "
                              "eventTypes=TYPES_ALL_MASK, notificationTimeout=0]";
        // On Android 9 the label passed to the check is enough.
        QTest::newRow("Android 9, by the app's name") << android9.arg(entry.arg("Projectivy Launcher")) << true;
        // The class name in the label position counts as well.
        QTest::newRow("Android 9, by the class name")
            << android9.arg(entry.arg("com.spocky.projengmenu.services.ProjectivyAccessibilityService")) << true;
        // Matching is not limited to the first entry of the list.
        QTest::newRow("Android 9, second of two")
            << android9.arg(entry.arg("TalkBack") + ", \n                     " + entry.arg("Projectivy Launcher"))
            << true;
        QTest::newRow("Android 9, another service") << android9.arg(entry.arg("TalkBack")) << false;
        QTest::newRow("Android 9, none bound") << android9.arg("") << false;
        // The label is matched whole, so a label that extends it does not count.
        QTest::newRow("Android 9, a longer name") << android9.arg(entry.arg("Projectivy Launcher Pro")) << false;
        // In the Android 11 layout a matching label, here under Crashed services, is not enough
        // without the component.
        QTest::newRow("Android 11, the label alone is no proof")
            << "     Bound services:{}\n     Enabled services:{}\n     Crashed services:{Service[label=Projectivy "
               "Launcher]}]\n"
            << false;
    }
    void serviceActive()
    {
        QFETCH(QString, dumpsys);
        QFETCH(bool, active);
        QCOMPARE(accessibilityServiceActive(
                     dumpsys, "com.spocky.projengmenu/com.spocky.projengmenu.services.ProjectivyAccessibilityService",
                     "Projectivy Launcher"),
                 active);
    }

    // Rows hold aapt badging output; the names are the single-quoted name values that
    // badgingPackageNames picks out.
    void badging_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("names");
        // Only the package line gives a name here; the other lines lack the word package.
        QTest::newRow("package line first")
            << "package: name='com.example.probe' versionCode='3' versionName='1.2'\n"
               "sdkVersion:'21'\nuses-permission: name='android.permission.INTERNET'\n"
            << QStringList{"com.example.probe"};
        // Every line holding the word package yields its quoted name, so the meta-data line adds
        // package-id while the permission line adds nothing; CR LF endings do not get into the
        // names.
        QTest::newRow("further lines with the word")
            << "package: name='org.xbmc.kodi' versionCode='1'\r\n"
               "uses-permission: name='com.android.launcher.permission.INSTALL_SHORTCUT'\r\n"
               "meta-data: name='package-id' value='x'\n"
            << QStringList{"org.xbmc.kodi", "package-id"};
        // Text after a tab does not join the name.
        QTest::newRow("tab separated part") << "package: name='a.b'\tother" << QStringList{"a.b"};
        // A name without quotes is not read, so nothing is returned.
        QTest::newRow("package line without quotes") << "package: name=a.b\nlabel='x'\n" << QStringList();
        QTest::newRow("not an apk") << "ERROR: dump failed because no AndroidManifest.xml found\n" << QStringList();
        // The word is matched case-sensitively, so Package gives nothing.
        QTest::newRow("capital word") << "Package: name='a.b'\n" << QStringList();
        QTest::newRow("nothing") << "" << QStringList();
    }
    void badging()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, names);
        QCOMPARE(badgingPackageNames(output), names);
    }

    // Release JSON with an assets array of name and browser_download_url pairs; the test checks
    // the asset count and the asset firstApkAsset picks.
    void releaseApk_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("assets");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        // All four assets are listed; firstApkAsset passes notes.txt and x.APK, whose capital
        // extension does not match, and takes launcher.apk over the later second.apk.
        QTest::newRow("third asset")
            << QByteArray("{\"assets\":[{\"name\":\"notes.txt\",\"browser_download_url\":\"http://h/n\"},"
                          "{\"name\":\"x.APK\",\"browser_download_url\":\"http://h/X\"},"
                          "{\"name\":\"launcher.apk\",\"browser_download_url\":\"http://h/l.apk\"},"
                          "{\"name\":\"second.apk\",\"browser_download_url\":\"http://h/s.apk\"}]}")
            << 4 << "launcher.apk" << "http://h/l.apk";
        // An upper-case .APK alone gives an empty name and url.
        QTest::newRow("capitals only") << QByteArray("{\"assets\":[{\"name\":\"x.APK\",\"browser_download_url\":\"u\"}]}") << 1
                                       << "" << "";
        // Without an assets array the list is empty.
        QTest::newRow("no assets") << QByteArray("{\"tag_name\":\"v1\"}") << 0 << "" << "";
        // An asset without a download address is still listed and chosen, with an empty url.
        QTest::newRow("apk without address") << QByteArray("{\"assets\":[{\"name\":\"a.apk\"}]}") << 1 << "a.apk" << "";
    }
    void releaseApk()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, assets);
        QFETCH(QString, name);
        QFETCH(QString, url);
        // The counts in the rows show one asset per array element, kept in array order.
        const QList<ReleaseAsset> list = releaseAssets(QJsonDocument::fromJson(json).object());
        QCOMPARE(list.size(), assets);
        // When no asset matches, the result's name and url are empty strings.
        QCOMPARE(firstApkAsset(list).name, name);
        QCOMPARE(firstApkAsset(list).url, url);
    }
};

// Runs the slots under a QCoreApplication, as nothing here needs a GUI.
QTEST_GUILESS_MAIN(ToolRulesTest)
#include "tst_toolrules.moc"
