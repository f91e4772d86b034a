/*
 * Tests the file manager's copy, move, delete and new-text actions against a scripted device. Each
 * test builds a FileManagerBed, registers regex-matched replies on its scenario and queues the
 * answers the prompts will get, then opens the panes, selects entries and triggers a menu entry.
 * It then checks the texts shown, the device commands sent after a mark and the log lines. Replies
 * and queued answers must be in place before the trigger, and the mark is taken after the panes
 * open, so their listing commands are not counted.
 */
#include "testenv.h"
#include "filemanagerbed.h"

// The file operations against the adb stand-in: copy, move, delete and new
// text.
class FileOperationsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after each test function and each data row, so this check runs once
    // that row's bed has been destroyed.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void copyAndMoveWhereOneFails_data()
    {
        // The op column is the menu entry triggered, and it is also spliced into every expected
        // prompt and log text.
        QTest::addColumn<QString>("op");
        QTest::newRow("copy") << "Copy";
        QTest::newRow("move") << "Move";
    }

    // Each entry is judged by the marker its commands print: the first one
    // is done, the second is refused by the device, whose reason the box
    // shows on its second line.
    void copyAndMoveWhereOneFails()
    {
        QFETCH(QString, op);
        const bool move = op == "Move";
        FileManagerBed bed;
        const QString refusal = QStringLiteral("cp: can't create '/sdcard/Music/c.txt': Read-only file system\n");
        bed.folder("/sdcard/", {"Music"}, {"a b.txt", "c.txt"});
        // A regex, not a literal name: the temporary target is a hidden name in the target folder
        // ending in word characters chosen at run time.
        const QString hidden = QStringLiteral("'/sdcard/Music/\\.morvane-copy-\\w+'");
        // Both on one volume: a move is a rename.
        bed.scenario().addRegex(on("shell " + esc(Busybox) + " stat -c %d '/sdcard/[^']*' '/sdcard/Music/'" + esc(Done) + "$"),
                                "64768\n64768\nmorvane-done\n");
        // The copy of "a b.txt" prints the done marker, but the copy of c.txt prints only the
        // refusal, so that entry counts as failed.
        bed.scenario().addRegex(on("shell cp -R " + word("/sdcard/a b.txt") + " " + hidden + esc(Done) + "$"),
                                "morvane-done\n");
        bed.scenario().addRegex(on("shell cp -R " + word("/sdcard/c.txt") + " " + hidden + esc(Done) + "$"), refusal);
        // The guarded mv refuses to replace an existing name. A move renames the source itself,
        // while a copy renames its hidden temporary into place. The pattern has no end anchor, so
        // any destination matches.
        bed.scenario().addRegex(on("shell if \\[ -e '/sdcard/Music/a b.txt' \\] \\|\\| \\[ -L '/sdcard/Music/a b.txt' \\]; then echo File exists; elif mv "
                                   + (move ? word("/sdcard/a b.txt") : hidden) + " "),
                                "morvane-done\n");
        bed.scenario().addRegex(on("shell if \\[ -e '/sdcard/Music/c.txt' \\] \\|\\| \\[ -L '/sdcard/Music/c.txt' \\]; then echo File exists; elif mv "),
                                refusal);
        // Removing the hidden temporary prints nothing.
        bed.scenario().addRegex(on("shell rm -rf " + hidden + "$"), "");
        QVERIFY(bed.openPanes());
        // The second pane is the target folder.
        bed.dialog->setPath2("/sdcard/Music/");
        bed.select(1, {"/sdcard/a b.txt", "/sdcard/c.txt"});
        // Answers the confirmation prompt, the first of the three texts checked below.
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.trigger(1, op);

        const QString count = QStringLiteral("1 of 2 entries not ") + (move ? "moved." : "copied.");
        // The failure box shows the refusal's reason, the text after its last ": ".
        QCOMPARE(bed.prompt().texts(), (QStringList{op + " item(s)?", "/sdcard/c.txt " + op + " failed\nRead-only file system",
                                                    op + "(s) failed. See log.\n" + count}));
        const QStringList calls = joined(bed.callsSince(mark));
        // What an unfinished copy left in the target goes first; a name of
        // the target is asked about before anything is written.
        QCOMPARE(calls.at(0), "shell " + Busybox + " find '/sdcard/Music/' " + LeftoversTests + PrintedEnd);
        QCOMPARE(calls.at(1), "shell test -e '/sdcard/Music/a b.txt' && echo morvane-yes || echo morvane-no");
        if (!move) {
            // A copy cut short is only ever under a hidden name, which goes.
            const int failedCopy = indexOfMatch(calls, "^shell cp -R '/sdcard/c\\.txt' ");
            QVERIFY(failedCopy > 0);
            // section(' ', 4, 4) takes the fifth space-separated word: in "shell cp -R
            // '/sdcard/c.txt' X" that is X, the hidden name. This works only because c.txt has no
            // space in its path.
            QCOMPARE(calls.at(failedCopy + 1), "shell rm -rf " + calls.at(failedCopy).section(' ', 4, 4));
        } else {
            // On one volume a move never copies, so no cp is sent at all.
            QCOMPARE(indexOfMatch(calls, "^shell cp "), -1);
        }
        // Both panes are listed again.
        QCOMPARE(indexOfMatch(calls, "find '/sdcard/Music/' -type f"), calls.size() - 1);
        const QStringList log = bed.log();
        const int heading = log.indexOf(op + " files");
        QVERIFY(heading >= 0);
        QCOMPARE(log.at(heading + 1), QStringLiteral("----------"));
        QVERIFY(log.contains("/sdcard/a b.txt " + op + " succeeded"));
        // The device's raw output line is logged as is.
        QVERIFY(log.contains(refusal.trimmed()));
        // The log ends with the failure reason and the same count that the final box shows.
        QCOMPARE(log.mid(log.size() - 2), (QStringList{op + " failed: Read-only file system", count}));
    }

    void selectionWithUpDoesNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("texts");
        // For these entries a selection that includes ".." shows no prompt at all.
        for (const char* entry : {"Copy", "Move", "Delete", "Rename", "Edit text"})
            QTest::newRow(entry) << entry << QStringList{};
        // Pull still asks for confirmation, but the test checks that no device command follows.
        QTest::newRow("Pull") << "Pull" << QStringList{"Pull file(s)?"};
    }

    void selectionWithUpDoesNothing()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, texts);
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a.txt"});
        QVERIFY(bed.openPanes());
        bed.select(1, {"..", "/sdcard/a.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.trigger(1, entry);
        QCOMPARE(bed.prompt().texts(), texts);
        QVERIFY(bed.callsSince(mark).isEmpty());
    }

    void deleteSaysWhatHappened()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/", {"old"}, {"c.txt"});
        // Deleting the folder prints the done marker, but c.txt gets a permission error instead.
        bed.scenario().addRegex(on("shell rm -r " + word("/sdcard/old") + esc(Done) + "$"), "morvane-done\n");
        bed.scenario().addRegex(on("shell rm -r " + word("/sdcard/c.txt") + esc(Done) + "$"),
                                "rm: can't remove '/sdcard/c.txt': Permission denied\n");
        QVERIFY(bed.openPanes());
        bed.select(2, {"/sdcard/old", "/sdcard/c.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.trigger(2, "Delete");
        QCOMPARE(bed.prompt().texts(), (QStringList{"Delete files(s)?", "/sdcard/c.txt:deletion failed\nPermission denied",
                                                    "Delete(s) failed. See log.\n1 of 2 entries not deleted."}));
        // Two rm commands plus six further calls made after the deletions.
        QCOMPARE(bed.callsSince(mark).size(), 2 + 6);
        const QStringList log = bed.log();
        const int heading = log.indexOf("Delete Files");
        QVERIFY(heading >= 0);
        // After the dashes come the success line, the device's raw output and then the reason on
        // its own line.
        QCOMPARE(log.mid(heading + 1, 4), (QStringList{"----------", "/sdcard/old:deletion succeeded",
                                                       "rm: can't remove '/sdcard/c.txt': Permission denied",
                                                       "Deletion failed: Permission denied"}));
    }

    void newText_data()
    {
        QTest::addColumn<QString>("name");
        // exists is what the device reports for the new path, and pushed says whether the editor
        // opens and the file reaches the device.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("new file") << "new note.txt" << false << QStringList{"Save new note.txt?"} << true;
        QTest::newRow("existing file, No") << "a.txt" << true
                                           << QStringList{"File a.txt already exists. Overwrite?"} << false;
        // Each invalid name is rejected before any existence check or editor.
        const QString rule = QStringLiteral("\nA name may not hold \"/\", \"\\\" or \"..\".");
        QTest::newRow("slash") << "a/b" << false << QStringList{"Invalid name: a/b" + rule} << false;
        QTest::newRow("up") << ".." << false << QStringList{"Invalid name: .." + rule} << false;
        QTest::newRow("backslash") << "x\\y" << false << QStringList{"Invalid name: x\\y" + rule} << false;
    }

    void newText()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(QStringList, texts);
        QFETCH(bool, pushed);
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a.txt"});
        // Sets the existence answer the device gives for the chosen path.
        bed.exists("/sdcard/" + name, exists);
        scriptPushesArrive(bed.scenario());
        QVERIFY(bed.openPanes());
        // Queued answers are used in order: the name, No to an overwrite only when the file
        // exists, the editor, then Yes to save. Rows that stop early leave the later answers
        // unused.
        bed.prompt().queueText(name, true);
        if (exists)
            bed.prompt().queueButton(Prompt::No);
        bed.prompt().queueDialog([](QDialog* dialog) {
            qobject_cast<editorDialog*>(dialog)->setText("hello\n");
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);
        // New text needs no selection.
        bed.select(1, {});
        bed.trigger(1, "New text");
        QCOMPARE(bed.prompt().ofKind("getText").first().text, QStringLiteral("Filename"));
        QStringList shown = bed.texts();
        // The remaining texts are only those that follow the name.
        shown.removeFirst(); // the name prompt
        QCOMPARE(shown, texts);
        QCOMPARE(bed.prompt().ofKind("dialog").size(), pushed ? 1 : 0);
        // "<missing>" is what readHostFile gives when no file exists at the mapped path.
        QCOMPARE(readHostFile(bed.devicePath("/sdcard/" + name)), pushed ? QByteArray("hello\n") : QByteArray("<missing>"));
        // No script file may be left behind, whether or not anything was pushed.
        QVERIFY(QDir(bed.scriptsDir()).entryList(QDir::Files).isEmpty());
    }

    // No to "Save N?" goes back to the editor with what was typed.
    void newTextSaveAnsweredNo()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a.txt"});
        scriptPushesArrive(bed.scenario());
        QVERIFY(bed.openPanes());
        bed.prompt().queueText("note.txt", true);
        bed.prompt().queueDialog([](QDialog* dialog) {
            qobject_cast<editorDialog*>(dialog)->setText("typed\n");
            return int(QDialog::Accepted);
        });
        // Refuses the save, which must reopen the editor.
        bed.prompt().queueButton(Prompt::No);
        QString reopenedWith;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            // Records what the reopened editor holds, which should be the text typed before.
            reopenedWith = qobject_cast<editorDialog*>(dialog)->text();
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);
        bed.select(1, {});
        bed.trigger(1, "New text");
        QCOMPARE(reopenedWith, QString("typed\n"));
        // The second Yes saves the text that was kept.
        QCOMPARE(readHostFile(bed.devicePath("/sdcard/note.txt")), QByteArray("typed\n"));
    }
};

// Generates main for the test class. The moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_MAIN(FileOperationsTest)
#include "tst_fileoperations.moc"
