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
// like a shell v1 device: every command exits 0, whatever it did. Rules are
// tried in order, so a test scripts its own answers before the common ones.
class KodiMoveTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    // Kodi's package folder on internal storage, and the place Kodi uses when there is no
    // relocation file.
    const QString internal = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");
    // The name has a blank and a single quote, so every path built on it tests the quoting of
    // word().
    const QString volume = QStringLiteral("/storage/My 'Disk");
    const QString external = QStringLiteral("/storage/My 'Disk/Android/data/org.xbmc.kodi");
    // The relocation file on the device, named in the boxes that report it could not be written.
    const QString relocation = QStringLiteral("/sdcard/xbmc_env.properties");
    // The answer to a tally of a healthy tree: one size per file, then an end marker. Three sizes
    // mean 3 files, and 1200 + 34 + 5 = 1239 bytes, which gives the "3 files, 1239 bytes" log
    // line.
    const QString sourceSizes = QStringLiteral("1200\n34\n5\nmorvane-tally-end\n");
    // The text shown when a command gets no answer. A scripted answer of "" gives this text.
    const QString noAnswer = QStringLiteral("The device cannot be reached: no answer from the device");

    // The staging folder the copy goes into. It is renamed to .kodi only after the tally matches,
    // so a cut-off copy never looks like real Kodi data.
    static QString unfinished(const QString& packageFolder) { return packageFolder + "/files/.kodi-morvane-copy"; }
    // Prints morvane-yes or morvane-no, because on shell v1 the exit code is always 0. An answer
    // with neither marker counts as no answer.
    static QString checkCommand(const QString& path)
    {
        return "test -e " + KodiStandIn::word(path) + " && echo morvane-yes || echo morvane-no";
    }
    // Ends in morvane-done, or in morvane-failed with rm's exit code, so a failed removal can be
    // told from silence and from success.
    static QString removalCommand(const QString& folder)
    {
        return "rm -r " + KodiStandIn::word(folder) + " && echo morvane-done || echo morvane-failed:$?";
    }

    // Chooses the volume and the operation in the move dialog, then OK.
    static void queueMoveChoice(RecordingPrompt& prompt, const QString& entry, const QString& operationButton)
    {
        prompt.queueDialog([entry, operationButton](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("listDirectories1");
            const QList<QListWidgetItem*> items = list->findItems(entry, Qt::MatchExactly);
            // A volume entry that is missing rejects the dialog instead of dereferencing an empty
            // list. The test then fails on its expected boxes.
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
        // Only real volumes are offered: /storage, /storage/emulated and /storage/self are in the
        // answer, but the dialog's list is searched only for the volume.
        box.answer("/data/local/tmp/morvane/busybox find /storage -type d -maxdepth 1",
                   "/storage\r\n/storage/emulated\r\n/storage/self\r\n" + volume + "\r\n");
    }

    // Everything of a move from one package folder to another that goes
    // well, with Kodi stopped and no old copy at the target. Kodi uses the
    // source: without a relocation file when it is the internal place.
    void scriptMove(KodiStandIn& box, const QString& from, const QString& to)
    {
        // The volume list and the "Kodi stopped" answer are scripted first. When from is internal
        // there is no relocation file, so the move starts from Kodi's default place.
        scriptVolumes(box);
        box.kodiRuns(false);
        if (from == internal)
            box.noRelocationFile();
        else
            box.relocationFile("xbmc.data=" + from + "/files");
        box.pathExists(from + "/files/.kodi");
        // No old Kodi data and no package folder at the target, so no "Overwrite?" question is
        // asked unless a test scripts its own answer first.
        box.pathExists(to + "/files/.kodi", false);
        box.pathExists(to, false);
        box.answer("mkdir -p " + box.word(to + "/files") + " && echo morvane-done || echo morvane-failed:$?", "morvane-done\n");
        box.answer("cp -r " + box.word(from + "/files/.kodi") + " " + box.word(unfinished(to)) + " && echo morvane-done || echo morvane-failed:$?",
                   "morvane-done\n");
        // Both tallies return the same answer, so the copy proves whole: the staging folder is
        // renamed into place and the erase is offered.
        box.answer(KodiStandIn::tallyCommand(from + "/files/.kodi"), sourceSizes);
        box.answer(KodiStandIn::tallyCommand(unfinished(to)), sourceSizes);
        box.answer("mv " + box.word(unfinished(to)) + " " + box.word(to + "/files/.kodi") + " && echo morvane-done || echo morvane-failed:$?",
                   "morvane-done\n");
        box.answer(KodiStandIn::relocationWriteCommand(to), "morvane-done\n");
        box.answer(KodiStandIn::relocationRemoveCommand(), "morvane-done\n");
        box.answer(removalCommand(from), "morvane-done\n");
        // Unfinished copies of earlier moves, and what a failed copy wrote.
        box.answerPrefix("rm -rf ", "morvane-done\n");
    }

    // Gives the message boxes in the order shown, as "kind: text". The move dialog itself is left
    // out.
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
        // times(1) lets the first read of the relocation file find none. Later reads fall through
        // to the next rule, which returns the file the move has just written.
        box.noRelocationFile().times(1);
        box.relocationFile("xbmc.data=" + external + "/files"); // written by the move, read before the erase
        // Scripted before scriptMove, so the check after the erase finds the internal folder gone.
        box.pathExists(internal, false);
        scriptMove(box, internal, external);
        box.open();
        queueMoveChoice(box.bed.prompt(), volume, "dataButton1");
        box.bed.prompt().queueButton(Prompt::Yes);

        box.bed.window().mvdataButton_clicked();

        QCOMPARE(lastBoxes(box.bed.prompt()),
                 (QStringList{"question: Erase " + internal + "?", "information: Data move complete"}));
        const QString read = "shell " + KodiStandIn::relocationReadCommand();
        // The full order the move must keep. Stale staging folders are removed first, then both
        // places are checked, the copy is made and tallied, renamed, and the relocation file is
        // written and read back. Only then is the source erased and checked.
        QCOMPARE(box.commands(),
                 (QStringList{
                     "shell /data/local/tmp/morvane/busybox find /storage -type d -maxdepth 1",
                     read,
                     // What an earlier move that was cut off left behind goes first.
                     "shell rm -rf " + box.word(unfinished(internal)) + " " + box.word(unfinished(external))
                         + " && echo morvane-done || echo morvane-failed:$?",
                     "shell " + checkCommand(internal + "/files/.kodi"),
                     "shell " + checkCommand(external + "/files/.kodi"),
                     "shell " + checkCommand(external),
                     "shell mkdir -p " + box.word(external + "/files") + " && echo morvane-done || echo morvane-failed:$?",
                     "shell cp -r " + box.word(internal + "/files/.kodi") + " " + box.word(unfinished(external))
                         + " && echo morvane-done || echo morvane-failed:$?",
                     "shell " + KodiStandIn::tallyCommand(internal + "/files/.kodi"),
                     "shell " + KodiStandIn::tallyCommand(unfinished(external)),
                     "shell mv " + box.word(unfinished(external)) + " " + box.word(external + "/files/.kodi")
                         + " && echo morvane-done || echo morvane-failed:$?",
                     "shell " + KodiStandIn::relocationWriteCommand(external),
                     read,
                     "shell " + removalCommand(internal),
                     "shell " + checkCommand(internal),
                 }));
        QVERIFY(box.bed.logLines().contains("Data copy checked: 3 files, 1239 bytes at both places"));
        QCOMPARE(box.bed.window().statusLabel->text(), "Data move of Box done: " + external);
    }

    void moveBackToInternalStorage()
    {
        KodiStandIn box;
        // From the volume back to internal: scriptMove scripts a relocation file that points at
        // the volume, and its target checks for internal say nothing is there.
        scriptMove(box, external, internal);
        box.open();
        queueMoveChoice(box.bed.prompt(), volume, "dataButton2");
        box.bed.prompt().queueButton(Prompt::No);

        box.bed.window().mvdataButton_clicked();

        // Kodi's default place needs no relocation file; No keeps both copies.
        QCOMPARE(lastBoxes(box.bed.prompt()),
                 (QStringList{"question: Erase " + external + "?", "information: Data copy complete"}));
        const QStringList run = box.commands();
        // Moving to Kodi's default place removes the relocation file instead of writing one. The
        // test also asserts that no command starting with echo was sent.
        QVERIFY(run.contains("shell " + KodiStandIn::relocationRemoveCommand()));
        QVERIFY(!run.join("\n").contains("shell echo "));
        QVERIFY(!run.join("\n").contains("rm -r " + box.word(external)));
        QCOMPARE(box.bed.window().statusLabel->text(), "Data copy of Box done: " + internal);
    }

    // The erase is offered only for a copy proven whole, renamed into place,
    // and a relocation file that now points at it. A copy that fails
    // removes what it wrote. Every command exits 0, as on shell v1.
    void eraseOnlyAfterProvenCopy_data()
    {
        QTest::addColumn<QString>("copyOutput");
        QTest::addColumn<QString>("targetSizes");
        QTest::addColumn<QString>("writeOutput");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("cleaned"); // what the copy wrote is removed
        // Only a copy whose tally matches and whose relocation file was written may lead to the
        // erase question. The source is never removed here, because the question goes unanswered.
        QTest::newRow("proven copy") << "morvane-done\n" << sourceSizes << "morvane-done\n"
                                     << "question: Erase " + internal + "?"
                                     << "Data copy checked: 3 files, 1239 bytes at both places" << false;
        QTest::newRow("full volume")
            << "cp: write error: No space left on device\n" << "" << ""
            << "critical: File copy failed: the volume that holds " + external + " is full. Nothing was erased. See log."
            << "Data move: the copy to " + external + " failed: No space left on device" << true;
        QTest::newRow("read-only volume")
            << "cp: can't create directory '" + unfinished(external) + "': Read-only file system\n" << "" << ""
            << "critical: File copy failed: Read-only file system. Nothing was erased. See log."
            << "Data move: the copy to " + external + " failed: Read-only file system" << true;
        // An empty copy answer means the device did not answer: the failure is reported as no
        // answer, not as an error from cp.
        QTest::newRow("device gone mid-copy")
            << "" << "" << ""
            << "critical: File copy failed. " + noAnswer + ". Nothing was erased. See log."
            << "Data move: the copy to " + external + " failed: " + noAnswer << true;
        // The file count is the same (3), but the sizes add up to 1200 + 34 + 1 = 1235 against
        // 1239. So the tally compares bytes as well as the number of files.
        QTest::newRow("same count, fewer bytes")
            << "morvane-done\n" << "1200\n34\n1\nmorvane-tally-end\n" << "" << "critical: File copy failed. See log."
            << "Data copy incomplete: " + internal + "/files/.kodi holds 3 files, 1239 bytes, " + unfinished(external)
                   + " holds 3 files, 1235 bytes"
            << true;
        // The copy is already renamed into place here, so it is kept (cleaned is false). Only the
        // erase is withheld, and an ERROR line is logged.
        QTest::newRow("failed relocation write")
            << "morvane-done\n" << sourceSizes << "/system/bin/sh: write error: No space left on device\n"
            << "critical: The data was copied to " + external + ", but " + relocation
                   + " could not be written: No space left on device. Nothing was erased. See log."
            << "ERROR: " << false;
    }
    void eraseOnlyAfterProvenCopy()
    {
        QFETCH(QString, copyOutput);
        QFETCH(QString, targetSizes);
        QFETCH(QString, writeOutput);
        QFETCH(QString, box);
        QFETCH(QString, logged);
        QFETCH(bool, cleaned);
        KodiStandIn device;
        // These two rules and the times(1) below are scripted before scriptMove, so they win over
        // its defaults.
        device.noRelocationFile().times(1);
        device.relocationFile("xbmc.data=" + external + "/files");
        // The first check finds old data at the target, which raises "Overwrite?". After that the
        // rule is used up and scriptMove's "absent" answer applies.
        device.pathExists(external + "/files/.kodi").times(1); // until the overwrite removes it
        device.answer(removalCommand(external), "morvane-done\n");
        device.answer("cp -r " + device.word(internal + "/files/.kodi") + " " + device.word(unfinished(external))
                          + " && echo morvane-done || echo morvane-failed:$?",
                      copyOutput);
        device.answer(KodiStandIn::tallyCommand(unfinished(external)), targetSizes);
        device.answer(KodiStandIn::relocationWriteCommand(external), writeOutput);
        scriptMove(device, internal, external);
        device.open();
        queueMoveChoice(device.bed.prompt(), volume, "dataButton1");
        device.bed.prompt().queueButton(Prompt::Yes); // overwrite the old copy at the target
        // No answer for the erase question: it is left unanswered (No).

        device.bed.window().mvdataButton_clicked();

        const QStringList boxes = lastBoxes(device.bed.prompt());
        QCOMPARE(boxes.first(), QString("question: Kodi data already exists. Overwrite?"));
        QCOMPARE(boxes.at(1), box);
        QVERIFY2(device.bed.logLines().contains(logged), qPrintable(device.bed.logLines().join("\n")));
        const QStringList run = device.commands();
        // The source is never removed by these runs, and no copy is left
        // half done: the package folder the copy made goes again.
        QVERIFY(!run.join("\n").contains("rm -r " + device.word(internal)));
        QVERIFY(run.contains("shell " + removalCommand(external)));
        // When the copy fails, the package folder the copy created at the target is removed with
        // rm -rf. When it succeeds, that folder is renamed into place instead, so the two asserts
        // are opposites.
        QCOMPARE(run.contains("shell rm -rf " + device.word(external) + " && echo morvane-done || echo morvane-failed:$?"), cleaned);
        QCOMPARE(run.join("\n").contains("shell mv "), !cleaned);
        // With an erase question that goes unanswered, the data stays at both places and the
        // status reports a copy. Every critical box ends in a failed move.
        QCOMPARE(device.bed.window().statusLabel->text(), box.startsWith("question: ")
                                                              ? "Data copy of Box done: " + external
                                                              : QString("Data move of Box failed. See log."));
    }

    // An old copy at the target that survives its removal would take the
    // new copy inside it, and a tally of the whole would still match.
    void oldTargetThatStaysStopsTheMove()
    {
        KodiStandIn device;
        device.pathExists(external + "/files/.kodi");
        // rm's output has no done marker, so the removal counts as failed. The move stops before
        // cp, because a leftover .kodi would swallow the new copy.
        device.answer(removalCommand(external),
                      "rm: can't remove '" + external + "/files/.kodi/userdata': Permission denied\n");
        scriptMove(device, internal, external);
        device.open();
        queueMoveChoice(device.bed.prompt(), volume, "dataButton1");
        device.bed.prompt().queueButton(Prompt::Yes);

        device.bed.window().mvdataButton_clicked();

        QCOMPARE(lastBoxes(device.bed.prompt()),
                 (QStringList{"question: Kodi data already exists. Overwrite?",
                              "critical: The old Kodi data at " + external
                                  + " could not be removed: Permission denied. Nothing was copied. See log."}));
        const QString run = device.commands().join("\n");
        // Neither the copy nor any echo command ran.
        QVERIFY(!run.contains("cp -r"));
        QVERIFY(!run.contains("shell echo"));
        QVERIFY(device.bed.logLines().contains("Data move: the old data at " + external
                                               + "/files/.kodi could not be removed"));
        QCOMPARE(device.bed.window().statusLabel->text(), QString("Data move of Box failed. See log."));
    }

    // A check the device did not answer stops the move where it stands:
    // silence is no "absent", "stopped", "not relocated" or "erased".
    void silenceStopsTheMove_data()
    {
        QTest::addColumn<QString>("silent"); // the command that gets no answer
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("notRun"); // a command the move must not reach
        const QString erase = "question: Erase " + internal + "?";
        const QString failed = "critical: " + noAnswer;
        // If the check for a running Kodi is silent, the move stops before the volume listing.
        QTest::newRow("whether Kodi runs") << "ps -A; ps; echo morvane-done" << QStringList{failed}
                                           << "/data/local/tmp/morvane/busybox find /storage";
        QTest::newRow("which data Kodi uses") << KodiStandIn::relocationReadCommand() << QStringList{failed} << "cp -r";
        QTest::newRow("whether the source is there") << checkCommand(internal + "/files/.kodi") << QStringList{failed}
                                                     << "cp -r";
        // The "Overwrite?" question is never skipped: the move stops before it.
        QTest::newRow("whether the target holds Kodi data")
            << checkCommand(external + "/files/.kodi") << QStringList{failed} << "cp -r";
        // Silence after the erase command means the relocation file already points at the copy, so
        // the box says which copy Kodi uses and that the source is incomplete. The check of the
        // source never runs.
        QTest::newRow("the erase") << removalCommand(internal)
                                   << QStringList{erase, "critical: Erasing " + internal + " did not finish. " + noAnswer
                                                             + ".\nKodi uses the copy at " + external
                                                             + "; what is left at " + internal
                                                             + " is incomplete. See log."}
                                   << checkCommand(internal);
        QTest::newRow("whether the erase took all")
            << checkCommand(internal)
            << QStringList{erase, "critical: Erasing " + internal + " did not finish. " + noAnswer
                                      + ".\nKodi uses the copy at " + external + "; what is left at " + internal
                                      + " is incomplete. See log."}
            << "Data move complete";
    }
    void silenceStopsTheMove()
    {
        QFETCH(QString, silent);
        QFETCH(QStringList, boxes);
        QFETCH(QString, notRun);
        KodiStandIn box;
        box.answer(silent, "");
        box.noRelocationFile().times(1);
        box.relocationFile("xbmc.data=" + external + "/files");
        scriptMove(box, internal, external);
        box.open();
        queueMoveChoice(box.bed.prompt(), volume, "dataButton1");
        box.bed.prompt().queueButton(Prompt::Yes);

        box.bed.window().mvdataButton_clicked();

        QCOMPARE(lastBoxes(box.bed.prompt()), boxes);
        QVERIFY(!box.commands().join("\n").contains(notRun));
        QVERIFY2(box.bed.logLines().filter(noAnswer).size() > 0, qPrintable(box.bed.logLines().join("\n")));
        QCOMPARE(box.bed.window().statusLabel->text(), QString("Data move of Box failed. See log."));
    }

    // The move never puts another copy over the data Kodi uses, and names
    // that data before it works from a copy Kodi does not use.
    void theDataKodiUses_data()
    {
        // Where the relocation file points. An empty value scripts no file here, so scriptMove's
        // "no relocation file" answer applies.
        QTest::addColumn<QString>("kodiUses"); // the relocation file's folder, empty for none
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("firstBox");
        QTest::addColumn<bool>("copied");
        const QString other = QStringLiteral("/storage/Other/Android/data/org.xbmc.kodi");
        // Kodi already uses the target on the volume: the move refuses at once with a single box,
        // and neither cp nor rm -r runs.
        QTest::newRow("to the data Kodi uses on the volume")
            << external << "dataButton1" << int(Prompt::Yes)
            << "critical: Kodi uses the data at " + external + ".\nMoving " + internal
                   + " there would overwrite it, so nothing was changed."
            << false;
        // dataButton2 moves the volume's copy back to internal storage, the place Kodi uses when
        // no relocation file exists. The volume's .kodi is scripted as present, so the move gets
        // as far as the refusal.
        QTest::newRow("back to the data Kodi uses internally")
            << QString() << "dataButton2" << int(Prompt::Yes)
            << "critical: Kodi uses the data at " + internal + ".\nMoving " + external
                   + " there would overwrite it, so nothing was changed."
            << false;
        const QString question = "question: Kodi uses the data at " + other + ", not the data at " + internal
                                 + ".\nCopy " + internal + " to " + external + " and point Kodi there?";
        // The source is not the data Kodi uses, so the user is asked first. No stops before the
        // copy; Yes goes on and copies.
        QTest::newRow("from a copy Kodi does not use, No") << other << "dataButton1" << int(Prompt::No) << question
                                                          << false;
        QTest::newRow("from a copy Kodi does not use, Yes") << other << "dataButton1" << int(Prompt::Yes) << question
                                                           << true;
    }
    void theDataKodiUses()
    {
        QFETCH(QString, kodiUses);
        QFETCH(QString, operation);
        QFETCH(int, answer);
        QFETCH(QString, firstBox);
        QFETCH(bool, copied);
        KodiStandIn box;
        if (!kodiUses.isEmpty())
            box.relocationFile("xbmc.data=" + kodiUses + "/files");
        if (operation == "dataButton2")
            box.pathExists(external + "/files/.kodi");
        scriptMove(box, internal, external);
        box.open();
        queueMoveChoice(box.bed.prompt(), volume, operation);
        box.bed.prompt().queueButton(answer);

        box.bed.window().mvdataButton_clicked();

        const QStringList boxes = lastBoxes(box.bed.prompt());
        QCOMPARE(boxes.first(), firstBox);
        const QString run = box.commands().join("\n");
        QCOMPARE(run.contains("cp -r"), copied);
        if (!copied) {
            QCOMPARE(boxes.size(), 1);
            QVERIFY(!run.contains("rm -r "));
        }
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
        // The first check finds Kodi running, which shows the "Stop Kodi" question. Every later
        // check finds it stopped.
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
        // The force-stop command is sent only when the answer is Yes. With No the move ends after
        // the question and logs that it failed.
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
        QTest::addColumn<QString>("grantOutput");
        QTest::addColumn<QString>("writeOutput");
        QTest::addColumn<QStringList>("boxes");
        const QString created = QStringLiteral("information: Kodi data area created");
        // The grant of MANAGE_EXTERNAL_STORAGE is sent only from Android 11 on. The release is
        // read as a whole number from its first part, so "8.1.0" is 8 and gets no grant.
        QTest::newRow("Android 11: grant first") << "11" << true << "morvane-done\n" << "morvane-done\n"
                                                 << QStringList{created};
        QTest::newRow("Android 9: no grant") << "9" << false << "" << "morvane-done\n" << QStringList{created};
        QTest::newRow("8.1.0 reads as 8") << "8.1.0" << false << "" << "morvane-done\n" << QStringList{created};
        // appops prints nothing when it worked, and on a lost device too.
        QTest::newRow("grant refused") << "11" << true
                                       << "Error: Unknown operation string: MANAGE_EXTERNAL_STORAGE\n"
                                       << "morvane-done\n"
                                       << QStringList{"critical: Error setting Kodi permissions", created};
        // The folder was made, but without the relocation file Kodi would not use it, so creation
        // fails with the reason from the shell.
        QTest::newRow("relocation file not written")
            << "9" << false << "" << "/system/bin/sh: write error: No space left on device\n"
            << QStringList{"critical: /sdcard/xbmc_env.properties could not be written, so Kodi does not use "
                           "/sdcard/kodi_data/org.xbmc.kodi: No space left on device. See log."};
    }
    void createKodiData()
    {
        QFETCH(QString, release);
        QFETCH(bool, granted);
        QFETCH(QString, grantOutput);
        QFETCH(QString, writeOutput);
        QFETCH(QStringList, boxes);
        const QString area = QStringLiteral("/sdcard/kodi_data/org.xbmc.kodi");
        const QString grant = "appops set --uid 'org.xbmc.kodi' MANAGE_EXTERNAL_STORAGE allow && echo morvane-done || echo morvane-failed:$?";
        KodiStandIn device;
        device.scriptDevice();
        device.kodiRuns(false);
        device.answer("getprop ro.build.version.release && echo morvane-done || echo morvane-failed:$?", release + "\nmorvane-done\n");
        device.answer("pm list packages && echo morvane-done || echo morvane-failed:$?", "package:org.xbmc.kodi\nmorvane-done\n");
        device.answer(grant, grantOutput);
        device.pathExists(area, false);
        device.answer("mkdir -p " + device.word(area + "/files/.kodi") + " && echo morvane-done || echo morvane-failed:$?", "morvane-done\n");
        device.answer(KodiStandIn::relocationWriteCommand(area), writeOutput);
        device.open();

        device.bed.window().on_actionCreate_kodi_data_triggered();

        // The package list is read and the grant sent only on granted rows. They come after the
        // check of the area and before mkdir, and the relocation write is always last.
        const QStringList expected =
            QStringList{"shell " + checkCommand(area)}
            + (granted ? QStringList{"shell pm list packages && echo morvane-done || echo morvane-failed:$?", "shell " + grant} : QStringList{})
            + QStringList{
                "shell mkdir -p " + device.word(area + "/files/.kodi") + " && echo morvane-done || echo morvane-failed:$?",
                "shell " + KodiStandIn::relocationWriteCommand(area),
            };
        // No question and nothing removed: the area did not exist.
        QCOMPARE(device.commands(), expected);
        QCOMPARE(lastBoxes(device.bed.prompt()), boxes);
        // The status reports success only when the last box is the "created" one. A grant refusal
        // still ends with it.
        QCOMPARE(device.bed.window().statusLabel->text(),
                 QString(boxes.last() == "information: Kodi data area created"
                             ? "kodi_data creation of Box done"
                             : "kodi_data creation of Box failed. See log."));
    }

    // The old area goes only after the question, and only when the device
    // said it is there; a removal cut off creates nothing.
    void createKodiDataOverAnOldArea_data()
    {
        // existsAnswer is the reply to the area check: morvane-yes, or "" for no answer.
        QTest::addColumn<QString>("existsAnswer");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("removalOutput");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("removed");
        const QString question = QStringLiteral("question: This will overwrite /sdcard/kodi_data/\nProceed?");
        // The question's default button is No. Declining keeps the old area, and neither rm -r nor
        // mkdir runs.
        QTest::newRow("No keeps it") << "morvane-yes\n" << int(Prompt::No) << "" << QStringList{question} << false;
        QTest::newRow("Yes replaces it") << "morvane-yes\n" << int(Prompt::Yes) << "morvane-done\n"
                                         << QStringList{question, "information: Kodi data area created"} << true;
        // rm -r was sent, but with no answer the removal is not known to have finished, so mkdir
        // is never sent.
        QTest::newRow("removal cut off")
            << "morvane-yes\n" << int(Prompt::Yes) << ""
            << QStringList{question, "critical: The old data at /sdcard/kodi_data/org.xbmc.kodi could not be removed. "
                                     + noAnswer + ". Nothing was created. See log."}
            << true;
        // With no answer to the existence check there is no question and nothing is removed, even
        // though a Yes is queued and the removal would succeed.
        QTest::newRow("no answer: no question, nothing removed")
            << "" << int(Prompt::Yes) << "morvane-done\n" << QStringList{"critical: " + noAnswer} << false;
    }
    void createKodiDataOverAnOldArea()
    {
        QFETCH(QString, existsAnswer);
        QFETCH(int, answer);
        QFETCH(QString, removalOutput);
        QFETCH(QStringList, boxes);
        QFETCH(bool, removed);
        const QString area = QStringLiteral("/sdcard/kodi_data/org.xbmc.kodi");
        KodiStandIn device;
        device.scriptDevice();
        device.kodiRuns(false);
        device.answer("getprop ro.build.version.release && echo morvane-done || echo morvane-failed:$?", "9\nmorvane-done\n");
        device.answer(checkCommand(area), existsAnswer);
        device.answer(removalCommand(area), removalOutput);
        device.answer("mkdir -p " + device.word(area + "/files/.kodi") + " && echo morvane-done || echo morvane-failed:$?", "morvane-done\n");
        device.answer(KodiStandIn::relocationWriteCommand(area), "morvane-done\n");
        device.open();
        device.bed.prompt().queueButton(answer);

        device.bed.window().on_actionCreate_kodi_data_triggered();

        QCOMPARE(lastBoxes(device.bed.prompt()), boxes);
        if (boxes.first().startsWith("question: ")) {
            QCOMPARE(device.bed.prompt().shown.first().title, QString("Create Kodi Data"));
            QCOMPARE(device.bed.prompt().shown.first().defaultButton, int(Prompt::No));
        }
        const QString run = device.commands().join("\n");
        QCOMPARE(run.contains("rm -r"), removed);
        // mkdir runs exactly when the last box says the area was created.
        QCOMPARE(run.contains("mkdir"), boxes.last() == "information: Kodi data area created");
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
        // Empties the package name of the device record named Box in the default database, so the
        // area path would be /sdcard/kodi_data/ itself.
        QSqlQuery(QSqlDatabase::database()).exec("UPDATE device SET xbmcpackage = '' WHERE description = 'Box'");

        device.bed.window().on_actionCreate_kodi_data_triggered();

        QVERIFY(!device.commands().join("\n").contains("rm -r"));
        // The empty package name appears in the box as it is, after "of".
        QCOMPARE(device.bed.prompt().shown.last().text,
                 QString("/sdcard/kodi_data/ is not a folder of . Nothing was removed."));
    }
};

QTEST_MAIN(KodiMoveTest)
#include "tst_kodimove.moc"
