/*
 * Runs the KodiFolders lookups against an emulated device through the real adb.
 * dataFolderWithAndWithoutRelocation runs once per shell protocol row. EndToEndFixture is set up
 * once per test case. Each test builds an EmulatedKodiBed, configures the device before start(),
 * and asks through the bed's window. Between lookups the test rewrites the relocation file on the
 * device, so one KodiFolders object sees the file absent, empty and relocated in turn.
 */
#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "shellprotocolrows.h"

#include "core/kodi/kodifolders.h"

#include <QCoreApplication>
#include <QtTest>


// The lookups of Kodi's data folder against the emulated device with the
// real adb, on both shell protocols: on shell v1 a missing path still gives
// exit code 0.
class KodiFoldersEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    void dataFolderWithAndWithoutRelocation_data() { addShellProtocolRows(); }
    void dataFolderWithAndWithoutRelocation()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        // The SDK must be set after build and before start. Level 28 keeps the default path under
        // Android/data.
        QVERIFY(bed.build(protocol));
        QVERIFY(bed.device.setSdk(28));
        QVERIFY(bed.start());
        const TargetDevice device = bed.target();
        KodiFolders folders(*bed.window);

        QCOMPARE(folders.kodiDataPath(device), QString("/sdcard/Android/data/org.xbmc.kodi/files/.kodi"));
        bool found = true;
        // With no file at all, the package folder is empty and found is cleared.
        QCOMPARE(folders.relocatedPackageFolder(device, &found), QString());
        QVERIFY(!found);

        // An empty file, as a write onto a full /sdcard once left, is none.
        QVERIFY(bed.device.writeFile("/sdcard/xbmc_env.properties", QByteArray()));
        DeviceCheck read;
        QCOMPARE(folders.kodiDataPath(device, &read), QString("/sdcard/Android/data/org.xbmc.kodi/files/.kodi"));
        QVERIFY(read.no());
        QVERIFY(bed.env->logLines().contains(
            "/sdcard/xbmc_env.properties does not point Kodi anywhere, so it counts as none: \"\""));

        const QString usb = QStringLiteral("/storage/1A2B-3C4D/Android/data/org.xbmc.kodi");
        // CR LF as a device editor might write it. Both lookups must cut it off before adding
        // "/files/.kodi".
        QVERIFY(bed.device.writeFile("/sdcard/xbmc_env.properties", ("xbmc.data=" + usb + "/files\r\n").toUtf8()));
        QCOMPARE(folders.kodiDataPath(device), usb + "/files/.kodi");
        QCOMPARE(folders.kodiDataPathInternal(device), usb + "/files/.kodi");
        // Asked by the address alone, which adb matches to the connected device.
        QCOMPARE(folders.relocatedPackageFolder(device, &found), usb);
        QVERIFY(found);
        QVERIFY2(bed.prompt->shown.isEmpty(), qPrintable(bed.prompt->texts().join(" | ")));
    }

    void storageVolumesAfterBusybox()
    {
        // The device runs the host's busybox binary, so the test is skipped when that binary
        // cannot run here.
        if (!EmulatedDevice::canRunBusybox(QCoreApplication::applicationDirPath() + QStringLiteral("/adbfiles/busybox")))
            QSKIP("adbfiles/busybox does not run on this host; configure with -DMORVANE_BUSYBOX=/bin/busybox");
        EmulatedKodiBed bed;
        QVERIFY(bed.build());
        QVERIFY(bed.device.makeDir("/storage/My Drive"));
        QVERIFY(bed.start());
        // busybox is absent at the start, so the lookup has to install it before listing.
        QVERIFY(!bed.device.exists("/data/local/tmp/morvane/busybox"));
        const TargetDevice device = bed.target();

        QStringList volumes = KodiFolders(*bed.window).listStorageVolumes(device);
        // Sorted because find returns the entries in directory order. The blank in "My Drive" must
        // survive as one entry.
        volumes.sort();
        QCOMPARE(volumes, (QStringList{EmulatedDevice::removableVolume(), "/storage/My Drive"}));
        QVERIFY(bed.device.exists("/data/local/tmp/morvane/busybox"));
        QVERIFY2(bed.prompt->shown.isEmpty(), qPrintable(bed.prompt->texts().join(" | ")));
    }
};

QTEST_MAIN(KodiFoldersEndToEndTest)
#include "tst_kodifolders_e2e.moc"
