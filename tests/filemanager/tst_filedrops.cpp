#include "testenv.h"
#include "filemanagerbed.h"

// Drops onto the file manager's panes against the adb stand-in: entries of
// the other pane, of the same pane or of another window, and desktop files.
class FileDropsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    // Each desktop file goes as a copy on the device goes: asked about when
    // its name is there, pushed to a hidden name in the pane's folder, and
    // given its name only then.
    void desktopDropPushesIntoThePane()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/Music/", {});
        QTemporaryDir desktop;
        const QString blankEnd = desktop.filePath("note ");
        QVERIFY(writeHostFile(blankEnd, "from the desktop"));
        QVERIFY(writeHostFile(desktop.filePath("b.txt"), "b"));
        bed.scenario().addRegex(on("push " + esc(desktop.filePath("b.txt")) + " "),
                                adbFailedPushAnswer(desktop.filePath("b.txt"), "/sdcard/Music/b.txt",
                                                    "remote write failed: No space left on device"),
                                1);
        bed.scenario().addRegex(on("push "), adbPushedAnswer("x")).effect(AdbStubScenario::Effect::Push);
        bed.scenario()
            .addRegex(on("shell if \\[ -e '([^']*)' \\] \\|\\| \\[ -L '\\1' \\]; then echo File exists; elif mv "), "morvane-done\n")
            .effect(AdbStubScenario::Effect::Move);
        bed.scenario().addRegex(on("shell rm -rf "), "");
        QVERIFY(bed.openPanes());
        bed.dialog->setPath1("/sdcard/Music/");
        bed.dialog->assignWindow2();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(blankEnd), QUrl::fromLocalFile(desktop.filePath("b.txt")),
                      QUrl("https://example.org/x.txt")});
        const int mark = bed.mark();
        const DropResult drop = dropOnto(bed.pane(1), &data);

        QVERIFY(drop.entered);
        QVERIFY(drop.accepted);
        // Whatever the desktop proposed, it must not delete its files.
        QCOMPARE(drop.action, Qt::CopyAction);
        const QStringList calls = joined(bed.callsSince(mark));
        QCOMPARE(calls.at(0), "shell " + Busybox + " find '/sdcard/Music/' " + LeftoversTests + PrintedEnd);
        const QString hidden = QStringLiteral("/sdcard/Music/\\.morvane-copy-[0-9a-f]{12}");
        const QStringList expected{
            "^shell test -e '/sdcard/Music/note' ",
            "^push " + esc(blankEnd) + " " + hidden + "$",
            "^shell if \\[ -e '/sdcard/Music/note' \\] \\|\\| \\[ -L '/sdcard/Music/note' \\]; then echo File exists; elif mv '" + hidden + "' '/sdcard/Music/note' ;",
            "^shell test -e '/sdcard/Music/b\\.txt' ",
            "^push " + esc(desktop.filePath("b.txt")) + " " + hidden + "$",
            "^shell rm -rf '" + hidden + "'$",
        };
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(QRegularExpression(expected.at(i)).match(calls.value(i + 1)).hasMatch(),
                     qPrintable(calls.value(i + 1) + " / " + expected.at(i)));
        // What the failed push may have left goes, under the name it was given.
        QCOMPARE(calls.at(6).section(' ', 3), "'" + calls.at(5).section(' ', 2) + "'");
        QCOMPARE(calls.size(), 7 + 6);
        QCOMPARE(readHostFile(bed.devicePath("/sdcard/Music/note")), QByteArray("from the desktop"));
        QCOMPARE(bed.prompt().texts(), QStringList{"File(s) not pushed. See log.\n/sdcard/Music/b.txt"});
        QVERIFY(bed.log().contains("adb: error: failed to copy '" + desktop.filePath("b.txt")
                                   + "' to '/sdcard/Music/b.txt': remote write failed: No space left on device"));
        QVERIFY(bed.log().contains("Push failed: /sdcard/Music/b.txt: No space left on device"));
        // The pane it was dropped on became the active one.
        bed.prompt().queueText("sub", true);
        bed.scenario().addRegex(on("shell mkdir -p "), "morvane-done\n");
        bed.window.rescript();
        bed.dialog->on_mkdirButton_clicked();
        QVERIFY(joined(bed.calls()).contains("shell mkdir -p '/sdcard/Music/sub'" + Done));
    }

    void dropOfEntriesBetweenPanes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::newRow("Copy") << "Copy" << "cp -R";
        QTest::newRow("Move") << "Move" << "mv";
        QTest::newRow("Cancel") << "Cancel" << "";
    }

    // Move or Copy of what a drop brought, each entry proven by its marker.

    void dropOfEntriesBetweenPanes()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        FileManagerBed bed;
        bed.folder("/sdcard/", {"Music"}, {"a.txt", "b.txt"});
        bed.scenario().addRegex(on("shell " + esc(Busybox) + " stat -c %d "), "64768\n64768\nmorvane-done\n");
        bed.scenario().addRegex(on("shell (cp -R '/sdcard/[ab]\\.txt' '[^']+'" + esc(Done) + "|if .*; fi)$"), "morvane-done\n");
        QVERIFY(bed.openPanes());
        bed.dialog->setPath2("/sdcard/Music/");
        bed.select(1, {"..", "/sdcard/a.txt", "/sdcard/b.txt"});
        const QStringList buttons{"Move", "Copy"};
        bed.prompt().queueButton(button == "Cancel" ? int(Prompt::Cancel) : Prompt::actionButton(buttons.indexOf(button)));
        QScopedPointer<QMimeData> data(bed.pane(1)->model()->mimeData(bed.pane(1)->selectionModel()->selectedIndexes()));
        const int mark = bed.mark();
        const DropResult drop = dropOnto(bed.pane(2), data.data());

        const QList<RecordingPrompt::Shown> asked = bed.prompt().ofKind("message");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("Choose operation for 2 item(s):"));
        QCOMPARE(asked.first().items, buttons);
        QCOMPARE(asked.first().buttons, int(Prompt::Cancel));
        // Either operation can replace an entry of the same name: Enter cancels.
        QCOMPARE(asked.first().defaultButton, int(Prompt::Cancel));
        QVERIFY(drop.accepted);
        QCOMPARE(drop.action, Qt::CopyAction); // the source pane keeps its items
        const QStringList calls = joined(bed.callsSince(mark));
        if (command.isEmpty()) {
            QVERIFY(calls.isEmpty());
            return;
        }
        // Each one goes to its own name in pane 2's folder.
        for (const QString name : {"a.txt", "b.txt"}) {
            const QString placed = "elif mv " + QString(command == "mv" ? "'/sdcard/" + name + "'" : "\\S+") + " '/sdcard/Music/"
                + name + "' ; then echo morvane-done ; else echo morvane-failed:\\$\\? ; fi$";
            QVERIFY2(indexOfMatch(calls, placed) > 0, qPrintable(calls.join('\n')));
        }
        QCOMPARE(indexOfMatch(calls, "^shell cp -R ") >= 0, command == "cp -R");
        QVERIFY2(bed.prompt().ofKind("critical").isEmpty(), qPrintable(bed.prompt().texts().join('\n')));
    }

    void dropOntoItsOwnPaneOrFromAnotherWindowChangesNothing()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a.txt"});
        QVERIFY(bed.open());
        bed.dialog->setPath2("/sdcard/Music/");
        bed.select(1, {"/sdcard/a.txt"});
        QScopedPointer<QMimeData> own(bed.pane(1)->model()->mimeData(bed.pane(1)->selectionModel()->selectedIndexes()));
        // A second window, maybe of another device: its paths mean nothing here.
        usbfileDialog* first = bed.dialog;
        bed.window.window().fmButton_clicked();
        usbfileDialog* second = bed.window.window().fileManagerDialog;
        QVERIFY(second && second != first);
        bed.dialog = second;
        bed.select(1, {"/sdcard/a.txt"});
        QScopedPointer<QMimeData> other(bed.pane(1)->model()->mimeData(bed.pane(1)->selectionModel()->selectedIndexes()));
        bed.dialog = first;

        const int mark = bed.mark();
        for (const auto& drop : {qMakePair(own.data(), bed.pane(1)), qMakePair(other.data(), bed.pane(2))}) {
            const DropResult result = dropOnto(drop.second, drop.first);
            QVERIFY(result.entered); // the drag itself is welcome
            QVERIFY(!result.accepted);
        }
        QVERIFY(bed.callsSince(mark).isEmpty());
        QVERIFY(bed.prompt().shown.isEmpty());
        // Both panes keep their folders: a new folder in pane 2 goes where it shows.
        bed.scenario().addRegex(on("shell mkdir -p "), "morvane-done\n");
        bed.window.rescript();
        bed.prompt().queueText("x", true);
        bed.select(2, {});
        bed.dialog->on_mkdirButton_clicked();
        QCOMPARE(joined(bed.callsSince(mark)).mid(0, 2),
                 (QStringList{"shell " + Busybox + " find '/sdcard/Music/' " + LeftoversTests + PrintedEnd,
                              "shell mkdir -p '/sdcard/Music/x'" + Done}));
        QCOMPARE(bed.folderOf(1), QStringLiteral("/sdcard/"));
    }
};

QTEST_MAIN(FileDropsTest)
#include "tst_filedrops.moc"
