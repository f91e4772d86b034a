/*
 * Drives the file manager window through FileManagerBed on pulls and edits: each test declares the
 * device's folders, adds regex rules that give adb's replies, writes the files that pulls read,
 * queues answers to the prompts and triggers a pane action. It then checks the prompt texts in
 * order, the adb calls recorded since a mark, the log and the files left on the PC. Pulls must
 * reach the PC through a hidden staging folder that is gone at the end, and edits must back up the
 * device file before replacing it.
 */
#include "testenv.h"
#include "filemanagerbed.h"

// Pull and edit against the adb stand-in, with the files going between the
// PC and a folder that stands for the device.
class FileTransfersTest : public QObject {
    Q_OBJECT

private slots:
    // After each test, checks that no child processes are left running.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void pullOntoAnExistingFile_data()
    {
        // The button given to the overwrite question; the content the PC file holds at the end;
        // every prompt text in order; and whether any pull call ran.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("pulled");
        const QString ask = QStringLiteral("File a b.txt already exists. Overwrite?");
        QTest::newRow("Yes") << int(Prompt::Yes) << QByteArray("device\n")
                             << QStringList{"Pull file(s)?", ask, "Pull(s) complete. See log."} << true;
        QTest::newRow("No") << int(Prompt::No) << QByteArray("pc\n")
                            << QStringList{"Pull file(s)?", ask,
                                           "Pull(s) complete. Some files were not overwritten. See log."}
                            << false;
        // Cancel ends the work with no summary prompt.
        QTest::newRow("Cancel") << int(Prompt::Cancel) << QByteArray("pc\n") << QStringList{"Pull file(s)?", ask}
                                << false;
    }

