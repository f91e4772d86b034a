#include "kodistandin.h"

#include "kodi/datadialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Move Kodi and Create kodi_data against the adb stand-in, which answers
// like a shell v1 device: every command exits 0, whatever it did.
class KodiMoveTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    const QString internal = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");
    const QString volume = QStringLiteral("/storage/My 'Disk");
    const QString external = QStringLiteral("/storage/My 'Disk/Android/data/org.xbmc.kodi");
    const QString relocation = QStringLiteral("/sdcard/xbmc_env.properties");
    const QString sourceSizes = QStringLiteral("1200\n34\n5\nmorvane-tally-end\n");

    // Chooses the volume and the operation in the move dialog, then OK.
    static void queueMoveChoice(RecordingPrompt& prompt, const QString& entry, const QString& operationButton)
    {
        prompt.queueDialog([entry, operationButton](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("listDirectories1");
            const QList<QListWidgetItem*> items = list->findItems(entry, Qt::MatchExactly);
            if (items.isEmpty())
                return int(QDialog::Rejected);
            list->setCurrentItem(items.first());
            dialog->findChild<QRadioButton*>(operationButton)->click();
            dialog->findChild<QPushButton*>("okButton")->click();
            return dialog->result();
        });
    }

    // A device with the internal tree and a volume with a blank and a quote.
    void scriptVolumes(KodiStandIn& box)
    {
        box.scriptDevice();
        box.answer("/data/local/tmp/morvane/busybox find /storage -type d -maxdepth 1",
                   "/storage\r\n/storage/emulated\r\n/storage/self\r\n" + volume + "\r\n");
    }

    QStringList lastBoxes(const RecordingPrompt& prompt) const
    {
        QStringList texts;
        for (const RecordingPrompt::Shown& shown : prompt.shown) {
            if (shown.kind != "dialog")
                texts << shown.kind + ": " + shown.text;
        }
        return texts;
    }

