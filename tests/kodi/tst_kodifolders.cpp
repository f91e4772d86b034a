/*
 * Tests the KodiFolders lookups against adb answers scripted into a WindowBed. Each test adds
 * regex rules to the bed's scenario, opens the window, adds and selects a connected device, and
 * calls one lookup. It then checks the returned path and the exact list of adb calls recorded
 * under the device's serial. It also checks that nothing was asked by the bare address. The
 * scenario must be scripted before bed.open(), and the device added before selected() can return
 * it. The static helpers script the SDK probe and a busybox that is already in place.
 */
#include "adbpushes.h"
#include "recordingprompt.h"
#include "testenv.h"
#include "windowbed.h"

#include "core/kodi/kodifolders.h"
#include "core/targetdevice.h"
#include "mainwindow/mainwindow.h"

#include <QtTest>

// The lookups of Kodi's data folder against the adb stand-in: which commands
// they send, in which order, and how they read the device's answers. The
// device is "Box" at 192.168.1.50:5555, selected and connected.
class KodiFoldersTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    // Anchored at the start, with the dots escaped so they match only literal dots. The trailing
    // space ends the serial before the adb subcommand, so every rule built on it answers only
    // calls that pick the device with -s and its full serial, port included.
    static constexpr const char* bySerial = "^-s 192\\.168\\.1\\.50:5555 ";
    // The two keys for bed.deviceCalls. serial collects calls sent with -s host:port, and address
    // collects any sent by the bare host. They are defined after the class because a static const
    // QString cannot be initialized inside it.
    static const QString serial;
    static const QString address;

    // How the lookups read the relocation file.
    const QStringList relocationRead{"shell", "test", "-e", "'/sdcard/xbmc_env.properties'", "&&", "cat",
                                     "'/sdcard/xbmc_env.properties'", "&&", "echo", "&&", "echo", "morvane-yes", "||",
                                     "echo", "morvane-no"};

    // Answers the SDK query with the given level and a newline. It gives touch and rm an empty
    // answer and ls -ld of /sdcard/ a directory line. The "$" anchors limit getprop and ls -ld to
    // exactly these commands, while touch and rm match with any arguments.
    static void scriptSdk(AdbStubScenario& scenario, const QString& sdk)
    {
        scenario.addRegex(QString(bySerial) + "shell getprop ro.build.version.sdk$", sdk + "\n");
        scenario.addRegex(QString(bySerial) + "shell touch ", "");
        scenario.addRegex(QString(bySerial) + "shell rm ", "");
        scenario.addRegex(QString(bySerial) + "shell ls -ld /sdcard/$", "drwxrwx--x /sdcard/\n");
    }

    // Both rules end in "$", so they match only the plain listing of the folder and of the busybox
    // path. They answer as if busybox were already installed, which is why storageVolumes counts
    // exactly these two calls before the listing.
    static void scriptBusyboxPresent(AdbStubScenario& scenario)
    {
        scenario.addRegex(QString(bySerial) + "shell ls /data/local/tmp/morvane$", "busybox\nfind\n");
        scenario.addRegex(QString(bySerial) + "shell ls /data/local/tmp/morvane/busybox$",
                          "/data/local/tmp/morvane/busybox\n");
    }

    // If the window selects nothing, this only warns and returns a default-constructed
    // TargetDevice. The failure then surfaces in the later comparisons rather than stopping the
    // test here.
    static TargetDevice selected(WindowBed& bed)
    {
        TargetDevice device;
        if (!bed.window().selectDevice(&device))
            qWarning("no device selected");
        return device;
    }

    // Matches whole arguments, not substrings: the call must hold the busybox path and "find" as
    // separate words. It serves both to locate the listing and to prove it never ran.
    static bool isFindCall(const QStringList& call)
    {
        return call.contains("/data/local/tmp/morvane/busybox") && call.contains("find");
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    // One TestEnv lives for the whole test case, so it outlives every WindowBed that the test
    // functions create and destroy.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }

    // The relocation file counts only when the device answered that it is
    // there and holds an absolute "xbmc.data=" folder. An empty or malformed
    // file is none (Kodi then uses its default place), with a log line; a
    // device that did not answer is no "none": the lookups give no path.
    void dataPath_data()
    {
        QTest::addColumn<QString>("readOutput");
        QTest::addColumn<int>("readExit");
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<QString>("dataPath");
        QTest::addColumn<QString>("internalPath");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("logged");
        const QString usb = QStringLiteral("/storage/1234-ABCD/Android/data/org.xbmc.kodi/files/.kodi");
        const QString internal = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi");
        // The answers are stored as int so the data column needs no metatype declared for
        // DeviceCheck::Answer. The test compares them the same way.
        const int yes = int(DeviceCheck::Answer::Yes);
        const int no = int(DeviceCheck::Answer::No);
        const int unreachable = int(DeviceCheck::Answer::Unreachable);
        // The log prefix. Each row appends the file text in quotes, taken before the marker line
        // with its line break removed. For example, "path=/sdcard/Kodi\nmorvane-yes\n" logs
        // "path=/sdcard/Kodi" in quotes, and "\nmorvane-yes\n" logs the empty pair "".
        const QString none = "/sdcard/xbmc_env.properties does not point Kodi anywhere, so it counts as none: ";
        // The CR LF endings and the blank line before the marker must not reach the path. The
        // value plus "/.kodi" gives both paths, and the SDK is never asked, although it is
        // scripted as 28.
        QTest::newRow("relocated")
            << "xbmc.data=/storage/1234-ABCD/Android/data/org.xbmc.kodi/files\r\n\r\nmorvane-yes\r\n" << 0 << "28"
            << usb << usb << yes << "";
        QTest::newRow("none") << "morvane-no\n" << 0 << "28" << internal << internal << no << "";
        // SDK 30 moves only the default data path to kodi_data. The internal path stays under
        // Android/data, so kodiDataPathInternal does not depend on the SDK answer.
        QTest::newRow("none, scoped") << "morvane-no\n" << 0 << "30"
                                      << "/sdcard/kodi_data/org.xbmc.kodi/files/.kodi" << internal << no << "";
        QTest::newRow("empty file") << "\nmorvane-yes\n" << 0 << "28" << internal << internal << no
                                    << none + "\"\"";
        QTest::newRow("no key") << "path=/sdcard/Kodi\nmorvane-yes\n" << 0 << "28" << internal << internal << no
                                << none + "\"path=/sdcard/Kodi\"";
        QTest::newRow("no folder after the key") << "xbmc.data=\nmorvane-yes\n" << 0 << "28" << internal << internal
                                                 << no << none + "\"xbmc.data=\"";
        // Exit code 0 with no output still counts as unreachable, because neither marker came
        // back. Both paths are empty and only the read itself is sent.
        QTest::newRow("no answer") << "" << 0 << "28" << "" << "" << unreachable
                                   << "The device cannot be reached: no answer from the device";
        // The adb failure is logged with its "error: " prefix removed, so "error: device offline"
        // becomes "device offline" after the colon.
        QTest::newRow("adb error") << "error: device offline\n" << 1 << "28" << "" << "" << unreachable
                                   << "The device cannot be reached: device offline";
    }
    void dataPath()
    {
        QFETCH(QString, readOutput);
        QFETCH(int, readExit);
        QFETCH(QString, sdk);
        QFETCH(QString, dataPath);
        QFETCH(QString, internalPath);
        QFETCH(int, answer);
        QFETCH(QString, logged);
        WindowBed bed;
        // The rule stops after the quoted file name, so it answers the whole chained read.
        // readExit becomes adb's exit code for that call.
        bed.scenario().addRegex(QString(bySerial) + "shell test -e '/sdcard/xbmc_env.properties' ", readOutput,
                                readExit);
        scriptSdk(bed.scenario(), sdk);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);
        KodiFolders folders(bed.window());

        DeviceCheck read;
        QCOMPARE(folders.kodiDataPath(device, &read), dataPath);
        QCOMPARE(int(read.answer), answer);
        const QList<QStringList> calls = bed.deviceCalls(serial);
        // Whatever the answer, the first call is the relocation read word for word: the quoted
        // path, the cat, and the echo markers.
        QCOMPARE(calls.first(), relocationRead);
        // Only a file that is absent or does not point anywhere leads to the SDK question. Yes and
        // Unreachable both stop after the single read.
        if (answer == int(DeviceCheck::Answer::No))
            QCOMPARE(calls.at(1), (QStringList{"shell", "getprop", "ro.build.version.sdk"}));
        else
            QCOMPARE(calls.size(), 1); // the file decides, or nothing does
        // An empty logged column means no log line is expected to be checked, not that nothing was
        // logged.
        if (!logged.isEmpty())
            QVERIFY2(bed.logLines().contains(logged), qPrintable(bed.logLines().join("\n")));

        // The count is taken now so that only calls made by the second lookup are counted.
        const int before = bed.deviceCalls(serial).size();
        QCOMPARE(folders.kodiDataPathInternal(device, &read), internalPath);
        QCOMPARE(int(read.answer), answer);
        // The internal place needs no further question.
        QCOMPARE(bed.deviceCalls(serial).size() - before, 1);
        // No row, not even the unreachable ones, may raise a prompt.
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    // The package folder is the value with "/files" cut off, and the optional out parameter
    // receives the raw value. Only the relocation read is sent, and nothing goes out by the bare
    // address.
    void relocatedPackageFolderAsksBySerial()
    {
        WindowBed bed;
        bed.scenario().addRegex(QString(bySerial) + "shell test -e ",
                                "xbmc.data=/storage/1234-ABCD/kodi_data/org.xbmc.kodi/files\r\n\nmorvane-yes\n");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        bool found = false;
        QString value;
        QCOMPARE(KodiFolders(bed.window()).relocatedPackageFolder(device, &found, &value),
                 QString("/storage/1234-ABCD/kodi_data/org.xbmc.kodi"));
        QVERIFY(found);
        QCOMPARE(value, QString("/storage/1234-ABCD/kodi_data/org.xbmc.kodi/files"));
        QCOMPARE(bed.deviceCalls(serial), QList<QStringList>{relocationRead});
        QVERIFY(bed.deviceCalls(address).isEmpty());
    }

    void relocatedPackageFolderWithoutFile_data()
    {
        QTest::addColumn<QString>("readOutput");
        QTest::addColumn<int>("answer");
        QTest::newRow("none") << "morvane-no\n" << int(DeviceCheck::Answer::No);
        QTest::newRow("no answer") << "" << int(DeviceCheck::Answer::Unreachable);
    }
    void relocatedPackageFolderWithoutFile()
    {
        QFETCH(QString, readOutput);
        QFETCH(int, answer);
        WindowBed bed;
        bed.scenario().addRegex(QString(bySerial) + "shell test -e ", readOutput);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        // found starts true and value starts as "untouched". This shows that a missing file or a
        // silent device clears found but leaves the value parameter as it was.
        bool found = true;
        QString value = "untouched";
        DeviceCheck read;
        QCOMPARE(KodiFolders(bed.window()).relocatedPackageFolder(device, &found, &value, &read), QString());
        QVERIFY(!found);
        QCOMPARE(int(read.answer), answer);
        QCOMPARE(value, QString("untouched"));
        // A single read either way, with no retry and no SDK question.
        QCOMPARE(bed.deviceCalls(serial).size(), 1);
    }

    void storageVolumes_data()
    {
        QTest::addColumn<QString>("findOutput");
        QTest::addColumn<QStringList>("volumes");
        // find lists /storage itself and the emulated and self entries. Only the removable volume
        // is kept, and CR LF is removed.
        QTest::newRow("one volume")
            << "/storage\r\n/storage/emulated\r\n/storage/self\r\n/storage/1234-ABCD\r\n"
            << QStringList{"/storage/1234-ABCD"};
        QTest::newRow("internal only") << "/storage\r\n/storage/emulated\r\n/storage/self\r\n" << QStringList{};
    }
    void storageVolumes()
    {
        QFETCH(QString, findOutput);
        QFETCH(QStringList, volumes);
        WindowBed bed;
        scriptBusyboxPresent(bed.scenario());
        bed.scenario().addRegex(QString(bySerial) + "shell /data/local/tmp/morvane/busybox find ", findOutput);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        QCOMPARE(KodiFolders(bed.window()).listStorageVolumes(device), volumes);
        const QList<QStringList> calls = bed.deviceCalls(serial);
        // Both busybox checks answered "present", so no push happens before the listing.
        QCOMPARE(calls.size(), 3); // the two busybox checks, then the listing
        QCOMPARE(calls.last(), (QStringList{"shell", "/data/local/tmp/morvane/busybox", "find", "/storage", "-type", "d",
                                            "-maxdepth", "1"}));
        // The listing goes by serial too, never by the bare address.
        QVERIFY(bed.deviceCalls(address).isEmpty());
    }

    // A device without busybox gets it before the listing, so the shell's
    // "not found" never passes for a volume.
    void storageVolumesInstallBusyboxFirst()
    {
        WindowBed bed;
        // Without "$" this rule matches both the folder listing and the busybox listing, and both
        // answer that nothing is there.
        bed.scenario().addRegex(QString(bySerial) + "shell ls /data/local/tmp/morvane",
                                "ls: /data/local/tmp/morvane: No such file or directory\n");
        bed.scenario().addRegex(QString(bySerial) + "push ",
                                "busybox: 1 file pushed, 0 skipped. 90.1 MB/s (2193576 bytes in 0.023s)\n");
        bed.scenario().addRegex(QString(bySerial) + "shell /data/local/tmp/morvane/busybox find ",
                                "/storage\n/storage/1234-ABCD\n");
        scriptMovesIntoPlace(bed.scenario(), bySerial);
        scriptBusyboxSteps(bed.scenario(), bySerial);
        // A broad rule that gives an empty answer to the remaining shell commands of the install.
        bed.scenario().addRegex(QString(bySerial) + "shell ", "");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        QCOMPARE(KodiFolders(bed.window()).listStorageVolumes(device), QStringList{"/storage/1234-ABCD"});
        const QList<QStringList> calls = bed.deviceCalls(serial);
        int push = -1;
        int find = -1;
        // Keeps the last index of the push and of the find call, so the check below compares their
        // order.
        for (int i = 0; i < calls.size(); ++i) {
            if (calls.at(i).first() == "push")
                push = i;
            if (isFindCall(calls.at(i)))
                find = i;
        }
        QVERIFY(push >= 0);
        QVERIFY2(find > push, "the listing runs after busybox is installed");
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    void storageVolumesWithoutBusybox()
    {
        WindowBed bed;
        // Every ls reports busybox missing, and the push fails with exit code 1 and a full-disk
        // message.
        bed.scenario().addRegex(QString(bySerial) + "shell ls ",
                                "ls: /data/local/tmp/morvane/busybox: No such file or directory\n");
        bed.scenario().addRegex(QString(bySerial) + "shell mkdir ", "");
        bed.scenario().addRegex(QString(bySerial) + "push ",
                                adbFailedPushAnswer("busybox", "/data/local/tmp/morvane/busybox",
                                                    "remote write failed: No space left on device"),
                                1);
        // Any other shell call gets the shell's not-found line. If the listing ran anyway, this
        // text would come back as a volume.
        bed.scenario().addRegex(QString(bySerial) + "shell ", "/system/bin/sh: /data/local/tmp/morvane/busybox: not found\n");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        QCOMPARE(KodiFolders(bed.window()).listStorageVolumes(device), QStringList{});
        const QList<QStringList> calls = bed.deviceCalls(serial);
        // The listing is never attempted once the install has failed.
        QVERIFY(std::none_of(calls.begin(), calls.end(), isFindCall));
        // A single prompt is shown, with the failure message on the first line and the busybox
        // path on the second.
        QCOMPARE(bed.prompt().texts(), QStringList{"busybox install failed. See log.\n/data/local/tmp/morvane/busybox"});
    }

    void packageFolderOnRoot_data()
    {
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Android/data") << "28" << "/storage/1234-ABCD/Android/data/org.xbmc.kodi";
        QTest::newRow("kodi_data") << "30" << "/storage/1234-ABCD/kodi_data/org.xbmc.kodi";
    }
    void packageFolderOnRoot()
    {
        QFETCH(QString, sdk);
        QFETCH(QString, folder);
        WindowBed bed;
        scriptSdk(bed.scenario(), sdk);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);
        // The root is passed with its trailing slash, and the result has no doubled slash. Below
        // SDK 30 the result is under Android/data, and from 30 it is under kodi_data.
        QCOMPARE(KodiFolders(bed.window()).packageFolderOnRoot(device, "/storage/1234-ABCD/"), folder);
    }
};

// The serial carries the port that adb appends for network devices, while the address is the bare
// host.
const QString KodiFoldersTest::serial = QStringLiteral("192.168.1.50:5555");
const QString KodiFoldersTest::address = QStringLiteral("192.168.1.50");

// QTEST_MAIN rather than the GUI-less variant, because each bed opens a main window.
QTEST_MAIN(KodiFoldersTest)
#include "tst_kodifolders.moc"
