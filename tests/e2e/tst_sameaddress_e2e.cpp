#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "hostfiles.h"

#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

// Two devices on one address, as two boxes behind one router's port forwards:
// the selected one ("Emu") and its neighbour, both on 127.0.0.1 with ports of
// their own and connected to one adb server. adb refuses a command that names
// the address alone ("more than one device/emulator"), so each action shows
// whether it names its device by the full serial.
class SameAddressEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

    // Busybox on the selected device, both running and connected.
    static bool startBoth(EmulatedKodiBed& bed)
    {
        return bed.build() && bed.device.seedBusybox() && bed.start() && bed.startNeighbour();
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    void uninstallListsTheSelectedDevicesPackages()
    {
        EmulatedKodiBed bed;
        QVERIFY(startBoth(bed));
        QVERIFY(bed.device.addPackage("com.example.mine"));
        QVERIFY(bed.neighbour.addPackage("com.example.theirs"));
        QStringList listed;
        bed.prompt->queueDialog([&listed](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("unlistWidget");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            return int(QDialog::Rejected);
        });

        bed.window->uninstall_Button_clicked();

        QVERIFY2(listed.contains("com.example.mine") && listed.contains("org.xbmc.kodi"), qPrintable(listed.join(", ")));
        QVERIFY(!listed.contains("com.example.theirs"));
    }

    void kodiVersionIsTheSelectedDevices()
    {
        EmulatedKodiBed bed;
        QVERIFY(startBoth(bed));
        QVERIFY(bed.device.addPackage("org.xbmc.kodi", "20.2"));
        QVERIFY(bed.neighbour.addPackage("org.xbmc.kodi", "19.5"));

        // The release server is out of reach: the box still names what the
        // device has.
        bed.window->on_actionKodi_version();

        const QList<RecordingPrompt::Shown> shown = bed.prompt->ofKind("information");
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.startsWith("Cannot compare versions.\nInstalled Kodi Version: 20.2\n"),
                 qPrintable(shown.first().text));
        QVERIFY(bed.env->logLines().contains("Installed Kodi version: 20.2"));
    }

    // Kodi's data was moved to kodi_data and the relocation file says so;
    // the figure is that folder's.
    void kodiDataSizeMeasuresTheMovedFolder()
    {
        EmulatedKodiBed bed;
        QVERIFY(startBoth(bed));
        QVERIFY(bed.device.setKodiLayout(EmulatedDevice::KodiLayout::KodiData));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::KodiData);
        QVERIFY(bed.device.writeFile(kodi + "/userdata/Database/MyVideos121.db", QByteArray(5 * 1024 * 1024, 'v')));

        bed.window->on_actionKodi_data_usage_triggered();

        const QList<RecordingPrompt::Shown> shown = bed.prompt->ofKind("information");
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QString("Kodi Data"));
        QVERIFY2(QRegularExpression("^Kodi data size:  5\\.\\dM$").match(shown.first().text).hasMatch(),
                 qPrintable(shown.first().text));
    }

    // The chooser lists the selected device's volumes, and the backup is
    // that device's data.
    void backupListsTheSelectedDevicesVolumes()
    {
        EmulatedKodiBed bed;
        QVERIFY(startBoth(bed));
        QVERIFY(bed.device.makeDir("/storage/Mine"));
        QVERIFY(bed.neighbour.makeDir("/storage/Theirs"));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        QVERIFY(bed.device.writeFile(kodi + "/userdata/guisettings.xml", "<settings>mine</settings>\n"));
        QVERIFY(bed.neighbour.writeFile(kodi + "/userdata/guisettings.xml", "<settings>theirs</settings>\n"));
        QStringList listed;
        bed.prompt->queueDialog([&listed](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("listDirectories");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            dialog->findChild<QPushButton*>("okButton")->click(); // "/sdcard", the first entry
            return dialog->result();
        });
        const QString set = bed.dir.filePath("pc/backup");
        QVERIFY(QDir().mkpath(set));
        bed.prompt->queueDirectory(set);
        bed.prompt->queueButton(Prompt::Yes);

        bed.window->backupButton_clicked();

        QVERIFY(!listed.isEmpty());
        QCOMPARE(listed.first(), QString("/sdcard"));
        QStringList volumes = listed.mid(1);
        volumes.sort();
        QCOMPARE(volumes, (QStringList{EmulatedDevice::removableVolume(), "/storage/Mine"}));
        QVERIFY2(bed.prompt->ofKind("critical").isEmpty(), qPrintable(bed.prompt->texts().join(" | ")));
        QCOMPARE(hostTree(set), hostTree(bed.device.hostPath(kodi)));
    }

    // Kodi runs on both devices; the selected one's relocation file names its
    // removable volume. The restore stops Kodi there only, asks for no volume
    // and fills the folder that the file names.
    void restoreStopsKodiAndFollowsTheRelocationFile()
    {
        EmulatedKodiBed bed;
        QVERIFY(startBoth(bed));
        QVERIFY(bed.device.setKodiLayout(EmulatedDevice::KodiLayout::None));
        const QString package = EmulatedDevice::removableVolume() + "/Android/data/org.xbmc.kodi";
        const QByteArray relocation = ("xbmc.data=" + package + "/files\n").toUtf8();
        QVERIFY(bed.device.writeFile("/sdcard/xbmc_env.properties", relocation));
        QVERIFY(bed.device.writeFile(package + "/files/.kodi/userdata/guisettings.xml", "<settings>old</settings>\n"));
        QVERIFY(bed.device.setRunningPackage("org.xbmc.kodi", true));
        QVERIFY(bed.neighbour.setRunningPackage("org.xbmc.kodi", true));
        const QString neighbourKodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        const QMap<QString, QByteArray> neighbourBefore = hostTree(bed.neighbour.hostPath(neighbourKodi));
        const QString set = bed.dir.filePath("pc/set");
        QVERIFY(writeHostFile(set + "/userdata/guisettings.xml", "<settings>restored</settings>\n"));
        QVERIFY(writeHostFile(set + "/addons/skin.mine/addon.xml", "<addon/>\n"));
        bed.prompt->queueButton(Prompt::Yes); // Stop Kodi
        bed.prompt->queueDirectory(set);
        bed.prompt->queueButton(Prompt::Yes); // Restore

        bed.window->restoreButton_clicked();

        QVERIFY2(bed.prompt->ofKind("critical").isEmpty(), qPrintable(bed.prompt->texts().join(" | ")));
        QCOMPARE(bed.prompt->titles("question"), (QStringList{"Stop Kodi", "Restore"}));
        QVERIFY(!bed.device.isRunningPackage("org.xbmc.kodi"));
        QVERIFY(bed.neighbour.isRunningPackage("org.xbmc.kodi"));
        QVERIFY(bed.prompt->ofKind("dialog").isEmpty()); // no volume chooser
        QCOMPARE(hostTree(bed.device.hostPath(package + "/files/.kodi")), hostTree(set));
        QCOMPARE(bed.device.readFile("/sdcard/xbmc_env.properties"), relocation);
        QCOMPARE(hostTree(bed.neighbour.hostPath(neighbourKodi)), neighbourBefore);
        QVERIFY(bed.env->logLines().contains("Restore completed successfully for 127.0.0.1"));
    }
};

QTEST_MAIN(SameAddressEndToEndTest)
#include "tst_sameaddress_e2e.moc"