private slots:
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void cleanupTestCase() { processEnv_.reset(); }

    void moveToVolume()
    {
        KodiStandIn box;
        scriptVolumes(box);
        box.kodiRuns(false);
        box.pathExists(internal + "/files/.kodi");
        box.pathExists(external + "/files/.kodi", false);
        box.answer("mkdir -p " + box.word(external + "/files"), "");
        box.answer("cp -r " + box.word(internal + "/files/.kodi") + " " + box.word(external + "/files"), "");
        box.answer(KodiStandIn::tallyCommand(internal + "/files/.kodi"), sourceSizes);
        box.answer(KodiStandIn::tallyCommand(external + "/files/.kodi"), sourceSizes);
        box.pathExists(relocation, false);
        const QString line = "xbmc.data=" + external + "/files";
        box.answer("echo " + box.word(line) + " > " + box.word(relocation), "");
        box.answer("cat " + box.word(relocation), line + "\n");
        box.answer("rm -r " + box.word(internal), "");
        box.pathExists(internal, false);
        box.open();
        queueMoveChoice(box.bed.prompt(), volume, "dataButton1");
        box.bed.prompt().queueButton(Prompt::Yes);

        box.bed.window().mvdataButton_clicked();

        QCOMPARE(box.commands(),
                 (QStringList{
                     "shell /data/local/tmp/morvane/busybox find /storage -type d -maxdepth 1",
                     "shell test -e " + box.word(internal + "/files/.kodi") + " && echo morvane-path-present",
                     "shell test -e " + box.word(external + "/files/.kodi") + " && echo morvane-path-present",
                     "shell mkdir -p " + box.word(external + "/files"),
                     "shell cp -r " + box.word(internal + "/files/.kodi") + " " + box.word(external + "/files"),
                     "shell " + KodiStandIn::tallyCommand(internal + "/files/.kodi"),
                     "shell " + KodiStandIn::tallyCommand(external + "/files/.kodi"),
                     "shell test -e " + box.word(relocation) + " && echo morvane-path-present",
                     "shell echo " + box.word(line) + " > " + box.word(relocation),
                     "shell cat " + box.word(relocation),
                     "shell rm -r " + box.word(internal),
                     "shell test -e " + box.word(internal) + " && echo morvane-path-present",
                 }));
        QCOMPARE(lastBoxes(box.bed.prompt()),
                 (QStringList{"question: Erase " + internal + "?", "information: Data move complete"}));
        QVERIFY(box.bed.logLines().contains("Data copy checked: 3 files, 1239 bytes at both places"));
        QCOMPARE(box.bed.window().statusLabel->text(), "Data move of Box done: " + external);
    }

    void moveBackToInternalStorage()
    {
        KodiStandIn box;
        scriptVolumes(box);
        box.kodiRuns(false);
        box.pathExists(external + "/files/.kodi");
        box.pathExists(internal + "/files/.kodi", false);
        box.answer("mkdir -p " + box.word(internal + "/files"), "");
        box.answer("cp -r " + box.word(external + "/files/.kodi") + " " + box.word(internal + "/files"), "");
        box.answer(KodiStandIn::tallyCommand(external + "/files/.kodi"), sourceSizes);
        box.answer(KodiStandIn::tallyCommand(internal + "/files/.kodi"), sourceSizes);
        // The relocation file is there, then gone.
        box.pathExists(relocation).times(1);
        box.answer("rm " + box.word(relocation), "");
        box.pathExists(relocation, false);
        box.open();
        queueMoveChoice(box.bed.prompt(), volume, "dataButton2");
        box.bed.prompt().queueButton(Prompt::No);

        box.bed.window().mvdataButton_clicked();

        QCOMPARE(box.commands().mid(1),
                 (QStringList{
                     "shell test -e " + box.word(external + "/files/.kodi") + " && echo morvane-path-present",
                     "shell test -e " + box.word(internal + "/files/.kodi") + " && echo morvane-path-present",
                     "shell mkdir -p " + box.word(internal + "/files"),
                     "shell cp -r " + box.word(external + "/files/.kodi") + " " + box.word(internal + "/files"),
                     "shell " + KodiStandIn::tallyCommand(external + "/files/.kodi"),
                     "shell " + KodiStandIn::tallyCommand(internal + "/files/.kodi"),
                     "shell test -e " + box.word(relocation) + " && echo morvane-path-present",
                     "shell rm " + box.word(relocation),
                     "shell test -e " + box.word(relocation) + " && echo morvane-path-present",
                 }));
        // Kodi's default place needs no relocation file; No keeps both copies.
        QCOMPARE(lastBoxes(box.bed.prompt()),
                 (QStringList{"question: Erase " + external + "?", "information: Data copy complete"}));
        QCOMPARE(box.bed.window().statusLabel->text(), "Data copy of Box done: " + internal);
    }

    // The erase is offered only for a copy proven whole and a relocation
    // file that now points at it. Every command exits 0, as on shell v1.
    void eraseOnlyAfterProvenCopy_data()
    {
        QTest::addColumn<QString>("copyOutput");
        QTest::addColumn<QString>("targetSizes");
        QTest::addColumn<QString>("relocationRead");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("logged");
        const QString line = "xbmc.data=" + external + "/files\n";
        QTest::newRow("proven copy") << "" << sourceSizes << line << "question: Erase " + internal + "?"
                                     << "Data copy checked: 3 files, 1239 bytes at both places";
        QTest::newRow("short copy")
            << "cp: write error: No space left on device\n" << "1200\n34\nmorvane-tally-end\n" << line
            << "critical: File copy failed. See log."
            << "Data copy incomplete: " + internal + "/files/.kodi holds 3 files, 1239 bytes, " + external
                   + "/files/.kodi holds 2 files, 1234 bytes";
        QTest::newRow("same count, fewer bytes")
            << "" << "1200\n34\n1\nmorvane-tally-end\n" << line << "critical: File copy failed. See log."
            << "Data copy incomplete: " + internal + "/files/.kodi holds 3 files, 1239 bytes, " + external
                   + "/files/.kodi holds 3 files, 1235 bytes";
        QTest::newRow("shell v1: target unreadable, exit code 0")
            << "cp: can't create directory: Read-only file system\n"
            << "find: " + external + "/files/.kodi: No such file or directory\n" << line
            << "critical: File copy failed. See log."
            << "Data copy incomplete: " + internal + "/files/.kodi holds 3 files, 1239 bytes, " + external
                   + "/files/.kodi holds not readable";
        QTest::newRow("failed relocation write")
            << "" << sourceSizes << "/system/bin/sh: can't create /sdcard/xbmc_env.properties: Read-only file system\n"
            << "critical: The data was copied to " + external + ", but " + relocation
                   + " could not be written. Nothing was erased. See log."
            << "ERROR: ";
    }
    void eraseOnlyAfterProvenCopy()
    {
        QFETCH(QString, copyOutput);
        QFETCH(QString, targetSizes);
        QFETCH(QString, relocationRead);
        QFETCH(QString, box);
        QFETCH(QString, logged);
        KodiStandIn device;
        scriptVolumes(device);
        device.kodiRuns(false);
        device.pathExists(internal + "/files/.kodi");
        device.pathExists(external + "/files/.kodi").times(1); // until the overwrite removes it
        device.pathExists(external + "/files/.kodi", false);
        device.answer("rm -r " + device.word(external), "");
        device.answer("mkdir -p " + device.word(external + "/files"), "");
        device.answer("cp -r " + device.word(internal + "/files/.kodi") + " " + device.word(external + "/files"),
                      copyOutput);
        device.answer(KodiStandIn::tallyCommand(internal + "/files/.kodi"), sourceSizes);
        device.answer(KodiStandIn::tallyCommand(external + "/files/.kodi"), targetSizes);
        device.pathExists(relocation, false);
        device.answerPrefix("echo ", "");
        device.answer("cat " + device.word(relocation), relocationRead);
        device.open();
        queueMoveChoice(device.bed.prompt(), volume, "dataButton1");
        device.bed.prompt().queueButton(Prompt::Yes); // overwrite the old copy at the target
        // No answer for the erase question: it is left unanswered (No).

        device.bed.window().mvdataButton_clicked();

        const QStringList boxes = lastBoxes(device.bed.prompt());
        QCOMPARE(boxes.first(), QString("question: Kodi data already exists. Overwrite?"));
        QCOMPARE(boxes.at(1), box);
        QVERIFY2(device.bed.logLines().contains(logged), qPrintable(device.bed.logLines().join("\n")));
        // The source is never removed by these runs.
        QVERIFY(!device.commands().contains("shell rm -r " + device.word(internal)));
        QVERIFY(device.commands().contains("shell rm -r " + device.word(external)));
        QCOMPARE(device.bed.window().statusLabel->text(), box.startsWith("question: ")
                                                              ? "Data copy of Box done: " + external
                                                              : QString("Data move of Box failed. See log."));
    }

    // An old copy at the target that survives its removal would take the
    // new copy inside it, and a tally of the whole would still match.
    void oldTargetThatStaysStopsTheMove()
    {
        KodiStandIn device;
        scriptVolumes(device);
        device.kodiRuns(false);
        device.pathExists(internal + "/files/.kodi");
        device.pathExists(external + "/files/.kodi");
        device.answer("rm -r " + device.word(external),
                      "rm: can't remove '" + external + "/files/.kodi/userdata': Permission denied\n");
        device.open();
        queueMoveChoice(device.bed.prompt(), volume, "dataButton1");
        device.bed.prompt().queueButton(Prompt::Yes);

        device.bed.window().mvdataButton_clicked();

        QCOMPARE(lastBoxes(device.bed.prompt()),
                 (QStringList{"question: Kodi data already exists. Overwrite?",
                              "critical: The old Kodi data at " + external
                                  + " could not be removed. Nothing was copied. See log."}));
        const QString run = device.commands().join("\n");
        QVERIFY(!run.contains("cp -r"));
        QVERIFY(!run.contains("xbmc_env.properties"));
        QVERIFY(device.bed.logLines().contains("Data move: the old data at " + external
                                               + "/files/.kodi could not be removed"));
        QCOMPARE(device.bed.window().statusLabel->text(), QString("Data move of Box failed. See log."));
    }

    void kodiRunning_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("copied");
        QTest::newRow("user lets it run") << int(Prompt::No) << false;
        QTest::newRow("user stops it") << int(Prompt::Yes) << true;
    }
    void kodiRunning()
    {
        QFETCH(int, answer);
        QFETCH(bool, copied);
        KodiStandIn box;
        box.scriptDevice();
        box.kodiRuns(true, 1);
        box.kodiRuns(false);
        box.answer("am force-stop 'org.xbmc.kodi'", "");
        // The volume listing comes after Kodi is stopped; none here.
        box.answer("/data/local/tmp/morvane/busybox find /storage -type d -maxdepth 1", "/storage\n/storage/emulated\n");
        box.open();
        box.bed.prompt().queueButton(answer);

        box.bed.window().mvdataButton_clicked();

        const RecordingPrompt::Shown question = box.bed.prompt().shown.first();
        QCOMPARE(question.title, QString("Stop Kodi"));
        QCOMPARE(question.text, QString("Cannot move data while Kodi is running.\n Stop org.xbmc.kodi on device?"));
        QCOMPARE(box.commands().contains("shell am force-stop 'org.xbmc.kodi'"), copied);
        QCOMPARE(box.bed.logLines().contains("org.xbmc.kodi running. Move data failed"), !copied);
        if (copied)
            QCOMPARE(box.bed.prompt().shown.last().text, QString("No external devices found"));
        else
            QCOMPARE(box.bed.prompt().shown.size(), 1);
    }

    void createKodiData_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("relocationRead");
        QTest::addColumn<QString>("box");
        const QString line = QStringLiteral("xbmc.data=/sdcard/kodi_data/org.xbmc.kodi/files\n");
        QTest::newRow("Android 11: grant first") << "11" << true << line << "information: Kodi data area created";
        QTest::newRow("Android 9: no grant") << "9" << false << line << "information: Kodi data area created";
        QTest::newRow("8.1.0 reads as 8") << "8.1.0" << false << line << "information: Kodi data area created";
        QTest::newRow("relocation file not written")
            << "9" << false << "cat: /sdcard/xbmc_env.properties: No such file or directory\n"
            << "critical: /sdcard/xbmc_env.properties could not be written, so Kodi does not use "
               "/sdcard/kodi_data/org.xbmc.kodi. See log.";
    }
    void createKodiData()
    {
        QFETCH(QString, release);
        QFETCH(bool, granted);
        QFETCH(QString, relocationRead);
        QFETCH(QString, box);
        const QString area = QStringLiteral("/sdcard/kodi_data/org.xbmc.kodi");
        KodiStandIn device;
        device.scriptDevice();
        device.kodiRuns(false);
        device.answer("getprop ro.build.version.release", release + "\n");
        device.answer("pm list packages && echo morvane-done", "package:org.xbmc.kodi\nmorvane-done\n");
        device.answer("appops set --uid 'org.xbmc.kodi' MANAGE_EXTERNAL_STORAGE allow", "");
        device.pathExists(area, false);
        device.answer("rm -r " + device.word(area), "rm: can't remove '" + area + "': No such file or directory\n");
        device.answer("mkdir -p " + device.word(area + "/files/.kodi"), "");
        device.pathExists(area + "/files/.kodi");
        device.pathExists(relocation, false);
        device.answer("echo " + device.word("xbmc.data=" + area + "/files") + " > " + device.word(relocation), "");
        device.answer("cat " + device.word(relocation), relocationRead);
        device.open();

        device.bed.window().on_actionCreate_kodi_data_triggered();

        const QStringList expected = QStringList{"shell test -e " + device.word(area) + " && echo morvane-path-present"}
                                     + (granted ? QStringList{"shell pm list packages && echo morvane-done",
                                                              "shell appops set --uid 'org.xbmc.kodi' "
                                                              "MANAGE_EXTERNAL_STORAGE allow"}
                                                : QStringList{})
                                     + QStringList{
                                         "shell rm -r " + device.word(area),
                                         "shell test -e " + device.word(area) + " && echo morvane-path-present",
                                         "shell mkdir -p " + device.word(area + "/files/.kodi"),
                                         "shell test -e " + device.word(area + "/files/.kodi") + " && echo morvane-path-present",
                                         "shell test -e " + device.word(relocation) + " && echo morvane-path-present",
                                         "shell echo " + device.word("xbmc.data=" + area + "/files") + " > "
                                             + device.word(relocation),
                                         "shell cat " + device.word(relocation),
                                     };
        QCOMPARE(device.commands(), expected);
        // No question: the area did not exist.
        QCOMPARE(lastBoxes(device.bed.prompt()), QStringList{box});
        QCOMPARE(device.bed.window().statusLabel->text(),
                 QString(box.startsWith("information: ") ? "kodi_data creation of Box done"
                                                         : "kodi_data creation of Box failed. See log."));
    }

    void createKodiDataAsksBeforeOverwriting()
    {
        KodiStandIn device;
        device.scriptDevice();
        device.kodiRuns(false);
        device.pathExists("/sdcard/kodi_data/org.xbmc.kodi");
        device.open();
        device.bed.prompt().queueButton(Prompt::No);

        device.bed.window().on_actionCreate_kodi_data_triggered();

        const RecordingPrompt::Shown question = device.bed.prompt().shown.first();
        QCOMPARE(question.title, QString("Create Kodi Data"));
        QCOMPARE(question.text, QString("This will overwrite /sdcard/kodi_data/\nProceed?"));
        QCOMPARE(device.bed.prompt().shown.size(), 1);
        QCOMPARE(device.commands().size(), 1);
    }

    // A record whose package is no package name would make "rm -r" take the
    // whole area: nothing is removed.
    void noRemovalOutsideAPackageFolder()
    {
        KodiStandIn device;
        device.scriptDevice();
        device.kodiRuns(false);
        device.pathExists("/sdcard/kodi_data/", false);
        device.open();
        QSqlQuery(QSqlDatabase::database()).exec("UPDATE device SET xbmcpackage = '' WHERE description = 'Box'");

        device.bed.window().on_actionCreate_kodi_data_triggered();

        QVERIFY(!device.commands().join("\n").contains("rm -r"));
        QCOMPARE(device.bed.prompt().shown.last().text,
                 QString("/sdcard/kodi_data/ is not a folder of . Nothing was removed."));
    }
};

QTEST_MAIN(KodiMoveTest)
#include "tst_kodimove.moc"
