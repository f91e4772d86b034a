/*
 * Data-driven Qt Test cases check the pure rules behind the Kodi actions over adb: the shell
 * command lines built for the device, the parsers that read its answers (ps listings, find/stat
 * tallies, dumpsys, df, du, the log tail), and the texts the program writes, such as
 * advancedsettings XML and log notices. Each slot ending in _data fills a table of rows, and its
 * partner slot fetches the columns and compares one function's result; the other slots compare
 * directly. Command builders are checked by splitting the built line into words and dropping the
 * adb head through adbArguments. Slots share no state. The log test also feeds the same bytes one
 * at a time into a KodiLogReader, so the streaming reader must agree with the whole-buffer parse.
 */
#include "core/adbline.h"
#include "core/commandline.h"
#include "core/devices/processlist.h"
#include "core/files/treetally.h"
#include "core/kodi/kodicache.h"
#include "core/kodi/kodidatasize.h"
#include "core/kodi/restorespace.h"
#include "core/kodi/kodilogtext.h"
#include "core/kodi/kodimoveplan.h"
#include "core/kodi/kodithumbnails.h"
#include "core/kodi/kodiversion.h"
#include "core/tools/storagepermission.h"

#include <QtTest>

// The pure rules of the Kodi actions: what runs, what the device's answers
// mean, and what the program writes.
class KodiRulesTest : public QObject {
    Q_OBJECT

