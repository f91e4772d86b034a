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

    static constexpr const char* bySerial = "^-s 192\\.168\\.1\\.50:5555 ";
    static const QString serial;
    static const QString address;

    static QStringList existsCall(const QString& path)
    {
        return {"shell", "test", "-e", "'" + path + "'", "&&", "echo", "morvane-path-present"};
    }

    static void scriptSdk(AdbStubScenario& scenario, const QString& sdk)
    {
        scenario.addRegex(QString(bySerial) + "shell getprop ro.build.version.sdk$", sdk + "\n");
        scenario.addRegex(QString(bySerial) + "shell touch ", "");
        scenario.addRegex(QString(bySerial) + "shell rm ", "");
        scenario.addRegex(QString(bySerial) + "shell ls -ld /sdcard/$", "drwxrwx--x /sdcard/\n");
    }

    static void scriptBusyboxPresent(AdbStubScenario& scenario)
    {
        scenario.addRegex(QString(bySerial) + "shell ls /data/local/tmp/morvane$", "busybox\nfind\n");
        scenario.addRegex(QString(bySerial) + "shell ls /data/local/tmp/morvane/busybox$",
                          "/data/local/tmp/morvane/busybox\n");
    }

    static TargetDevice selected(WindowBed& bed)
    {
        TargetDevice device;
        if (!bed.window().selectDevice(&device))
            qWarning("no device selected");
        return device;
    }

    static bool isFindCall(const QStringList& call)
    {
        return call.contains("/data/local/tmp/morvane/busybox") && call.contains("find");
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }

    // The relocation file counts only when the device's own test printed its
    // marker: a shell v1 device answers a missing file with exit code 0 and
    // nothing else, a shell_v2 device with exit code 1, a lost device with an
    // adb error.
    void dataPath_data()
    {
        QTest::addColumn<QString>("testOutput");
        QTest::addColumn<int>("testExit");
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<QString>("dataPath");
        QTest::addColumn<QString>("internalPath");
        const QString usb = QStringLiteral("/storage/1234-ABCD/Android/data/org.xbmc.kodi/files/.kodi");
        const QString internal = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi");
        QTest::newRow("relocated") << "morvane-path-present\n" << 0 << "28" << usb << usb;
        QTest::newRow("none, shell v1") << "" << 0 << "28" << internal << internal;
        QTest::newRow("none, shell_v2") << "" << 1 << "28" << internal << internal;
        QTest::newRow("none, scoped") << "" << 1 << "30" << "/sdcard/kodi_data/org.xbmc.kodi/files/.kodi"
                                      << internal;
        QTest::newRow("adb error") << "error: device offline\n" << 1 << "28" << internal << internal;
    }
    void dataPath()
    {
        QFETCH(QString, testOutput);
        QFETCH(int, testExit);
        QFETCH(QString, sdk);
        QFETCH(QString, dataPath);
        QFETCH(QString, internalPath);
        WindowBed bed;
        bed.scenario().addRegex(QString(bySerial) + "shell test -e '/sdcard/xbmc_env.properties' ", testOutput,
                                testExit);
        bed.scenario().addRegex(QString(bySerial) + "shell cat '/sdcard/xbmc_env.properties'$",
                                "xbmc.data=/storage/1234-ABCD/Android/data/org.xbmc.kodi/files\r\n");
        scriptSdk(bed.scenario(), sdk);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);
        KodiFolders folders(bed.window());

        QCOMPARE(folders.kodiDataPath(device), dataPath);
        const QList<QStringList> calls = bed.deviceCalls(serial);
        QCOMPARE(calls.first(), existsCall("/sdcard/xbmc_env.properties"));
        const bool relocated = testOutput.startsWith("morvane");
        if (relocated) {
            // The file decides; scoped storage is not asked.
            QCOMPARE(calls, (QList<QStringList>{existsCall("/sdcard/xbmc_env.properties"),
                                                {"shell", "cat", "'/sdcard/xbmc_env.properties'"}}));
        } else {
            QCOMPARE(calls.at(1), (QStringList{"shell", "getprop", "ro.build.version.sdk"}));
        }

        const int before = bed.deviceCalls(serial).size();
        QCOMPARE(folders.kodiDataPathInternal(device), internalPath);
        // Without the file the internal place needs no further question.
        QCOMPARE(bed.deviceCalls(serial).size() - before, relocated ? 2 : 1);
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    void relocatedPackageFolderAsksBySerial()
    {
        WindowBed bed;
        bed.scenario().addRegex(QString(bySerial) + "shell test -e ", "morvane-path-present\n");
        bed.scenario().addRegex(QString(bySerial) + "shell cat ",
                                "xbmc.data=/storage/1234-ABCD/kodi_data/org.xbmc.kodi/files\r\n");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        bool found = false;
        QString value;
        QCOMPARE(KodiFolders(bed.window()).relocatedPackageFolder(device, &found, &value),
                 QString("/storage/1234-ABCD/kodi_data/org.xbmc.kodi"));
        QVERIFY(found);
        QCOMPARE(value, QString("/storage/1234-ABCD/kodi_data/org.xbmc.kodi/files"));
        QCOMPARE(bed.deviceCalls(serial), (QList<QStringList>{existsCall("/sdcard/xbmc_env.properties"),
                                                              {"shell", "cat", "'/sdcard/xbmc_env.properties'"}}));
        QVERIFY(bed.deviceCalls(address).isEmpty());
    }

    void relocatedPackageFolderWithoutFile_data()
    {
        QTest::addColumn<int>("testExit");
        QTest::newRow("shell v1") << 0;
        QTest::newRow("shell_v2") << 1;
    }
    void relocatedPackageFolderWithoutFile()
    {
        QFETCH(int, testExit);
        WindowBed bed;
        bed.scenario().addRegex(QString(bySerial) + "shell test -e ", "", testExit);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        bool found = true;
        QString value = "untouched";
        QCOMPARE(KodiFolders(bed.window()).relocatedPackageFolder(device, &found, &value), QString());
        QVERIFY(!found);
        QCOMPARE(value, QString("untouched"));
        QCOMPARE(bed.deviceCalls(serial).size(), 1);
    }

    void storageVolumes_data()
    {
        QTest::addColumn<QString>("findOutput");
        QTest::addColumn<QStringList>("volumes");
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
        QCOMPARE(calls.size(), 3); // the two busybox checks, then the listing
        QCOMPARE(calls.last(), (QStringList{"shell", "/data/local/tmp/morvane/busybox", "find", "/storage", "-type", "d",
                                            "-maxdepth", "1"}));
        QVERIFY(bed.deviceCalls(address).isEmpty());
    }

    // A device without busybox gets it before the listing, so the shell's
    // "not found" never passes for a volume.
    void storageVolumesInstallBusyboxFirst()
    {
        WindowBed bed;
        bed.scenario().addRegex(QString(bySerial) + "shell ls /data/local/tmp/morvane",
                                "ls: /data/local/tmp/morvane: No such file or directory\n");
        bed.scenario().addRegex(QString(bySerial) + "push ",
                                "busybox: 1 file pushed, 0 skipped. 90.1 MB/s (2193576 bytes in 0.023s)\n");
        bed.scenario().addRegex(QString(bySerial) + "shell /data/local/tmp/morvane/busybox find ",
                                "/storage\n/storage/1234-ABCD\n");
        scriptMovesIntoPlace(bed.scenario(), bySerial);
        scriptBusyboxSteps(bed.scenario(), bySerial);
        bed.scenario().addRegex(QString(bySerial) + "shell ", "");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        QCOMPARE(KodiFolders(bed.window()).listStorageVolumes(device), QStringList{"/storage/1234-ABCD"});
        const QList<QStringList> calls = bed.deviceCalls(serial);
        int push = -1;
        int find = -1;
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
        bed.scenario().addRegex(QString(bySerial) + "shell ls ",
                                "ls: /data/local/tmp/morvane/busybox: No such file or directory\n");
        bed.scenario().addRegex(QString(bySerial) + "shell mkdir ", "");
        bed.scenario().addRegex(QString(bySerial) + "push ",
                                adbFailedPushAnswer("busybox", "/data/local/tmp/morvane/busybox",
                                                    "remote write failed: No space left on device"),
                                1);
        bed.scenario().addRegex(QString(bySerial) + "shell ", "/system/bin/sh: /data/local/tmp/morvane/busybox: not found\n");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const TargetDevice device = selected(bed);

        QCOMPARE(KodiFolders(bed.window()).listStorageVolumes(device), QStringList{});
        const QList<QStringList> calls = bed.deviceCalls(serial);
        QVERIFY(std::none_of(calls.begin(), calls.end(), isFindCall));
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
        QCOMPARE(KodiFolders(bed.window()).packageFolderOnRoot(device, "/storage/1234-ABCD/"), folder);
    }
};

const QString KodiFoldersTest::serial = QStringLiteral("192.168.1.50:5555");
const QString KodiFoldersTest::address = QStringLiteral("192.168.1.50");

QTEST_MAIN(KodiFoldersTest)
#include "tst_kodifolders.moc"
