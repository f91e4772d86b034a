#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "failingpushes.h"
#include "hostfiles.h"
#include "runnertimings.h"
#include "shellprotocolrows.h"
#include "smalldisk.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTimer>
#include <QtTest>


// Backup and restore end to end: the real adb against the emulated device,
// trees compared byte for byte.
class KodiBackupEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

    // Every folder and file below root: folders as "/", files with their bytes.
    static QString describe(const QMap<QString, QByteArray>& tree) { return QStringList(tree.keys()).join(", "); }

    // A Kodi data folder of some shape: the template's userdata, addons,
    // names with blanks and quotes, binary data and empty folders, one of
    // them below another that holds nothing else.
    static bool addKodiFiles(EmulatedKodiBed& bed, const QString& kodi)
    {
        QByteArray binary;
        for (int i = 0; i < 70000; ++i)
            binary.append(char((i * 7919) & 0xff));
        return bed.device.writeFile(kodi + "/userdata/guisettings.xml", "<settings version=\"2\"/>\n")
            && bed.device.writeFile(kodi + "/userdata/Database/MyVideos121.db", binary)
            && bed.device.writeFile(kodi + "/addons/plugin.video.my 'own' $addon/addon.xml", "<addon/>\n")
            && bed.device.writeFile(kodi + "/addons/packages/skin.zip", binary.left(1000))
            && bed.device.makeDir(kodi + "/userdata/keymaps")
            && bed.device.makeDir(kodi + "/userdata/addon_data/plugin.video.my 'own' $addon/cache")
            && bed.device.makeDir(kodi + "/addons/temp");
    }

    static bool changeKodiFiles(EmulatedKodiBed& bed, const QString& kodi)
    {
        return bed.device.writeFile(kodi + "/userdata/guisettings.xml", "<settings version=\"3\"/>\n")
            && bed.device.writeFile(kodi + "/userdata/new since backup.xml", "new\n")
            && QFile::remove(bed.device.hostPath(kodi + "/addons/packages/skin.zip"));
    }

    // The handler of the volume chooser: OK on the entry with this text.
    static std::function<int(QDialog*)> choose(const QString& entry, QStringList* seen)
    {
        return [entry, seen](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("listDirectories");
            for (int i = 0; i < list->count(); ++i) {
                if (seen)
                    *seen << list->item(i)->text();
                if (list->item(i)->text() == entry)
                    list->setCurrentRow(i);
            }
            dialog->findChild<QPushButton*>("okButton")->click();
            return dialog->result();
        };
    }

    // Backup with the given volume chosen, into set; Kodi running or not.
    static void backup(EmulatedKodiBed& bed, const QString& volume, const QString& set, QStringList* seen)
    {
        bed.prompt->queueDialog(choose(volume, seen));
        bed.prompt->queueDirectory(set);
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->backupButton_clicked();
    }

    static void restore(EmulatedKodiBed& bed, const QString& volume, const QString& set)
    {
        QStringList seen;
        if (!volume.isEmpty())
            bed.prompt->queueDialog(choose(volume, &seen));
        bed.prompt->queueDirectory(set);
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->restoreButton_clicked();
    }


    // A backup set on the PC, made as a backup makes one.
    static bool makeBackupSet(const QString& set)
    {
        QByteArray binary;
        for (int i = 0; i < 300000; ++i)
            binary.append(char((i * 31) & 0xff));
        return writeHostFile(set + "/userdata/guisettings.xml", "<settings version=\"9\"/>\n")
            && writeHostFile(set + "/userdata/Database/MyVideos121.db", binary)
            && writeHostFile(set + "/addons/plugin.video.kept/addon.xml", "<addon/>\n")
            && QDir().mkpath(set + "/userdata/keymaps");
    }

    static QString incompleteText(const QString& set)
    {
        return "Kodi's data on 127.0.0.1 is now incomplete. The backup in " + QDir::toNativeSeparators(set)
               + " is intact: run the restore again.";
    }

    static QStringList boxes(EmulatedKodiBed& bed)
    {
        QStringList texts;
        for (const RecordingPrompt::Shown& shown : bed.prompt->shown) {
            if (shown.kind == "critical" || shown.kind == "information" || shown.kind == "warning")
                texts << shown.text;
        }
        return texts;
    }

    // An Android 9 box (Kodi in Android/data) with busybox in its work folder.
    static bool buildAndroid9Box(EmulatedKodiBed& bed, EmulatedDevice::ShellProtocol protocol)
    {
        return bed.build(protocol) && bed.device.setSdk(28) && bed.device.seedBusybox();
    }

    // Backs up the Kodi folder of the volume, changes the device, restores,
    // and compares both trees with the device's.
    void roundTrip(EmulatedKodiBed& bed, const QString& volume, const QString& kodi, bool relocated)
    {
        const QString set = bed.dir.filePath("pc/Kodi backup 'one' $HOME");
        QVERIFY(QDir().mkpath(set));
        QStringList seen;
        backup(bed, volume, set, &seen);
        QVERIFY2(boxes(bed).isEmpty(), qPrintable(boxes(bed).join(" | ")));
        QVERIFY(seen.contains(volume));
        const QMap<QString, QByteArray> original = hostTree(bed.device.hostPath(kodi));
        QVERIFY(original.contains("addons/packages/skin.zip"));
        QCOMPARE(hostTree(set), original);
        QVERIFY(bed.env->logLines().contains("backup completed successfully for 127.0.0.1"));
        QCOMPARE(bed.window->statusLabel->text(), "Backup of Emu done: " + set + "/");

        QVERIFY(changeKodiFiles(bed, kodi));
        QVERIFY(hostTree(bed.device.hostPath(kodi)) != original);
        restore(bed, relocated ? QString() : volume, set);
        QVERIFY2(boxes(bed).isEmpty(), qPrintable(boxes(bed).join(" | ")));
        QVERIFY2(bed.env->logLines().contains("Restore completed successfully for 127.0.0.1"),
                 qPrintable(bed.env->logLines().join('\n')));
        QCOMPARE(bed.window->statusLabel->text(), QString("Restore of Emu done"));
        QCOMPARE(bed.prompt->titles("question"), (QStringList{"Backup", "Restore"}));
        // Folders included: adb push leaves out empty ones on shell v1.
        const QMap<QString, QByteArray> restored = hostTree(bed.device.hostPath(kodi));
        QCOMPARE(describe(restored), describe(original));
        QCOMPARE(restored, original);
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    void internalStorage_data() { addShellProtocolRows(); }
    void internalStorage()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        QVERIFY(addKodiFiles(bed, kodi));
        // More empty folders than one device command can name.
        for (int i = 0; i < 150; ++i)
            QVERIFY(bed.device.makeDir(kodi + QString("/userdata/addon_data/plugin.program.empty.%1").arg(i)));
        QVERIFY(bed.start());
        roundTrip(bed, "/sdcard", kodi, false);
        // Kodi's default place needs no relocation file.
        QVERIFY(!bed.device.exists("/sdcard/xbmc_env.properties"));
    }

    // The removable volume's name holds blanks, a quote and "$"; the
    // relocation file names it, so the restore asks for no volume.
    void removableVolumeWithRelocationFile_data() { addShellProtocolRows(); }
    void removableVolumeWithRelocationFile()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        QVERIFY(bed.device.setKodiLayout(EmulatedDevice::KodiLayout::None));
        const QString volume = "/storage/My 'Vol' $X";
        const QString package = volume + "/Android/data/org.xbmc.kodi";
        const QByteArray relocation = ("xbmc.data=" + package + "/files\n").toUtf8();
        QVERIFY(addKodiFiles(bed, package + "/files/.kodi"));
        QVERIFY(bed.device.writeFile("/sdcard/xbmc_env.properties", relocation));
        QVERIFY(bed.start());
        roundTrip(bed, volume, package + "/files/.kodi", true);
        QCOMPARE(bed.prompt->ofKind("dialog").size(), 1); // the backup's chooser only
        QCOMPARE(bed.device.readFile("/sdcard/xbmc_env.properties"), relocation);
    }

    // Scoped storage without a relocation file yet: the restore makes the
    // kodi_data area of the chosen root and points the relocation file there.
    void scopedStorage_data() { addShellProtocolRows(); }
    void scopedStorage()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(bed.build(protocol));
        QVERIFY(bed.device.setSdk(30));
        QVERIFY(bed.device.seedBusybox());
        QVERIFY(bed.device.remove("/sdcard/xbmc_env.properties"));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::KodiData);
        QCOMPARE(kodi, QString("/sdcard/kodi_data/org.xbmc.kodi/files/.kodi"));
        QVERIFY(addKodiFiles(bed, kodi));
        QVERIFY(bed.device.writeFile("/sdcard/DCIM/test.txt", "the user's own\n"));
        QVERIFY(bed.start());
        roundTrip(bed, "/sdcard", kodi, false);
        QCOMPARE(bed.device.readFile("/sdcard/xbmc_env.properties"),
                 QByteArray("xbmc.data=/sdcard/kodi_data/org.xbmc.kodi/files\n"));
        // The scoped-storage probes of both actions leave the user's file.
        QCOMPARE(bed.device.readFile("/sdcard/DCIM/test.txt"), QByteArray("the user's own\n"));
    }

    // A relocation file that names the shared storage itself: the restore
    // stops before it removes anything.
    void relocationToSdcardIsRefused_data() { addShellProtocolRows(); }
    void relocationToSdcardIsRefused()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(bed.build(protocol));
        QVERIFY(bed.device.setSdk(28));
        QVERIFY(bed.device.writeFile("/sdcard/xbmc_env.properties", "xbmc.data=/sdcard\n"));
        QVERIFY(bed.device.writeFile("/sdcard/DCIM/Camera/holiday.jpg", "jpeg"));
        QVERIFY(bed.start());
        const QString set = bed.dir.filePath("pc/set");
        QVERIFY(writeHostFile(set + "/userdata/guisettings.xml", "<settings/>"));
        QVERIFY(writeHostFile(set + "/addons/a/addon.xml", "<addon/>"));
        const QMap<QString, QByteArray> before = hostTree(bed.device.hostPath("/sdcard/"));
        QVERIFY(before.contains("DCIM/Camera/holiday.jpg"));
        QVERIFY(before.contains("Android/data/org.xbmc.kodi/files/.kodi/userdata/guisettings.xml"));

        restore(bed, QString(), set);

        QCOMPARE(boxes(bed), QStringList{"Restore refused for 127.0.0.1. /sdcard/xbmc_env.properties names /sdcard, "
                                         "which is not a Kodi package folder."});
        QVERIFY(bed.env->logLines().contains(
            "127.0.0.1: Error: Restore refused. xbmc_env.properties value is not a package folder: /sdcard"));
        QCOMPARE(hostTree(bed.device.hostPath("/sdcard/")), before);
    }

    // The PC folder holds an older backup. A pull that the device cuts
    // short, or one that leaves out a folder adb may not read (adb then
    // still exits 0), leaves it byte for byte, with nothing beside it; a
    // good one leaves exactly the device's data: an add-on gone from the
    // device is gone from the backup, so a later restore does not bring it
    // back.
    void backupIntoAnOlderBackup_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<QString>("cut"); // "", "device stops" or "not read"
        for (const ShellProtocolName& shell : shellProtocols()) {
            QTest::addRow("good, %s", shell.name) << shell.protocol << "";
            QTest::addRow("device stops mid-pull, %s", shell.name) << shell.protocol << "device stops";
            QTest::addRow("a folder adb may not read, %s", shell.name) << shell.protocol << "not read";
            QTest::addRow("device gone as it counts the files, %s", shell.name) << shell.protocol << "gone at the count";
        }
    }
    void backupIntoAnOlderBackup()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(QString, cut);
        const bool deviceStops = cut == "device stops";
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        QVERIFY(addKodiFiles(bed, kodi));
        if (deviceStops)
            bed.device.setStopDuringPull(40000); // inside the 70000-byte database
        if (cut == "not read")
            QVERIFY(bed.device.denyPull(kodi + "/userdata/Database"));
        if (cut == "gone at the count")
            bed.device.setStopDuringCommand(QStringLiteral("stat -c %s"), 0);
        QVERIFY(bed.start());
        const QString set = bed.dir.filePath("pc/Kodi backup");
        QVERIFY(writeHostFile(set + "/userdata/guisettings.xml", "<settings version=\"1\"/>\n"));
        QVERIFY(writeHostFile(set + "/userdata/Database/MyVideos121.db", "the older database"));
        QVERIFY(writeHostFile(set + "/addons/plugin.video.gone/addon.xml", "<addon/>\n"));
        const QMap<QString, QByteArray> older = hostTree(set);

        backup(bed, "/sdcard", set, nullptr);

        const RecordingPrompt::Shown asked = bed.prompt->ofKind("question").value(0);
        QCOMPARE(asked.text, "Backup to " + set + " for 127.0.0.1?\nThe content of " + set + " will be replaced.");
        QCOMPARE(asked.defaultButton, int(Prompt::No));
        QCOMPARE(QDir(bed.dir.filePath("pc")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Kodi backup"});
        if (cut == "gone at the count") {
            // No pull follows a count that never came.
            const QStringList shown = boxes(bed);
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.first().startsWith("The device cannot be reached: "), qPrintable(shown.first()));
            QVERIFY(bed.device.recordedSyncRequests().filter("RECV").isEmpty());
        } else if (!cut.isEmpty()) {
            QCOMPARE(boxes(bed), QStringList{"Backup failed for 127.0.0.1. See log.\n"
                                             + (deviceStops ? QStringLiteral("the device went away")
                                                            : "fewer files came than " + kodi + " holds")});
        }
        if (!cut.isEmpty()) {
            QCOMPARE(hiddenNamesIn(set), QStringList());
            QCOMPARE(hostTree(set), older);
            QVERIFY(bed.env->logLines().filter("completed").isEmpty());
            return;
        }
        QVERIFY2(boxes(bed).isEmpty(), qPrintable(boxes(bed).join(" | ")));
        const QMap<QString, QByteArray> device = hostTree(bed.device.hostPath(kodi));
        QCOMPARE(describe(hostTree(set)), describe(device));
        QCOMPARE(hostTree(set), device);
        QVERIFY(!QFileInfo::exists(set + "/addons/plugin.video.gone"));
    }

    // The program's hidden entries in a PC folder: a stage left behind
    // shows here.
    static QStringList hiddenNamesIn(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral(".morvane*")},
                                      QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Reset ADB while the device sends the database: the backup says that
    // the adb server was stopped, not a progress line of adb, and the older
    // set stays byte for byte with nothing of the pull beside it.
    void backupCutByResetAdb_data() { addShellProtocolRows(); }
    void backupCutByResetAdb()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        QVERIFY(addKodiFiles(bed, kodi));
        QVERIFY(bed.device.writeFile(kodi + "/userdata/Database/huge.db", QByteArray(400 * 1024, 'h')));
        QVERIFY(bed.start());
        const QString set = bed.dir.filePath("pc/Kodi backup");
        QVERIFY(makeBackupSet(set));
        const QMap<QString, QByteArray> older = hostTree(set);
        QVERIFY(bed.device.holdPull(kodi + "/userdata/Database/huge.db"));
        auto* watch = new QTimer;
        watch->setInterval(50);
        QObject::connect(watch, &QTimer::timeout, watch, [&bed, watch] {
            if (bed.device.recordedSyncRequests().filter("huge.db").isEmpty())
                return;
            watch->stop();
            watch->deleteLater();
            bed.prompt->queueButton(Prompt::Ok); // "Disconnect all IPs?"
            bed.window->killServer_clicked();
        });
        watch->start();

        backup(bed, "/sdcard", set, nullptr);

        // The question names the backup that stopping adb cuts off.
        QCOMPARE(bed.prompt->ofKind("question").value(1).text,
                 QStringLiteral("Disconnect all IPs?\n\nStill running: backup running for 127.0.0.1.\n"
                                "Stopping adb now cuts it off."));
        const QStringList shown = boxes(bed);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("Backup failed for 127.0.0.1. See log.\nthe adb server was stopped"),
                 qPrintable(shown.first()));
        const QStringList failed = bed.env->logLines().filter("Error: Backup failed: ");
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.first().startsWith("127.0.0.1: Error: Backup failed: the adb server was stopped"),
                 qPrintable(failed.first()));
        QVERIFY2(!failed.first().contains("%]"), qPrintable(failed.first()));
        QCOMPARE(hostTree(set), older);
        QCOMPARE(hiddenNamesIn(set), QStringList());
        QVERIFY(bed.device.releasePulls());
    }

    // The top folder of a mounted volume (a stick): the backup is staged on
    // that volume, inside the folder, and replaces an older set there; a
    // stage that an earlier backup left behind goes.
    void backupIntoTheTopOfAVolume_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<bool>("olderSet");
        QTest::newRow("empty, shell v2") << EmulatedDevice::ShellProtocol::V2 << false;
        QTest::newRow("older set, shell v2") << EmulatedDevice::ShellProtocol::V2 << true;
        QTest::newRow("empty, shell v1") << EmulatedDevice::ShellProtocol::V1 << false;
        QTest::newRow("older set, shell v1") << EmulatedDevice::ShellProtocol::V1 << true;
    }
    void backupIntoTheTopOfAVolume()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(bool, olderSet);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        QVERIFY(addKodiFiles(bed, kodi));
        QVERIFY(bed.start());
        const QString stick = bed.dir.filePath("media/u/STICK");
        QVERIFY(QDir().mkpath(stick));
        SmallDisk disk(stick, 8192);
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        if (olderSet) {
            QVERIFY(makeBackupSet(stick));
            QVERIFY(writeHostFile(stick + "/.morvane-backup-stage/userdata/cut.xml", "cut sho"));
        }

        backup(bed, "/sdcard", stick, nullptr);

        QVERIFY2(boxes(bed).isEmpty(), qPrintable(boxes(bed).join(" | ")));
        const QMap<QString, QByteArray> device = hostTree(bed.device.hostPath(kodi));
        QCOMPARE(describe(hostTree(stick)), describe(device));
        QCOMPARE(hostTree(stick), device);
        QCOMPARE(QDir(bed.dir.filePath("media/u")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"STICK"});
        QCOMPARE(bed.window->statusLabel->text(), "Backup of Emu done: " + stick + "/");
    }

    // At the first start the chooser opens in the home folder. A backup
    // there is refused with a box that names what the folder holds, and not
    // one of the user's files goes, nor the program's own data folder.
    void firstBackupIntoTheHomeFolder_data() { addShellProtocolRows(); }
    void firstBackupIntoTheHomeFolder()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        QVERIFY(addKodiFiles(bed, kodi));
        QVERIFY(bed.start());
        const QString home = QDir(bed.env->home()).absolutePath();
        QVERIFY(writeHostFile(home + "/Documents/letter.odt", "my letter"));
        QVERIFY(writeHostFile(home + "/.android/adbkey", "key"));
        QVERIFY(QFileInfo(home + "/.travik").isDir());
        const QMap<QString, QByteArray> documents = hostTree(home + "/Documents");
        const QStringList topBefore =
            QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        backup(bed, "/sdcard", home, nullptr);

        QCOMPARE(bed.prompt->ofKind("getExistingDirectory").value(0).text, home);
        QVERIFY(bed.prompt->ofKind("question").isEmpty());
        const QStringList shown = boxes(bed);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("Backup refused for 127.0.0.1. " + home
                                          + " holds files that are not part of a Kodi backup: "),
                 qPrintable(shown.first()));
        QVERIFY2(shown.first().contains(".travik") && shown.first().contains("Documents"), qPrintable(shown.first()));
        QVERIFY(shown.first().endsWith("\nChoose an empty folder or one that holds an earlier backup, or make a new "
                                       "subfolder for the backup. Nothing was changed."));
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 topBefore);
        QCOMPARE(hostTree(home + "/Documents"), documents);
        QCOMPARE(readHostFile(home + "/.android/adbkey"), QByteArray("key"));
        QVERIFY(QFileInfo(home + "/.travik/morvane.db").isFile());

        // A new subfolder takes the backup.
        bed.prompt->shown.clear();
        QVERIFY(QDir().mkpath(home + "/Kodi backup"));
        backup(bed, "/sdcard", home + "/Kodi backup", nullptr);
        QVERIFY2(boxes(bed).isEmpty(), qPrintable(boxes(bed).join(" | ")));
        QCOMPARE(hostTree(home + "/Kodi backup"), hostTree(bed.device.hostPath(kodi)));
    }

    // A restore to the volume while /sdcard is full or read-only: the data
    // lands on the volume, but Kodi cannot be pointed at it. That is told in
    // a box and never as done, and no empty relocation file stays behind.
    void relocationWriteFails_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full, shell v2") << EmulatedDevice::ShellProtocol::V2 << false << "No space left on device";
        QTest::newRow("full, shell v1") << EmulatedDevice::ShellProtocol::V1 << false << "No space left on device";
        QTest::newRow("read-only, shell v2") << EmulatedDevice::ShellProtocol::V2 << true << "Read-only file system";
        QTest::newRow("read-only, shell v1") << EmulatedDevice::ShellProtocol::V1 << true << "Read-only file system";
    }
    void relocationWriteFails()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        QVERIFY(makeSmallWritesFail(bed.device, EmulatedDevice::internalStorage(), readOnly));
        QVERIFY(bed.start());
        const QString set = bed.dir.filePath("pc/set");
        QVERIFY(writeHostFile(set + "/userdata/guisettings.xml", "<settings/>"));
        QVERIFY(writeHostFile(set + "/addons/a/addon.xml", "<addon/>"));
        const QString target = EmulatedDevice::removableVolume() + "/Android/data/org.xbmc.kodi";

        restore(bed, EmulatedDevice::removableVolume(), set);

        QCOMPARE(boxes(bed), QStringList{"Failed to create xbmc_env.properties on 127.0.0.1: " + reason
                                         + ".\nKodi was not pointed at the restored data at " + target + ". See log."});
        QCOMPARE(bed.prompt->ofKind("critical").size(), 1);
        QCOMPARE(bed.device.readFile(target + "/files/.kodi/userdata/guisettings.xml"), QByteArray("<settings/>"));
        QVERIFY(!bed.device.exists("/sdcard/xbmc_env.properties"));
        QVERIFY(!bed.device.exists("/sdcard/.xbmc_env.properties.morvane-new"));
        QVERIFY(!bed.env->logLines().contains("Restore completed successfully for 127.0.0.1"));
        QCOMPARE(bed.window->statusLabel->text(), QString("Restore of Emu failed. See log."));
    }

    // A push that stops partway, because the device goes or the card fills:
    // the box says that Kodi's data on the device is now incomplete and the
    // backup intact, and it is; the restore run again puts it all back.
    void restoreCutShort_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<bool>("cardFull"); // else the device stops mid-push
        QTest::newRow("device stops, shell v2") << EmulatedDevice::ShellProtocol::V2 << false;
        QTest::newRow("device stops, shell v1") << EmulatedDevice::ShellProtocol::V1 << false;
        QTest::newRow("card full, shell v2") << EmulatedDevice::ShellProtocol::V2 << true;
        QTest::newRow("card full, shell v1") << EmulatedDevice::ShellProtocol::V1 << true;
    }
    void restoreCutShort()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(bool, cardFull);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        const QString volume = cardFull ? EmulatedDevice::removableVolume() : QString("/sdcard");
        const QString kodi = volume + "/Android/data/org.xbmc.kodi/files/.kodi";
        QVERIFY(bed.device.writeFile(kodi + "/userdata/guisettings.xml", "<settings version=\"1\"/>\n"));
        if (cardFull)
            QVERIFY(bed.device.setVolumeFree(volume, 64 * 1024));
        else
            bed.device.setStopDuringPush(100 * 1024);
        QVERIFY(bed.start());
        const QString set = bed.dir.filePath("pc/set");
        QVERIFY(makeBackupSet(set));
        if (cardFull) {
            // Small files: their bytes fit in the room left, the blocks they
            // take on the card do not, so only the push finds out.
            QVERIFY(QDir(set).removeRecursively());
            QVERIFY(writeHostFile(set + "/userdata/guisettings.xml", "<settings version=\"9\"/>\n"));
            QVERIFY(writeHostFile(set + "/addons/plugin.video.kept/addon.xml", "<addon/>\n"));
            for (int i = 0; i < 60; ++i)
                QVERIFY(writeHostFile(set + QString("/userdata/Thumbnails/%1.jpg").arg(i), QByteArray(200, 'j')));
        }
        const QMap<QString, QByteArray> backupSet = hostTree(set);

        restore(bed, volume, set);

        // The box names what stopped the push, in adb's words or as the
        // device going away.
        const QStringList shown = boxes(bed);
        QCOMPARE(shown.size(), 1);
        const QStringList lines = shown.first().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first(), QStringLiteral("Restore failed for 127.0.0.1. See log."));
        if (cardFull)
            QVERIFY2(lines.at(1).endsWith("No space left on device"), qPrintable(lines.at(1)));
        else
            QVERIFY2(lines.at(1).startsWith("the device went away"), qPrintable(lines.at(1)));
        QVERIFY2(!lines.at(1).contains("%]"), qPrintable(lines.at(1)));
        QCOMPARE(lines.last(), incompleteText(set));
        QCOMPARE(hostTree(set), backupSet);
        QVERIFY(bed.env->logLines().filter("Restore completed").isEmpty());
        QCOMPARE(bed.window->statusLabel->text(), QString("Restore of Emu failed. See log."));
        if (cardFull) {
            QVERIFY(bed.device.exists("/sdcard/Android/data/org.xbmc.kodi/files/.kodi")); // the other tree stays
            return;
        }
        QVERIFY(hostTree(bed.device.hostPath(kodi)) != backupSet);

        QVERIFY(bed.restartDevice());
        bed.prompt->clear();
        restore(bed, volume, set);
        QVERIFY2(boxes(bed).isEmpty(), qPrintable(boxes(bed).join(" | ")));
        QCOMPARE(hostTree(bed.device.hostPath(kodi)), backupSet);
    }

    // A backup larger than the room on the volume (its free space and the
    // Kodi data it would replace) is refused before anything goes, with
    // both figures; a device that does not answer the measure stops it too.
    void restoreThatCannotFit_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<QString>("silent"); // the command that gets no answer, if any
        QTest::newRow("shell v2") << EmulatedDevice::ShellProtocol::V2 << "";
        QTest::newRow("shell v1") << EmulatedDevice::ShellProtocol::V1 << "";
        QTest::newRow("df unanswered, shell v2") << EmulatedDevice::ShellProtocol::V2 << "df -k";
        QTest::newRow("df unanswered, shell v1") << EmulatedDevice::ShellProtocol::V1 << "df -k";
        QTest::newRow("du unanswered, shell v2") << EmulatedDevice::ShellProtocol::V2 << "du -sk";
    }
    void restoreThatCannotFit()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(QString, silent);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        const QString volume = EmulatedDevice::removableVolume();
        const QString kodi = volume + "/Android/data/org.xbmc.kodi/files/.kodi";
        QVERIFY(bed.device.writeFile(kodi + "/userdata/guisettings.xml", "<settings version=\"1\"/>\n"));
        QVERIFY(bed.device.writeFile(kodi + "/userdata/Database/MyVideos121.db", QByteArray(20 * 1024, 'v')));
        QVERIFY(bed.device.setVolumeFree(volume, 64 * 1024));
        if (!silent.isEmpty())
            bed.device.setStopDuringCommand(silent, 0);
        QVERIFY(bed.start());
        const QMap<QString, QByteArray> before = hostTree(bed.device.hostPath(kodi));
        const QString set = bed.dir.filePath("pc/set");
        QVERIFY(makeBackupSet(set));

        restore(bed, volume, set);

        const QStringList shown = boxes(bed);
        QCOMPARE(shown.size(), 1);
        QVERIFY(!bed.prompt->titles("question").contains("Restore"));
        QVERIFY(bed.env->logLines().filter("Restore completed").isEmpty());
        if (!silent.isEmpty()) {
            QVERIFY2(shown.first().contains("The device cannot be reached"), qPrintable(shown.first()));
            QTRY_VERIFY_WITH_TIMEOUT(!bed.device.isRunning(), 5000);
        } else {
            QVERIFY2(QRegularExpression("^Restore refused for 127\\.0\\.0\\.1: the backup does not fit\\.\\n"
                                        "The backup needs \\d+\\.\\d kB, the device has \\d+\\.\\d kB free "
                                        "\\(with the Kodi data it would replace\\)\\. Nothing was changed\\.$")
                         .match(shown.first())
                         .hasMatch(),
                     qPrintable(shown.first()));
        }
        QCOMPARE(hostTree(bed.device.hostPath(kodi)), before);
    }

    // A process list that does not come (the device went) is no "Kodi
    // stopped": Kodi's data is neither removed nor pushed over.
    void restoreWithKodiRunningAndNoProcessList_data() { addShellProtocolRows(); }
    void restoreWithKodiRunningAndNoProcessList()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        QVERIFY(addKodiFiles(bed, kodi));
        QVERIFY(bed.device.setRunningPackage("org.xbmc.kodi", true));
        bed.device.setStopDuringCommand("ps -A", 0);
        QVERIFY(bed.start());
        const QMap<QString, QByteArray> before = hostTree(bed.device.hostPath(kodi));
        const QString set = bed.dir.filePath("pc/set");
        QVERIFY(makeBackupSet(set));

        restore(bed, QString(), set);

        QCOMPARE(boxes(bed).size(), 1);
        QVERIFY2(boxes(bed).first().startsWith("The device cannot be reached: "), qPrintable(boxes(bed).first()));
        QVERIFY(bed.prompt->ofKind("question").isEmpty());
        QVERIFY(bed.prompt->ofKind("getExistingDirectory").isEmpty());
        QCOMPARE(hostTree(bed.device.hostPath(kodi)), before);
    }

    // A file push that a lost device cut short left its temporary file in
    // userdata, and a backup carried it along: the restore does not put it
    // back.
    void restoreLeavesNoPushLeftover_data() { addShellProtocolRows(); }
    void restoreLeavesNoPushLeftover()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(buildAndroid9Box(bed, protocol));
        QVERIFY(bed.start());
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        const QString set = bed.dir.filePath("pc/set");
        QVERIFY(makeBackupSet(set));
        QMap<QString, QByteArray> wanted = hostTree(set);
        const QString leftover = "userdata/.morvane-push-0123456789abcdef0123456789abcdef";
        QVERIFY(writeHostFile(set + "/" + leftover, "<advancedset"));

        restore(bed, "/sdcard", set);

        QVERIFY2(boxes(bed).isEmpty(), qPrintable(boxes(bed).join(" | ")));
        QCOMPARE(hostTree(bed.device.hostPath(kodi)), wanted);
    }

    // A pull that adb reports failed: the box, and for a while the status
    // bar, say so.
    void failedBackupInTheStatusBar()
    {
        RunnerTimings shorter;
        shorter.jobEndingShown = 1000;
        const ScopedRunnerTimings timings(shorter);
        EmulatedKodiBed bed;
        QVERIFY(bed.build());
        QVERIFY(bed.device.setSdk(28));
        QVERIFY(bed.device.seedBusybox());
        const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
        QVERIFY(addKodiFiles(bed, kodi));
        QVERIFY(bed.device.denyPull(kodi + "/userdata/Database/MyVideos121.db"));
        QVERIFY(bed.start());
        const QString set = bed.dir.filePath("pc/set");
        QVERIFY(QDir().mkpath(set));

        backup(bed, "/sdcard", set, nullptr);

        const QStringList shown = boxes(bed);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("Backup failed for 127.0.0.1. See log.\nfailed to copy '" + kodi
                                          + "/./userdata/Database/MyVideos121.db' to '")
                     && shown.first().endsWith("Permission denied"),
                 qPrintable(shown.first()));
        QCOMPARE(bed.window->statusLabel->text(), QString("Backup of Emu failed. See log."));
        QTRY_COMPARE_WITH_TIMEOUT(bed.window->statusLabel->text(), QString(), 5000);
    }

    // A running Kodi is found by the ps of every release (toolbox before
    // Android 8, toybox after) and stopped on Yes.
    void runningKodiIsStopped_data()
    {
        QTest::addColumn<int>("sdk");
        QTest::addColumn<bool>("running");
        QTest::newRow("Android 7, running") << 25 << true;
        QTest::newRow("Android 9, running") << 28 << true;
        QTest::newRow("Android 9, not running") << 28 << false;
    }
    void runningKodiIsStopped()
    {
        QFETCH(int, sdk);
        QFETCH(bool, running);
        EmulatedKodiBed bed;
        QVERIFY(bed.build());
        QVERIFY(bed.device.setSdk(sdk));
        QVERIFY(bed.device.seedBusybox());
        QVERIFY(bed.device.setRunningPackage("org.xbmc.kodi", running));
        QVERIFY(bed.start());
        bed.prompt->queueButton(Prompt::Yes);
        bed.prompt->queueDialog(choose("/sdcard", nullptr)); // then the folder dialog is cancelled

        bed.window->restoreButton_clicked();

        QCOMPARE(bed.prompt->titles("question"), running ? QStringList{"Stop Kodi"} : QStringList{});
        QVERIFY(!bed.device.isRunningPackage("org.xbmc.kodi"));
        QCOMPARE(bed.prompt->ofKind("getExistingDirectory").size(), 1);
    }
};

QTEST_MAIN(KodiBackupEndToEndTest)
#include "tst_kodibackup_e2e.moc"