    // The arguments adb receives after "-s S" for a line.
    static QStringList adbArguments(const AdbLine& line) { return splitCommandLine(line.text()).mid(3); }

private slots:
    // Each row is the combined output of "ps -A" followed by plain "ps". Toybox lists everything
    // under -A, while toolbox lists everything only under plain ps, so the rule must find the
    // package in either half.
    void processList_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("running");
        // The toybox header is repeated in the rows because each of the two ps calls prints its
        // own.
        const QString toyboxHeader = QStringLiteral("USER PID PPID VSZ RSS WCHAN ADDR S NAME\n");
        // Only the shell and ps itself: what plain ps shows on toybox, where it lists just the
        // caller's processes.
        const QString own = QStringLiteral("shell 9321 389 1234567 12345 do_epoll_wait 0 S sh\n"
                                           "shell 9322 9321 1234567 12345 do_epoll_wait 0 S ps\n");
        const QString kodi = QStringLiteral("u0_a45 2185 322 1234567 12345 do_epoll_wait 0 S org.xbmc.kodi\n");
        // The package appears only in the first half, after ps -A.
        QTest::newRow("toybox: ps -A lists it, plain ps does not")
            << toyboxHeader + kodi + toyboxHeader + own << true;
        QTest::newRow("toybox: not running") << toyboxHeader + own + toyboxHeader + own << false;
        // Under toolbox, ps -A prints only this header, so the rows start with two headers back to
        // back.
        const QString toolboxHeader = QStringLiteral("USER      PID   PPID  VSIZE  RSS   WCHAN      PC         NAME\n");
        QTest::newRow("toolbox: ps -A lists nothing, plain ps all")
            << toolboxHeader + toolboxHeader
                   + "u0_a45    2185  322   9876   1024  SyS_epoll_ 0000000000 S org.xbmc.kodi\n"
            << true;
        // A process named after the package plus a colon suffix still counts as the package
        // running.
        QTest::newRow("one of its own processes")
            << toyboxHeader + "u0_a45 2190 322 1 1 0 0 S org.xbmc.kodi:service\n" << true;
        // Matching is on the whole name, so a longer package that starts with the same text is not
        // a match.
        QTest::newRow("a longer package name") << toyboxHeader + "u0_a46 2200 322 1 1 0 0 S org.xbmc.kodi.beta\n"
                                               << false;
        QTest::newRow("only in a shorter name") << toyboxHeader + "u0_a46 2200 322 1 1 0 0 S org.xbmc\n" << false;
        // Every line end becomes CR LF, so the name column must be read without the trailing CR.
        QTest::newRow("CR LF lines") << QString(toyboxHeader + kodi).replace("\n", "\r\n") << true;
        QTest::newRow("adb error") << "error: device offline\n" << false;
        // A bare line holding only the package name is not a process row, so text that merely
        // mentions the name does not count.
        QTest::newRow("the package alone on a line is no process") << "org.xbmc.kodi\n" << false;
    }
    void processList()
    {
        QFETCH(QString, output);
        QFETCH(bool, running);
        QCOMPARE(processListShowsPackage(output, "org.xbmc.kodi"), running);
    }

    void processListAsksBothLists()
    {
        // One shell call runs both listings and then echoes a marker; the semicolons stay glued to
        // their words because the split works on spaces.
        QCOMPARE(adbArguments(processListLine(AdbLine("adb -s S"))), (QStringList{"shell", "ps", "-A;", "ps;", "echo", "morvane-done"}));
    }

    // Operations 1 and 2 move the package folder between internal storage and the given volume;
    // scoped swaps Android/data for kodi_data. Operations 3 and 4 carry no places.
    void movePlan_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("scoped");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // The volume root ends in a slash, and the plan appends the relative folder straight after
        // it, giving "/storage/1234-ABCD/Android/data/org.xbmc.kodi".
        const QString usb = QStringLiteral("/storage/1234-ABCD/");
        QTest::newRow("1 to the volume") << 1 << false << "/sdcard/Android/data/org.xbmc.kodi"
                                         << usb + "Android/data/org.xbmc.kodi";
        QTest::newRow("2 back") << 2 << false << usb + "Android/data/org.xbmc.kodi"
                                << "/sdcard/Android/data/org.xbmc.kodi";
        QTest::newRow("1 scoped") << 1 << true << "/sdcard/kodi_data/org.xbmc.kodi" << usb + "kodi_data/org.xbmc.kodi";
        QTest::newRow("2 scoped") << 2 << true << usb + "kodi_data/org.xbmc.kodi" << "/sdcard/kodi_data/org.xbmc.kodi";
        // Empty source and target make the plan invalid, as checked below.
        QTest::newRow("3 has no places") << 3 << false << "" << "";
        QTest::newRow("4 has no places") << 4 << true << "" << "";
    }
    void movePlan()
    {
        QFETCH(int, operation);
        QFETCH(bool, scoped);
        QFETCH(QString, source);
        QFETCH(QString, target);
        const KodiMovePlan plan = kodiMovePlan(operation, scoped, "org.xbmc.kodi", "/storage/1234-ABCD/");
        QCOMPARE(plan.source, source);
        QCOMPARE(plan.target, target);
        // Only Kodi's own package folder is offered, never the whole area.
        QCOMPARE(plan.erase, source);
        // In every row a plan is valid exactly when it has a source folder.
        QCOMPARE(plan.isValid(), !source.isEmpty());
    }

    // Only the internal Android/data folder of org.xbmc.kodi counts. The same folder on a volume,
    // another package, or the scoped kodi_data place does not.
    void defaultPlace()
    {
        QVERIFY(isKodiDefaultPlace("/sdcard/Android/data/org.xbmc.kodi"));
        QVERIFY(!isKodiDefaultPlace("/storage/1234-ABCD/Android/data/org.xbmc.kodi"));
        QVERIFY(!isKodiDefaultPlace("/sdcard/Android/data/com.semperpax.spmc16"));
        QVERIFY(!isKodiDefaultPlace("/sdcard/kodi_data/org.xbmc.kodi"));
    }

    // The output is one file size per line from stat, then the end marker. A tally is valid only
    // when the marker arrives and every line before it is a number; an invalid tally reports zero
    // files and zero bytes.
    void treeTally_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("files");
        QTest::addColumn<qint64>("bytes");
        // Three sizes, including a zero-byte file, give 3 files and 120 + 0 + 4096 = 4216 bytes.
        QTest::newRow("sizes then the marker") << "120\n0\n4096\nmorvane-tally-end\n" << true << qint64(3) << qint64(4216);
        QTest::newRow("CR LF") << "120\r\n7\r\nmorvane-tally-end\r\n" << true << qint64(2) << qint64(127);
        QTest::newRow("no files") << "morvane-tally-end\n" << true << qint64(0) << qint64(0);
        // 3000000000 + 3000000000 = 6000000000, past the 32-bit range, so the counts are qint64.
        QTest::newRow("beyond 4 GB") << "3000000000\n3000000000\nmorvane-tally-end\n" << true << qint64(2)
                                     << qint64(6000000000);
        // The command chains the marker echo with &&, so a failing find prints no marker.
        QTest::newRow("missing folder (find fails, no marker)")
            << "find: /x/files/.kodi: No such file or directory\n" << false << qint64(0) << qint64(0);
        // One non-numeric line spoils the whole tally, even though the marker follows.
        QTest::newRow("an unreadable file among the sizes")
            << "120\nfind: /x/y: Permission denied\n7\nmorvane-tally-end\n" << false << qint64(0) << qint64(0);
        // Output that stops before the marker, such as a dropped connection, is not a tally.
        QTest::newRow("cut off before the marker") << "120\n7\n" << false << qint64(0) << qint64(0);
        QTest::newRow("busybox missing") << "/system/bin/sh: /data/local/tmp/morvane/busybox: not found\n" << false
                                         << qint64(0) << qint64(0);
        QTest::newRow("nothing at all") << "" << false << qint64(0) << qint64(0);
    }
    void treeTally()
    {
        QFETCH(QString, output);
        QFETCH(bool, valid);
        QFETCH(qint64, files);
        QFETCH(qint64, bytes);
        const TreeTally tally = treeTallyFromOutput(output);
        QCOMPARE(tally.valid, valid);
        QCOMPARE(tally.files, files);
        QCOMPARE(tally.bytes, bytes);
    }

    // matches compares file count and byte total only, so the order of the sizes does not matter:
    // 10 + 20 and 20 + 10 both give 2 files and 30 bytes.
    void tallyComparison()
    {
        const TreeTally whole = treeTallyFromOutput("10\n20\nmorvane-tally-end\n");
        // Reordered sizes still match; one file fewer, or a total of 29 instead of 30, does not.
        QVERIFY(whole.matches(treeTallyFromOutput("20\n10\nmorvane-tally-end\n")));
        QVERIFY(!whole.matches(treeTallyFromOutput("10\nmorvane-tally-end\n")));
        QVERIFY(!whole.matches(treeTallyFromOutput("10\n19\nmorvane-tally-end\n")));
        // Two default tallies are invalid, and invalid tallies never match, not even each other.
        QVERIFY(!TreeTally().matches(TreeTally()));
        QCOMPARE(whole.describe(), QString("2 files, 30 bytes"));
        QCOMPARE(TreeTally().describe(), QString("not readable"));
    }

    void treeTallyLineKeepsTheFolderOneWord()
    {
        // The apostrophe is written as close quote, escaped quote, reopen quote, so the device
        // shell sees the space-holding path as one word.
        const QStringList args = adbArguments(treeTallyLine(AdbLine("adb -s S"), "/storage/My 'Disk/x/files/.kodi"));
        QCOMPARE(args, (QStringList{"shell", "/data/local/tmp/morvane/busybox", "find",
                                    "'/storage/My '\\''Disk/x/files/.kodi'", "-type", "f", "-exec",
                                    "/data/local/tmp/morvane/busybox", "stat", "-c", "%s", "{}", "+", "&&", "echo",
                                    "morvane-tally-end"}));
    }

    // A preset of -1 applies no preset and writes the dialog's starting values. legacy switches to
    // the older layout: a network section with cachemembuffersize and readbufferfactor.
    void cacheXml_data()
    {
        QTest::addColumn<int>("preset"); // -1: the dialog's starting values
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("xml");
        // Untouched size and factor fields are written as empty elements rather than left out.
        QTest::newRow("untouched fields")
            << -1 << false
            << "<advancedsettings>\n  <cache>\n    <buffermode>0</buffermode>\n    <memorysize></memorysize>\n"
               "    <readfactor></readfactor>\n  </cache>\n</advancedsettings>\n";
        QTest::newRow("PS1") << int(CachePreset::PS1) << false
                             << "<advancedsettings>\n  <cache>\n    <buffermode>0</buffermode>\n    <memorysize>0</memorysize>\n"
                                "    <readfactor>10</readfactor>\n  </cache>\n</advancedsettings>\n";
        QTest::newRow("PS2") << int(CachePreset::PS2) << false
                             << "<advancedsettings>\n  <cache>\n    <buffermode>1</buffermode>\n"
                                "    <memorysize>104857600</memorysize>\n    <readfactor>1</readfactor>\n  </cache>\n"
                                "</advancedsettings>\n";
        QTest::newRow("PS3") << int(CachePreset::PS3) << false
                             << "<advancedsettings>\n  <cache>\n    <buffermode>1</buffermode>\n"
                                "    <memorysize>52428800</memorysize>\n    <readfactor>1</readfactor>\n  </cache>\n"
                                "</advancedsettings>\n";
        QTest::newRow("Reset") << int(CachePreset::Reset) << false
                               << "<advancedsettings>\n  <cache>\n    <buffermode>1</buffermode>\n"
                                  "    <memorysize>20971520</memorysize>\n    <readfactor>1</readfactor>\n  </cache>\n"
                                  "</advancedsettings>\n";
        // The preset's values stay the same; only the section and element names change with
        // legacyFormat.
        QTest::newRow("Old cache xml, PS2")
            << int(CachePreset::PS2) << true
            << "<advancedsettings>\n  <network>\n    <buffermode>1</buffermode>\n"
               "    <cachemembuffersize>104857600</cachemembuffersize>\n    <readbufferfactor>1</readbufferfactor>\n"
               "  </network>\n</advancedsettings>\n";
        QTest::newRow("Old cache xml, untouched")
            << -1 << true
            << "<advancedsettings>\n  <network>\n    <buffermode>0</buffermode>\n"
               "    <cachemembuffersize></cachemembuffersize>\n    <readbufferfactor></readbufferfactor>\n"
               "  </network>\n</advancedsettings>\n";
    }
    void cacheXml()
    {
        QFETCH(int, preset);
        QFETCH(bool, legacy);
        QFETCH(QString, xml);
        CacheSettings settings;
        settings.legacyFormat = legacy;
        if (preset >= 0)
            settings = withCachePreset(settings, CachePreset(preset));
        // Applying a preset keeps the legacyFormat flag it was given.
        QCOMPARE(settings.legacyFormat, legacy);
        QCOMPARE(cacheSettingsText(settings), xml);
        // Both layouts always have seven lines: the outer element, the section, three values, and
        // the two closing tags.
        QCOMPARE(cacheSettingsLines(settings).size(), 7);
    }

    // The mode item at index 0 writes -1 as buffermode, in the third line (index 2).
    void cacheEmptyModeItem()
    {
        CacheSettings settings;
        settings.modeIndex = 0;
        QCOMPARE(cacheSettingsLines(settings).at(2), QString("    <buffermode>-1</buffermode>"));
    }

    // The tag goes through latestKodiVersion first, which removes every 'v'. isKodiUpToDate then
    // compares the installed version against it, and shortKodiVersion drops the dash suffix, so
    // "21.0-Omega" becomes "21.0".
    void versionCompare_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("upToDate");
        QTest::addColumn<QString>("shortLatest");
        QTest::newRow("20.2 against 21.0-Omega") << "20.2" << "21.0-Omega" << false << "21.0";
        QTest::newRow("21.0 against 21.0-Omega") << "21.0" << "21.0-Omega" << true << "21.0";
        // A version with fewer parts is older when the shared parts are equal: "21" is behind
        // "21.0".
        QTest::newRow("21 against 21.0") << "21" << "21.0" << false << "21.0";
        // A newer installed version counts as up to date: 21.1 against 21.0.
        QTest::newRow("21.1 against v21.0-Omega") << "21.1" << "v21.0-Omega" << true << "21.0";
        QTest::newRow("22.0 against 21.3-Omega") << "22.0" << "21.3-Omega" << true << "21.3";
        QTest::newRow("21.0 against 21.1") << "21.0" << "21.1" << false << "21.1";
        QTest::newRow("equal single parts") << "21" << "v21" << true << "21";
        // Every 'v' is removed, not only a leading one: "v21.0-Omegav" becomes "21.0-Omega".
        QTest::newRow("a v inside goes too") << "20.0" << "v21.0-Omegav" << false << "21.0";
    }
    void versionCompare()
    {
        QFETCH(QString, installed);
        QFETCH(QString, tag);
        QFETCH(bool, upToDate);
        QFETCH(QString, shortLatest);
        const QByteArray release = "{\"tag_name\": \"" + tag.toUtf8() + "\", \"name\": \"ignored\"}";
        const QString latest = latestKodiVersion(release, ReleaseField::TagName);
        QVERIFY(!latest.contains('v'));
        QCOMPARE(isKodiUpToDate(installed, latest), upToDate);
        QCOMPARE(shortKodiVersion(latest), shortLatest);
    }

    // The installed version is read from the versionName field in dumpsys output, without the line
    // end. Anything without a non-empty value gives "Unknown".
    void installedVersion_data()
    {
        QTest::addColumn<QString>("dumpsys");
        QTest::addColumn<QString>("installed");
        QTest::newRow("one line") << "    versionName=21.0\n" << "21.0";
        QTest::newRow("CR LF") << "    versionName=20.2-Nexus\r\n" << "20.2-Nexus";
        // When dumpsys lists two versionName lines, the first one is taken: 21.1, not 19.0.
        QTest::newRow("updated system app: the first") << "    versionName=21.1\n    versionName=19.0\n" << "21.1";
        // Empty output gives "Unknown", as do an adb error and an empty value.
        QTest::newRow("an empty installed version") << "" << "Unknown";
        QTest::newRow("adb error is no version") << "error: device '192.168.1.50' not found\n" << "Unknown";
        QTest::newRow("empty value") << "    versionName=\n" << "Unknown";
    }
    void installedVersion()
    {
        QFETCH(QString, dumpsys);
        QFETCH(QString, installed);
        QCOMPARE(installedKodiVersion(dumpsys), installed);
    }

    // TagName reads tag_name. NameElseTagName reads name and falls back to tag_name when name is
    // empty. Both strip 'v'. parsed reports whether the body was a JSON object.
    void latestVersion_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("tagName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isObject");
        QTest::newRow("both fields") << QByteArray(R"({"tag_name":"21.0-Omega","name":"v21.1-Omega"})")
                                     << "21.0-Omega" << "21.1-Omega" << true;
        // name is empty, so the fallback returns tag_name "v21.0" without its 'v'.
        QTest::newRow("empty name falls back") << QByteArray(R"({"tag_name":"v21.0","name":""})") << "21.0" << "21.0"
                                               << true;
        // An object without the fields still reports parsed as true, but both versions are
        // "Unknown".
        QTest::newRow("missing fields") << QByteArray(R"({"assets":[]})") << "Unknown" << "Unknown" << true;
        QTest::newRow("not an object") << QByteArray("[1,2]") << "Unknown" << "Unknown" << false;
        QTest::newRow("not JSON") << QByteArray("<html>rate limited</html>") << "Unknown" << "Unknown" << false;
    }
    void latestVersion()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, tagName);
        QFETCH(QString, name);
        QFETCH(bool, isObject);
        // parsed starts as the opposite of the expected value, so the comparison proves the
        // function wrote it.
        bool parsed = !isObject;
        QCOMPARE(latestKodiVersion(body, ReleaseField::TagName, &parsed), tagName);
        QCOMPARE(parsed, isObject);
        QCOMPARE(latestKodiVersion(body, ReleaseField::NameElseTagName), name);
    }

    // The file name is kodi-VERSION-ABI.apk. The URL adds /releases/android/FOLDER/ to the base,
    // where FOLDER is "arm64-v8a" or, for armeabi-v7a, just "arm".
    void apkNames()
    {
        QCOMPARE(kodiApkName("21.0-Omega", KodiArchitecture::Arm64V8a), QString("kodi-21.0-Omega-arm64-v8a.apk"));
        QCOMPARE(kodiApkName("21.0-Omega", KodiArchitecture::ArmV7a), QString("kodi-21.0-Omega-armeabi-v7a.apk"));
        QCOMPARE(kodiApkUrl("https://mirrors.example.org", "21.0-Omega", KodiArchitecture::Arm64V8a),
                 QString("https://mirrors.example.org/releases/android/arm64-v8a/kodi-21.0-Omega-arm64-v8a.apk"));
        // A trailing slash on the base is not doubled in the joined URL.
        QCOMPARE(kodiApkUrl("http://127.0.0.1:8080/", "21.0", KodiArchitecture::ArmV7a),
                 QString("http://127.0.0.1:8080/releases/android/arm/kodi-21.0-armeabi-v7a.apk"));
    }

    // The size is the first field of du output, up to the tab. A "No such file" error gives "No
    // data found", and other output, such as an adb error, gives an empty text.
    void dataSize_data()
    {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("size");
        QTest::newRow("megabytes") << "350M\t/path" << "350M";
        QTest::newRow("gigabytes") << "1.2G\t/sdcard/Android/data/org.xbmc.kodi\n" << "1.2G";
        QTest::newRow("kilobytes") << "12K\t/sdcard/Android/data/org.xbmc.kodi\r\n" << "12K";
        QTest::newRow("busybox decimals") << "350.5M\t/sdcard/Android/data/org.xbmc.kodi\n" << "350.5M";
        // The unit is read only from the size field, so a G in the path changes nothing.
        QTest::newRow("a G in the path is no unit") << "350M\t/storage/GOPRO/Android/data/org.xbmc.kodi\n" << "350M";
        // A zero size without a unit is kept as "0".
        QTest::newRow("empty folder") << "0\t/sdcard/Android/data/org.xbmc.kodi\n" << "0";
        QTest::newRow("missing folder")
            << "du: /sdcard/Android/data/org.xbmc.kodi: No such file or directory\n" << "No data found";
        QTest::newRow("adb error") << "error: device offline\n" << "";
    }
    void dataSize()
    {
        QFETCH(QString, du);
        QFETCH(QString, size);
        QCOMPARE(QString("Kodi data size:  " + kodiDataSizeText(du)), QString("Kodi data size:  " + size));
    }

    // The result is the Available value in kilobytes, or -1 when no data row gives a number. In
    // both layouts it is the third field from the end of the row, before Use% and the mount point.
    void restoreRoom_data()
    {
        QTest::addColumn<QString>("df");
        QTest::addColumn<qint64>("available");
        QTest::newRow("toybox") << "Filesystem     1K-blocks    Used Available Use% Mounted on\n"
                                   "/dev/fuse       25671908 9122352  16549556  36% /storage/emulated\n"
                                << qint64(16549556);
        // Busybox puts a long filesystem name on its own line, so the numbers come on the next
        // line.
        QTest::newRow("busybox, name wrapped")
            << "Filesystem           1K-blocks      Used Available Use% Mounted on\n"
               "/dev/block/vold/public:179,65\n"
               "                       31154688   2097152  29057536   7% /mnt/media_rw/1A2B\n"
            << qint64(29057536);
        QTest::newRow("shell v1 line ends")
            << "Filesystem 1K-blocks Used Available Use% Mounted on\r\ntmpfs 128 64 64 50% /x\r\n" << qint64(64);
        // An error, a header with no rows, or a non-numeric Available value all give -1.
        QTest::newRow("missing path") << "df: /nowhere: No such file or directory\n" << qint64(-1);
        QTest::newRow("header only") << "Filesystem 1K-blocks Used Available Use% Mounted on\n" << qint64(-1);
        QTest::newRow("not a number") << "Filesystem 1K-blocks Used Available Use% Mounted on\nx 1 2 lots 3% /y\n"
                                      << qint64(-1);
    }
    void restoreRoom()
    {
        QFETCH(QString, df);
        QFETCH(qint64, available);
        QCOMPARE(dfAvailableKilobytes(df), available);
    }

    // duKilobytes accepts only a whole kilobyte count before the tab, and -1 means no count.
    void replacedData_data()
    {
        QTest::addColumn<QString>("du");
        QTest::addColumn<qint64>("kilobytes");
        QTest::newRow("folder") << "1520\t/sdcard/Android/data/org.xbmc.kodi\n" << qint64(1520);
        QTest::newRow("v1 line end") << "8\t/x\r\n" << qint64(8);
        // Human-readable sizes such as "1.5M" are rejected rather than converted.
        QTest::newRow("human size is no count") << "1.5M\t/x\n" << qint64(-1);
        QTest::newRow("error") << "du: /x: No such file or directory\n" << qint64(-1);
        QTest::newRow("silence") << "" << qint64(-1);
    }
    void replacedData()
    {
        QFETCH(QString, du);
        QFETCH(qint64, kilobytes);
        QCOMPARE(duKilobytes(du), kilobytes);
    }

    // The adb head has a quoted program path, so it is still three words when adbArguments drops
    // it.
    void thumbnailCommands()
    {
        const QString folder = QStringLiteral("/storage/My 'Disk/Android/data/org.xbmc.kodi/files/.kodi");
        const AdbLine head("\"/opt/adb\" -s S");
        // The folder is single-quoted for the device shell, and that whole word is then wrapped in
        // double quotes on the local command line.
        QCOMPARE(thumbnailFolderRemoval(head, folder).text(),
                 QString("\"/opt/adb\" -s S shell rm -r \"'/storage/My '\\''Disk/Android/data/org.xbmc.kodi/files/"
                         ".kodi/userdata/Thumbnails'\""));
        // The wildcard stands outside the quotes, glued to the folder.
        QCOMPARE(adbArguments(textureDatabasesRemoval(head, folder)),
                 (QStringList{"shell", "rm", "-r",
                              "'/storage/My '\\''Disk/Android/data/org.xbmc.kodi/files/.kodi/userdata/Database/'"
                              "Textures*.db"}));
    }

    // Only an absolute path ending in /.kodi with no ".." part is accepted as a folder to delete
    // inside.
    void kodiDataFolderGuard_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("internal") << "/sdcard/Android/data/org.xbmc.kodi/files/.kodi" << true;
        QTest::newRow("relocated to a bare root") << "/sdcard/.kodi" << true;
        QTest::newRow("no .kodi at the end") << "/sdcard" << false;
        QTest::newRow("relative") << "sdcard/.kodi" << false;
        // A path that climbs out with ".." is rejected even though it ends in .kodi.
        QTest::newRow("climbs out") << "/sdcard/../.kodi" << false;
        // A cut-off adb error with .kodi appended is rejected because it is not absolute.
        QTest::newRow("from an adb error") << "vice offline/.kodi" << false;
        QTest::newRow("empty") << "" << false;
    }
    void kodiDataFolderGuard()
    {
        QFETCH(QString, folder);
        QFETCH(bool, allowed);
        QCOMPARE(isKodiDataFolder(folder), allowed);
    }

    // The package is single-quoted even without spaces. The line ends by echoing a done marker on
    // success, or a failed marker with the exit status from $? otherwise.
    void storagePermission()
    {
        QCOMPARE(adbArguments(storagePermissionLine(AdbLine("adb -s S"), "org.xbmc.kodi", true)),
                 (QStringList{"shell", "appops", "set", "--uid", "'org.xbmc.kodi'", "MANAGE_EXTERNAL_STORAGE", "allow",
                              "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
        // mid(4, 3) picks the quoted package, the operation and the mode: "deny" when false is
        // passed.
        QCOMPARE(adbArguments(storagePermissionLine(AdbLine("adb -s S"), "a b", false)).mid(4, 3),
                 (QStringList{"'a b'", "MANAGE_EXTERNAL_STORAGE", "deny"}));
    }

    // The first line of the output is the log size from stat, and the rest is the tail of the log.
    // When that first line is not a number, found is false and the text is the output unchanged.
    void logText_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("leftOut");
        QTest::addColumn<QString>("text");
        QTest::newRow("small log, whole") << "42\nline one\nline two\n" << true << qint64(0) << "line one\nline two\n";
        // Fed one byte at a time, multi-byte characters arrive split, so the reader must hold
        // partial sequences until they complete.
        QTest::newRow("UTF-8 across pieces") << "12\nGrüße, €\n" << true << qint64(0) << "Grüße, €\n";
        QTest::newRow("empty log") << "0\n" << true << qint64(0) << "";
        // A log exactly at the limit still counts as whole.
        QTest::newRow("at the limit, whole") << QString::number(kodiLogShownBytes) + "\nabc\n" << true << qint64(0)
                                             << "abc\n";
        // 20 MB of log: its last 16 MB were read, starting inside a line
        // ("rtial line" and its line end, 11 bytes), which gives way to the notice.
        const qint64 size = 20 * 1024 * 1024;
        // The size header decides, not the bytes received. With size 20971520 and
        // kodiLogShownBytes 16777216, the 11-byte partial first line is dropped, so 16777205 bytes
        // are shown and 4194315 are left out.
        const qint64 shown = kodiLogShownBytes - 11;
        QTest::newRow("beyond the limit")
            << QString::number(size) + "\nrtial line\nwhole line\n" << true << size - shown
            << kodiLogNotice(size, size - shown, shown) + "\nwhole line\n";
        // Here the whole 11-byte "no line end" is the partial line, so only the notice and a line
        // end remain.
        QTest::newRow("beyond the limit, one line only")
            << QString::number(size) + "\nno line end" << true << size - (kodiLogShownBytes - 11)
            << kodiLogNotice(size, size - (kodiLogShownBytes - 11), kodiLogShownBytes - 11) + "\n";
        // stat's error has no size line, so the output is shown as it is and reported as not
        // found.
        QTest::newRow("no such log") << "stat: can't stat '/x/kodi.old.log': No such file or directory\n" << false
                                     << qint64(0) << "stat: can't stat '/x/kodi.old.log': No such file or directory\n";
        QTest::newRow("adb error") << "error: device offline\n" << false << qint64(0) << "error: device offline\n";
        // What a crash leaves: the log goes on after each run of NUL bytes.
        const QString nul(1, QChar(0));
        // Each run of NUL bytes becomes a single U+FFFD, whatever its length: three NULs give one.
        QTest::newRow("runs of NUL bytes")
            << "22\nbefore" + nul.repeated(3) + "after\n" + nul + "\nlast\n" << true << qint64(0)
            << "before\uFFFDafter\n\uFFFD\nlast\n";
    }
    void logText()
    {
        QFETCH(QString, output);
        QFETCH(bool, found);
        QFETCH(qint64, leftOut);
        QFETCH(QString, text);
        const KodiLogText log = kodiLogText(output.toUtf8());
        QCOMPARE(log.found, found);
        QCOMPARE(log.leftOutBytes, leftOut);
        QCOMPARE(log.text, text);
        // The same read as it arrives, one byte at a time.
        KodiLogReader reader;
        QString pieces;
        const QByteArray bytes = output.toUtf8();
        // Feeding single bytes must give the same text as the whole-buffer parse of kodiLogText.
        for (int i = 0; i < bytes.size(); ++i)
            pieces += reader.read(bytes.mid(i, 1));
        // finish returns whatever the reader still holds, such as a last line without a line end.
        pieces += reader.finish();
        QCOMPARE(pieces, text);
        QCOMPARE(reader.isLog(), found);
        QCOMPARE(reader.leftOutBytes(), leftOut);
    }

    // Sizes are shown with one decimal in units of 1048576 bytes: 100 × 1048576 bytes prints as
    // "100.0 MB".
    void logNotice()
    {
        QCOMPARE(kodiLogNotice(100 * 1048576, 84 * 1048576, 16 * 1048576),
                 QString("The first 84.0 MB of this log (100.0 MB) are not shown; its last 16.0 MB follow."));
    }

    // stat prints the size first, and only if it succeeds does tail send the last 16777216 bytes;
    // that order produces the size line that the log parser reads.
    void logReadLine()
    {
        QCOMPARE(adbArguments(kodiLogReadLine(AdbLine("adb -s S"), "/sdcard/My 'Kodi/temp/kodi.log")),
                 (QStringList{"shell", "/data/local/tmp/morvane/busybox", "stat", "-c", "%s",
                              "'/sdcard/My '\\''Kodi/temp/kodi.log'", "&&", "/data/local/tmp/morvane/busybox", "tail",
                              "-c", "16777216", "'/sdcard/My '\\''Kodi/temp/kodi.log'"}));
    }
};

// The tests need no QApplication, so the appless main is enough. The moc include is required
// because the Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(KodiRulesTest)
#include "tst_kodirules.moc"