    void pullOntoAnExistingFile()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, texts);
        QFETCH(bool, pulled);
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a b.txt"});
        // The pull rule also copies the file across, so its content can be read back on the PC.
        bed.scenario().addRegex(on("pull /sdcard/a b\\.txt "), pulledAnswer("/sdcard/a b.txt"))
            .effect(AdbStubScenario::Effect::Pull);
        QVERIFY(writeHostFile(bed.devicePath("/sdcard/a b.txt"), "device\n"));
        QVERIFY(writeHostFile(bed.pullDir() + "/a b.txt", "pc\n"));
        QVERIFY(bed.openPanes());
        bed.select(1, {"/sdcard/a b.txt"});
        // The first Yes answers "Pull file(s)?", the second queued button the overwrite question.
        bed.prompt().queueButton(Prompt::Yes);
        bed.prompt().queueButton(answer);
        // Calls made while opening the panes come before the mark and are left out.
        const int mark = bed.mark();
        bed.trigger(1, "Pull");
        QCOMPARE(bed.prompt().texts(), texts);
        QCOMPARE(readHostFile(bed.pullDir() + "/a b.txt"), content);
        const QStringList calls = joined(bed.callsSince(mark));
        QCOMPARE(indexOfMatch(calls, "^pull ") >= 0, pulled);
        // Into a fresh folder beside the PC's file, which it replaces only
        // once the pull is whole.
        if (pulled)
            QVERIFY2(indexOfMatch(calls, "^pull /sdcard/a b\\.txt " + esc(bed.pullDir()) + "/\\.morvane-staging-\\w+/a b\\.txt$") >= 0,
                     qPrintable(calls.join('\n')));
        // Whatever the answer, no staging folder remains beside the file.
        QCOMPARE(QDir(bed.pullDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"a b.txt"});
        // Cancel ends the pull there: the panes are not listed again.
        QCOMPARE(indexOfMatch(calls, " find ") >= 0, answer != Prompt::Cancel);
        // A declined overwrite is named in the log with the PC path.
        if (answer == Prompt::No)
            QVERIFY(bed.window.logLines().contains(bed.pullDir() + "/a b.txt not overwritten."));
    }

    // Yes to "Overwrite?" merges the device's folder into the PC's copy:
    // what has the same name is replaced, the rest stays.
    void pullOfAFolderOntoItsCopyMergesIntoIt()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/", {"Music"});
        // The folder check answers yes, so the pull takes the folder path.
        bed.isFolder("/sdcard/Music", true);
        // What the device holds in it: two files of 3 bytes.
        bed.scenario().addRegex(on("shell " + esc(Busybox) + " find " + word("/sdcard/Music") + " -type f -exec "),
                                "3\n3\nmorvane-tally-end\n");
        bed.scenario().addRegex(on("pull /sdcard/Music "), pulledAnswer("/sdcard/Music"))
            .effect(AdbStubScenario::Effect::Pull);
        // new.mp3 exists only on the device, old.mp3 only on the PC and both.mp3 on both, with
        // different content.
        QVERIFY(writeHostFile(bed.devicePath("/sdcard/Music/new.mp3"), "new"));
        QVERIFY(writeHostFile(bed.devicePath("/sdcard/Music/both.mp3"), "dev"));
        QVERIFY(writeHostFile(bed.pullDir() + "/Music/old.mp3", "old"));
        QVERIFY(writeHostFile(bed.pullDir() + "/Music/both.mp3", "pc"));
        QVERIFY(bed.openPanes());
        bed.select(1, {"/sdcard/Music"});
        bed.prompt().queueButton(Prompt::Yes);
        // The first Yes starts the pull and the second agrees to overwrite the PC's Music.
        bed.prompt().queueButton(Prompt::Yes);
        bed.trigger(1, "Pull");
        QCOMPARE(bed.prompt().texts().last(), QStringLiteral("Pull(s) complete. See log."));
        QCOMPARE(QDir(bed.pullDir() + "/Music").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"both.mp3", "new.mp3", "old.mp3"}));
        // both.mp3 takes the device's bytes while old.mp3 keeps the PC's.
        QCOMPARE(readHostFile(bed.pullDir() + "/Music/both.mp3"), QByteArray("dev"));
        QCOMPARE(readHostFile(bed.pullDir() + "/Music/old.mp3"), QByteArray("old"));
        // Only Music is left in the pull folder, with no staging folder beside it.
        QCOMPARE(QDir(bed.pullDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Music"});
    }

    void pullThroughStaging_data()
    {
        // The reply of the staging cp, the reply of the staged pull (empty when it never runs),
        // the final prompt and a line the log must hold (empty for none).
        QTest::addColumn<QString>("copyOutput");
        QTest::addColumn<QString>("stagedPullOutput");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("staged pull works") << "morvane-done\n" << pulledAnswer("staged") << "Pull(s) complete. See log."
                                           << "";
        // When the staged pull fails, adb's message reaches both the summary and the log.
        QTest::newRow("staged pull fails") << "morvane-done\n" << missingPullAnswer("staged")
                                           << "Error(s). See log\nremote object 'staged' does not exist"
                                           << "pull failed:/sdcard/locked.txt: remote object 'staged' does not exist";
        // When the copy fails, its cp line is logged and no pull from /data follows.
        QTest::newRow("staging copy fails") << "cp: can't open '/sdcard/locked.txt': Permission denied\n" << ""
                                            << "Error(s). See log\nPermission denied"
                                            << "Error: cp: can't open '/sdcard/locked.txt': Permission denied";
    }

    void pullThroughStaging()
    {
        QFETCH(QString, copyOutput);
        QFETCH(QString, stagedPullOutput);
        QFETCH(QString, summary);
        QFETCH(QString, logLine);
        FileManagerBed bed;
        // A regex for the staging folder on the device: 32 hex digits after the prefix.
        const QString staging = QStringLiteral("/data/local/tmp/morvane-pull-[0-9a-f]{32}");
        bed.folder("/sdcard/", {}, {"locked.txt"});
        // The direct pull fails with exit code 1 and "Permission denied", which leads into the
        // staging path.
        bed.scenario().addRegex(on("pull /sdcard/locked.txt "),
                                "adb: error: failed to copy '/sdcard/locked.txt': remote Permission denied\n", 1);
        bed.scenario().addRegex(on("shell mkdir '" + staging + "'" + esc(Done) + "$"), "morvane-done\n");
        bed.scenario().addRegex(on("shell cp -R " + word("/sdcard/locked.txt") + " '" + staging + "/'" + esc(Done) + "$"),
                                copyOutput);
        bed.scenario().addRegex(on("shell chmod -R 755 '" + staging + "/locked.txt'$"), "");
        // The staged pull exits 0 only in the row whose reply holds "pulled".
        const bool works = stagedPullOutput.contains("pulled");
        bed.scenario()
            .addRegex(on("pull " + staging + "/locked.txt "), stagedPullOutput, works ? 0 : 1)
            .gate(bed.window.env().gatePath("pull"));
        bed.scenario().addRegex(on("shell rm -r '" + staging + "'$"), "");
        QVERIFY(bed.openPanes());
        bed.select(1, {"/sdcard/locked.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        // The pull that works writes into the PC's staging folder while adb runs.
        QTimer arrive;
        arrive.setInterval(10);
        // Every 10 ms, waits for the PC staging folder and for a pull from /data to appear, then
        // writes the pulled file into that folder when the row works and opens the gate, as a
        // running adb would write while the call is still out.
        QObject::connect(&arrive, &QTimer::timeout, [&] {
            const QStringList staged =
                QDir(bed.pullDir()).entryList({".morvane-staging-*"}, QDir::Dirs | QDir::Hidden);
            if (staged.isEmpty() || indexOfMatch(joined(bed.calls()), "^pull /data/") < 0)
                return;
            arrive.stop();
            if (works)
                writeHostFile(bed.pullDir() + "/" + staged.first() + "/locked.txt", "staged\n");
            bed.window.env().openGate("pull");
        });
        arrive.start();
        const int mark = bed.mark();
        bed.trigger(1, "Pull");
        bed.window.env().openGate("pull");

        QCOMPARE(bed.prompt().texts(), (QStringList{"Pull file(s)?", summary}));
        const QStringList calls = joined(bed.callsSince(mark));
        const int made = indexOfMatch(calls, "^shell mkdir ");
        QVERIFY(made > 0);
        // The staging folder is the text between the first pair of single quotes in the mkdir
        // call.
        const QString folder = calls.at(made).section('\'', 1, 1);
        QVERIFY2(folder.startsWith("/data/local/tmp/morvane-pull-"), qPrintable(folder));
        // The staging copy goes away, whatever happened.
        const int removed = indexOfMatch(calls, "^shell rm -r ");
        // The rm comes after the mkdir and names exactly the folder it made, in every row.
        QVERIFY(removed > made);
        QCOMPARE(calls.at(removed), "shell rm -r '" + folder + "'");
        // The work goes only through the fresh folder: neither the bare tmp folder nor a file
        // placed straight in /data/local/tmp is named.
        for (const QString& call : calls)
            QVERIFY2(!call.contains("'/data/local/tmp/morvane'") && !call.contains("'/data/local/tmp/locked.txt'"),
                     qPrintable(call));
        if (copyOutput.contains("morvane-done")) {
            QVERIFY(indexOfMatch(calls, "^pull " + esc(folder) + "/locked\\.txt " + esc(bed.pullDir())
                                            + "/\\.morvane-staging-\\w+/locked\\.txt$")
                    >= 0);
            // The copy is opened up with chmod before the pull from it.
            QVERIFY(indexOfMatch(calls, "^shell chmod -R 755 ") > made);
        } else {
            QCOMPARE(indexOfMatch(calls, "^pull /data/"), -1);
        }
        if (!logLine.isEmpty())
            QVERIFY2(bed.log().contains(logLine), qPrintable(bed.log().join('\n')));
        // When the pull failed, the file is missing on the PC.
        QCOMPARE(readHostFile(bed.pullDir() + "/locked.txt"), works ? QByteArray("staged\n") : QByteArray("<missing>"));
        // A failed run leaves the pull folder empty; a working one leaves only the file, with the
        // staging folder gone.
        QCOMPARE(QDir(bed.pullDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 works ? QStringList{"locked.txt"} : QStringList{});
    }

    // What a failed save keeps and says is tried on the emulated device
    // (tst_filemanager_e2e), with adb's own failures.
    void editRoundTrip()
    {
        FileManagerBed bed;
        const QString file = QStringLiteral("/sdcard/notes/set tings.xml");
        bed.folder("/sdcard/notes/", {}, {"set tings.xml"});
        bed.scenario().addRegex(on("pull " + esc(file) + " "), pulledAnswer(file))
            .effect(AdbStubScenario::Effect::Pull);
        scriptPushesArrive(bed.scenario());
        // The device file ends in CR LF, which the editor must not show and the save must bring
        // back.
        QVERIFY(writeHostFile(bed.devicePath(file), "<a>old \xc3\xa9</a>\r\n"));
        // An old backup from an earlier edit must not reach the device.
        QVERIFY(writeHostFile(bed.scriptsDir() + "/set tings.xml.bak", "stale"));
        QVERIFY(bed.openPanes());
        bed.dialog->setPath1("/sdcard/notes/");
        bed.select(1, {file});
        QString shown;
        // The editor records the text it shows, swaps "old" for "new" and is accepted.
        bed.prompt().queueDialog([&shown](QDialog* dialog) {
            auto* editor = qobject_cast<editorDialog*>(dialog);
            shown = editor->text();
            editor->setText(QString(shown).replace("old", "new"));
            return int(QDialog::Accepted);
        });
        // The Yes answers the save question.
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.trigger(1, "Edit text");

        // The editor shows LF where the file holds CR LF.
        QCOMPARE(shown, QString::fromUtf8("<a>old \xc3\xa9</a>\n"));
        const QStringList calls = joined(bed.callsSince(mark));
        // The backup is in place before the file is replaced.
        const int backupAt = indexOfMatch(calls, " elif mv \\S+ " + word(file + ".bak") + " ;");
        QVERIFY(backupAt > 0);
        QVERIFY(indexOfMatch(calls, " elif mv \\S+ " + word(file) + " ;") > backupAt);
        // Saving asks once and nothing else.
        QCOMPARE(bed.texts(), QStringList{"Save " + file + "?"});
        // The new text is written back with its CR LF, and the backup holds the old bytes, not the
        // stale PC one.
        QCOMPARE(readHostFile(bed.devicePath(file)), QByteArray("<a>new \xc3\xa9</a>\r\n"));
        QCOMPARE(readHostFile(bed.devicePath(file + ".bak")), QByteArray("<a>old \xc3\xa9</a>\r\n"));
        // Every script file made for the save is gone afterwards.
        const QStringList left = QDir(bed.scriptsDir()).entryList(QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    }

    void editRefusesWhatIsNoText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Text with a NUL byte, text starting with the two-byte mark of UTF-16, and a folder are
        // each refused.
        QTest::newRow("NUL byte") << "blob.dat" << QByteArray("ab\0cd", 5) << "Can't edit blob.dat: it holds NUL bytes.";
        QTest::newRow("UTF-16") << "wide.txt" << QByteArray("\xff\xfe" "AB") << "Can't edit wide.txt: it is UTF-16 text.";
        QTest::newRow("a folder") << "Music" << QByteArray() << "Can't edit directory /sdcard/Music";
    }

    void editRefusesWhatIsNoText()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        FileManagerBed bed;
        const QString path = "/sdcard/" + name;
        bed.folder("/sdcard/", {}, {name});
        // Empty bytes mark the row that is a folder.
        bed.isFolder(path, bytes.isEmpty());
        bed.scenario().addRegex(on("pull " + esc(path) + " "), pulledAnswer(path)).effect(AdbStubScenario::Effect::Pull);
        QVERIFY(writeHostFile(bed.devicePath(path), bytes));
        QVERIFY(bed.openPanes());
        bed.select(1, {path});
        bed.trigger(1, "Edit text");
        // The refusal is the only prompt: no editor opens and no script file is left behind.
        QCOMPARE(bed.prompt().texts(), QStringList{text});
        QVERIFY(bed.prompt().ofKind("dialog").isEmpty());
        QVERIFY(QDir(bed.scriptsDir()).entryList(QDir::Files).isEmpty());
    }
};

// Needs a full application, since the editor is a real dialog.
QTEST_MAIN(FileTransfersTest)
#include "tst_filetransfers.moc"
