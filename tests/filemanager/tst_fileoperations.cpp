#include "filemanagerbed.h"

// The file operations against the adb stand-in: copy, move, delete, pull,
// edit and new text.
class FileOperationsTest : public QObject {
    Q_OBJECT

private slots:
    void copyAndMoveWhereOneFails_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("command");
        QTest::newRow("copy") << "Copy" << "cp -R";
        QTest::newRow("move") << "Move" << "mv";
    }
    void copyAndMoveWhereOneFails()
    {
        QFETCH(QString, op);
        QFETCH(QString, command);
        FileManagerBed bed;
        bed.folder("/sdcard/", {"Music"}, {"a b.txt", "c.txt"});
        bed.scenario().addRegex(on("shell " + command + " " + word("/sdcard/a b.txt") + " " + word("/sdcard/Music/") + "$"), "");
        bed.scenario().addRegex(on("shell " + command + " " + word("/sdcard/c.txt") + " " + word("/sdcard/Music/") + "$"),
                                "cp: can't create '/sdcard/Music/c.txt': Read-only file system\n");
        QVERIFY(bed.open());
        bed.dialog->setPath2("/sdcard/Music/");
        bed.select(1, {"/sdcard/a b.txt", "/sdcard/c.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.trigger(1, op);

        QCOMPARE(bed.prompt().texts(),
                 (QStringList{op + " item(s)?", "/sdcard/c.txt " + op + " failed", op + "(s) failed. See log."}));
        const QStringList calls = joined(bed.callsSince(mark));
        QCOMPARE(calls.size(), 2 + 6);
        QCOMPARE(calls.at(0), "shell " + command + " '/sdcard/a b.txt' '/sdcard/Music/'");
        QVERIFY(calls.at(2).contains("find '/sdcard/'"));
        QVERIFY(calls.at(7).contains("find '/sdcard/Music/'"));
        const QStringList log = bed.log();
        const int heading = log.indexOf(op + " files");
        QVERIFY(heading >= 0);
        QCOMPARE(log.at(heading + 1), QStringLiteral("----------"));
        QVERIFY(log.at(heading + 2).endsWith("shell " + command + " \"'/sdcard/a b.txt'\" \"'/sdcard/Music/'\""));
        QCOMPARE(log.at(heading + 3), "/sdcard/a b.txt " + op + " succeeded");
        QVERIFY(log.at(heading + 4).endsWith("\"'/sdcard/c.txt'\" \"'/sdcard/Music/'\""));
        QCOMPARE(log.at(heading + 5), QStringLiteral("cp: can't create '/sdcard/Music/c.txt': Read-only file system"));
        QCOMPARE(log.at(heading + 6), op + " failed");
    }

    void selectionWithUpDoesNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("texts");
        for (const char* entry : {"Copy", "Move", "Delete", "Rename", "Edit text"})
            QTest::newRow(entry) << entry << QStringList{};
        QTest::newRow("Pull") << "Pull" << QStringList{"Pull file(s)?"};
    }
    void selectionWithUpDoesNothing()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, texts);
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a.txt"});
        QVERIFY(bed.open());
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
        bed.scenario().addRegex(on("shell rm -r " + word("/sdcard/old") + "$"), "");
        bed.scenario().addRegex(on("shell rm -r " + word("/sdcard/c.txt") + "$"),
                                "rm: can't remove '/sdcard/c.txt': Permission denied\n");
        QVERIFY(bed.open());
        bed.select(2, {"/sdcard/old", "/sdcard/c.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.trigger(2, "Delete");
        QCOMPARE(bed.prompt().texts(), (QStringList{"Delete files(s)?", "/sdcard/c.txt:deletion failed",
                                                    "Delete(s) failed. See log."}));
        QCOMPARE(bed.callsSince(mark).size(), 2 + 6);
        const QStringList log = bed.log();
        const int heading = log.indexOf("Delete Files");
        QVERIFY(heading >= 0);
        QCOMPARE(log.mid(heading + 1, 4), (QStringList{"----------", "/sdcard/old:deletion succeeded",
                                                       "rm: can't remove '/sdcard/c.txt': Permission denied",
                                                       "Deletion failed"}));
    }

    void pullOntoAnExistingFile_data()
    {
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
        bed.scenario().addRegex(on("pull /sdcard/a b\\.txt "), pulledAnswer("/sdcard/a b.txt"))
            .effect(AdbStubScenario::Effect::Pull);
        QVERIFY(writeFile(bed.devicePath("/sdcard/a b.txt"), "device\n"));
        QVERIFY(writeFile(bed.pullDir() + "/a b.txt", "pc\n"));
        QVERIFY(bed.open());
        bed.select(1, {"/sdcard/a b.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        bed.prompt().queueButton(answer);
        const int mark = bed.mark();
        bed.trigger(1, "Pull");
        QCOMPARE(bed.prompt().texts(), texts);
        QCOMPARE(readFile(bed.pullDir() + "/a b.txt"), content);
        const QStringList calls = joined(bed.callsSince(mark));
        QCOMPARE(indexOfMatch(calls, "^pull ") >= 0, pulled);
        if (pulled)
            QCOMPARE(calls.at(indexOfMatch(calls, "^pull ")), "pull /sdcard/a b.txt " + bed.pullDir() + "/a b.txt");
        // Cancel ends the pull there: the panes are not listed again.
        QCOMPARE(indexOfMatch(calls, " find ") >= 0, answer != Prompt::Cancel);
        if (answer == Prompt::No)
            QVERIFY(bed.window.logLines().contains(bed.pullDir() + "/a b.txt not overwritten."));
    }

    void pullOfAFolderOntoItsCopyMerges()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/", {"Music"});
        bed.isFolder("/sdcard/Music", true);
        bed.scenario().addRegex(on("pull /sdcard/Music "), pulledAnswer("/sdcard/Music"))
            .effect(AdbStubScenario::Effect::Pull);
        QVERIFY(writeFile(bed.devicePath("/sdcard/Music/new.mp3"), "new"));
        QVERIFY(writeFile(bed.pullDir() + "/Music/old.mp3", "old"));
        QVERIFY(bed.open());
        bed.select(1, {"/sdcard/Music"});
        bed.prompt().queueButton(Prompt::Yes);
        bed.prompt().queueButton(Prompt::Yes);
        bed.trigger(1, "Pull");
        QCOMPARE(bed.prompt().texts().last(), QStringLiteral("Pull(s) complete. See log."));
        QCOMPARE(QDir(bed.pullDir() + "/Music").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"new.mp3", "old.mp3"}));
    }

    void pullThroughStaging_data()
    {
        QTest::addColumn<QString>("copyOutput");
        QTest::addColumn<QString>("stagedPullOutput");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("staged pull works") << "" << pulledAnswer("staged") << "Pull(s) complete. See log." << "";
        QTest::newRow("staged pull fails") << "" << "adb: error: failed to copy\n" << "Error(s). See log"
                                           << "pull failed:/sdcard/locked.txt";
        QTest::newRow("staging copy fails") << "cp: can't open '/sdcard/locked.txt': Permission denied\n" << ""
                                            << "Error(s). See log"
                                            << "Error: cp: can't open '/sdcard/locked.txt': Permission denied";
    }
    void pullThroughStaging()
    {
        QFETCH(QString, copyOutput);
        QFETCH(QString, stagedPullOutput);
        QFETCH(QString, summary);
        QFETCH(QString, logLine);
        FileManagerBed bed;
        const QString staging = QStringLiteral("/data/local/tmp/morvane-pull-[0-9a-f]{32}");
        bed.folder("/sdcard/", {}, {"locked.txt"});
        bed.scenario().addRegex(on("pull /sdcard/locked.txt "),
                                "adb: error: failed to copy '/sdcard/locked.txt': remote Permission denied\n", 1);
        bed.scenario().addRegex(on("shell mkdir '" + staging + "' && echo made$"), "made\n");
        bed.scenario().addRegex(on("shell cp -R " + word("/sdcard/locked.txt") + " '" + staging + "/'$"), copyOutput);
        bed.scenario().addRegex(on("shell chmod -R 755 '" + staging + "/locked.txt'$"), "");
        bed.scenario().addRegex(on("pull " + staging + "/locked.txt "), stagedPullOutput);
        bed.scenario().addRegex(on("shell rm -r '" + staging + "'$"), "");
        QVERIFY(bed.open());
        bed.select(1, {"/sdcard/locked.txt"});
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.trigger(1, "Pull");

        QCOMPARE(bed.prompt().texts(), (QStringList{"Pull file(s)?", summary}));
        const QStringList calls = joined(bed.callsSince(mark));
        const int made = indexOfMatch(calls, "^shell mkdir ");
        QVERIFY(made > 0);
        const QString folder = calls.at(made).section('\'', 1, 1);
        QVERIFY2(folder.startsWith("/data/local/tmp/morvane-pull-"), qPrintable(folder));
        // The staging copy goes away, whatever happened.
        const int removed = indexOfMatch(calls, "^shell rm -r ");
        QVERIFY(removed > made);
        QCOMPARE(calls.at(removed), "shell rm -r '" + folder + "'");
        for (const QString& call : calls)
            QVERIFY2(!call.contains("'/data/local/tmp/morvane'") && !call.contains("'/data/local/tmp/locked.txt'"),
                     qPrintable(call));
        if (copyOutput.isEmpty()) {
            QCOMPARE(calls.at(indexOfMatch(calls, "^pull /data/")),
                     "pull " + folder + "/locked.txt " + bed.pullDir() + "/locked.txt");
            QVERIFY(indexOfMatch(calls, "^shell chmod -R 755 ") > made);
        } else {
            QCOMPARE(indexOfMatch(calls, "^pull /data/"), -1);
        }
        if (!logLine.isEmpty())
            QVERIFY2(bed.log().contains(logLine), qPrintable(bed.log().join('\n')));
    }

    void editRoundTrip_data()
    {
        QTest::addColumn<bool>("backupPushWorks");
        QTest::addColumn<bool>("replacePushWorks");
        QTest::newRow("saved") << true << true;
        QTest::newRow("replace push fails") << true << false;
        QTest::newRow("backup push fails") << false << true;
    }
    void editRoundTrip()
    {
        QFETCH(bool, backupPushWorks);
        QFETCH(bool, replacePushWorks);
        FileManagerBed bed;
        const QString file = QStringLiteral("/sdcard/notes/set tings.xml");
        bed.folder("/sdcard/notes/", {}, {"set tings.xml"});
        bed.scenario().addRegex(on("pull " + esc(file) + " "), pulledAnswer(file))
            .effect(AdbStubScenario::Effect::Pull);
        const QString failed = QStringLiteral("adb: error: failed to copy: Read-only file system\n");
        AdbStubScenario::Rule& backupPush =
            bed.scenario().addRegex(on("push \\S.* " + esc(file + ".bak") + "$"),
                                    backupPushWorks ? pushedAnswer(file + ".bak") : failed, backupPushWorks ? 0 : 1);
        AdbStubScenario::Rule& replacePush = bed.scenario().addRegex(
            on("push \\S.* " + esc(file) + "$"), replacePushWorks ? pushedAnswer(file) : failed, replacePushWorks ? 0 : 1);
        if (backupPushWorks)
            backupPush.effect(AdbStubScenario::Effect::Push);
        if (replacePushWorks)
            replacePush.effect(AdbStubScenario::Effect::Push);
        QVERIFY(writeFile(bed.devicePath(file), "<a>old \xc3\xa9</a>\r\n"));
        // An old backup from an earlier edit must not reach the device.
        QVERIFY(writeFile(bed.scriptsDir() + "/set tings.xml.bak", "stale"));
        QVERIFY(bed.open());
        bed.dialog->setPath1("/sdcard/notes/");
        bed.select(1, {file});
        QString shown;
        bed.prompt().queueDialog([&shown](QDialog* dialog) {
            auto* editor = qobject_cast<editorDialog*>(dialog);
            shown = editor->text();
            editor->setText(QString(shown).replace("old", "new"));
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.trigger(1, "Edit text");

        QCOMPARE(shown, QString::fromUtf8("<a>old \xc3\xa9</a>\n"));
        const QStringList calls = joined(bed.callsSince(mark));
        const int backupAt = indexOfMatch(calls, "^push .*\\.bak$");
        const int replaceAt = indexOfMatch(calls, "^push .*\\.xml$");
        QVERIFY(backupAt > 0);
        QCOMPARE(replaceAt > backupAt, backupPushWorks);
        QCOMPARE(replaceAt < 0, !backupPushWorks);
        const QStringList texts = bed.texts();
        QCOMPARE(texts.first(), "Save " + file + "?");
        const QStringList left = QDir(bed.scriptsDir()).entryList(QDir::Files);
        if (backupPushWorks && replacePushWorks) {
            QCOMPARE(texts.size(), 1);
            QCOMPARE(readFile(bed.devicePath(file)), QByteArray("<a>new \xc3\xa9</a>\r\n"));
            QCOMPARE(readFile(bed.devicePath(file + ".bak")), QByteArray("<a>old \xc3\xa9</a>\r\n"));
            QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
            return;
        }
        // The edited text is kept, and the user learns where.
        QCOMPARE(readFile(bed.devicePath(file)), QByteArray("<a>old \xc3\xa9</a>\r\n"));
        QCOMPARE(texts.size(), 2);
        const QString first = backupPushWorks ? QStringLiteral("Problem replacing set tings.xml. Edit abandoned.")
                                              : QStringLiteral("Backup of set tings.xmlfailed. Edit abandoned.");
        QVERIFY2(texts.at(1).startsWith(first + "\nThe edited text is kept in " + bed.scriptsDir() + "/set tings.xml.edited-"),
                 qPrintable(texts.at(1)));
        const QString kept = texts.at(1).section("kept in ", 1);
        QCOMPARE(readFile(kept), QByteArray("<a>new \xc3\xa9</a>\r\n"));
        QVERIFY(bed.window.logLines().contains("The edited text is kept in " + kept));
    }

    void editRefusesWhatIsNoText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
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
        bed.isFolder(path, bytes.isEmpty());
        bed.scenario().addRegex(on("pull " + esc(path) + " "), pulledAnswer(path)).effect(AdbStubScenario::Effect::Pull);
        QVERIFY(writeFile(bed.devicePath(path), bytes));
        QVERIFY(bed.open());
        bed.select(1, {path});
        bed.trigger(1, "Edit text");
        QCOMPARE(bed.prompt().texts(), QStringList{text});
        QVERIFY(bed.prompt().ofKind("dialog").isEmpty());
        QVERIFY(QDir(bed.scriptsDir()).entryList(QDir::Files).isEmpty());
    }

    void newText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("new file") << "new note.txt" << false << QStringList{"Save new note.txt?"} << true;
        QTest::newRow("existing file, No") << "a.txt" << true
                                           << QStringList{"File a.txt already exists. Overwrite?"} << false;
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
        if (exists)
            bed.scenario().addRegex(on("shell test -e " + word("/sdcard/" + name) + " "), "morvane-path-present\n");
        bed.scenario().addRegex(on("push \\S.* " + esc("/sdcard/" + name) + "$"), pushedAnswer(name))
            .effect(AdbStubScenario::Effect::Push);
        QVERIFY(bed.open());
        bed.prompt().queueText(name, true);
        if (exists)
            bed.prompt().queueButton(Prompt::No);
        bed.prompt().queueDialog([](QDialog* dialog) {
            qobject_cast<editorDialog*>(dialog)->setText("hello\n");
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);
        bed.select(1, {});
        bed.trigger(1, "New text");
        QCOMPARE(bed.prompt().ofKind("getText").first().text, QStringLiteral("Filename"));
        QStringList shown = bed.texts();
        shown.removeFirst(); // the name prompt
        QCOMPARE(shown, texts);
        QCOMPARE(bed.prompt().ofKind("dialog").size(), pushed ? 1 : 0);
        QCOMPARE(readFile(bed.devicePath("/sdcard/" + name)), pushed ? QByteArray("hello\n") : QByteArray("<missing>"));
        QVERIFY(QDir(bed.scriptsDir()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_MAIN(FileOperationsTest)
#include "tst_fileoperations.moc"
