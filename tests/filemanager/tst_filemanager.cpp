/*
 * Drives the file manager window through FileManagerBed, which scripts the folders and adb
 * answers, opens the window, and records each adb call and each prompt shown. Each test scripts
 * first, opens the window or both panes, then acts and compares the recorded calls, the prompts
 * and each pane's folder. bed.mark() and callsSince() limit a comparison to the calls made after a
 * point, leaving out those the opening made. Answers added once the window is open are followed by
 * bed.window.rescript() before the action that needs them.
 */
#include "adbpushes.h"
#include "testenv.h"
#include "filemanagerbed.h"

#include <QElapsedTimer>

// The file manager window against the adb stand-in: opening, navigation,
// the context menu and the progress bar.
class FileManagerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after every test function, so this check runs after each one, not once
    // at the end.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void opensForTheSelectedDevice()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/", {"Music", "Download"}, {"a.txt"}, {"link"});
        QVERIFY(bed.open());
        QVERIFY(bed.dialog->isVisible());
        QVERIFY(!bed.dialog->isModal());
        QCOMPARE(bed.dialog->windowTitle(), QStringLiteral("Box"));
        // The listing order: "..", then folders and the link by name, then files.
        const QStringList listed{"..", "/sdcard/Download", "/sdcard/Music", "/sdcard/link", "/sdcard/a.txt"};
        QCOMPARE(bed.items(1), listed);
        QCOMPARE(bed.items(2), listed);
        QCOMPARE(bed.folderOf(1), QStringLiteral("/sdcard/"));
        // ".." cannot be dragged out of a pane; a real entry can.
        QVERIFY(!(bed.pane(1)->item(0)->flags() & Qt::ItemIsDragEnabled));
        QVERIFY(bed.pane(1)->item(1)->flags() & Qt::ItemIsDragEnabled);
        QVERIFY(bed.dialog->findChild<QProgressBar*>("usbprogressBar")->isHidden());
        QCOMPARE(bed.dialog->findChild<QComboBox*>("kodiDirs")->count(), 6); // the Kodi page is showing
        const QStringList calls = joined(bed.calls());
        // Ten calls in all, of which only the first five are fixed, in order: Busybox made
        // runnable and looked for, the Kodi properties file read, the SDK level asked, then the
        // folders of /sdcard/ listed.
        QCOMPARE(calls.size(), 10);
        QCOMPARE(calls.at(0), "shell chmod 755 " + Busybox);
        QCOMPARE(calls.at(1), "shell ls " + Busybox);
        QCOMPARE(calls.at(2), QStringLiteral("shell test -e '/sdcard/xbmc_env.properties' && cat '/sdcard/xbmc_env.properties' && echo && "
                                             "echo morvane-yes || echo morvane-no"));
        QCOMPARE(calls.at(3), QStringLiteral("shell getprop ro.build.version.sdk"));
        QCOMPARE(calls.at(4), "shell " + Busybox + " find '/sdcard/' -type d -maxdepth 1" + PrintedEnd);
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    void missingBusybox_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("pushOutput");
        QTest::addColumn<int>("pushExit");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("opens");
        // Three ways the prompt can go: No leaves the window closed after one prompt; Yes with a
        // failed push shows a second prompt and still does not open; Yes with a push that works
        // reports the install and opens.
        QTest::newRow("No") << int(Prompt::No) << "" << 0 << QStringList{"Busybox not found. Install?"} << false;
        QTest::newRow("push fails")
            << int(Prompt::Yes)
            << adbFailedPushAnswer("busybox", "/data/local/tmp/morvane/busybox", "remote write failed: No space left on device")
            << 1
            << QStringList{"Busybox not found. Install?", "busybox install failed. See log.\n" + Busybox} << false;
        QTest::newRow("installed") << int(Prompt::Yes) << adbPushedAnswer("busybox") << 0
                                   << QStringList{"Busybox not found. Install?", "Busybox installed."} << true;
    }

    void missingBusybox()
    {
        QFETCH(int, answer);
        QFETCH(QString, pushOutput);
        QFETCH(int, pushExit);
        QFETCH(QStringList, texts);
        QFETCH(bool, opens);
        FileManagerBed bed;
        // A shell v1 device answers the missing file with exit code 0.
        bed.scenario().addRegex(on("shell ls " + esc(Busybox) + "$"), "ls: " + Busybox + ": No such file or directory\n")
            .times(1);
        bed.scenario().addRegex(on("push "), pushOutput, pushExit);
        scriptMovesIntoPlace(bed.scenario(), on(""));
        scriptBusyboxSteps(bed.scenario(), on(""));
        // The install's own steps in its temporary folder get empty answers, whatever they are.
        bed.scenario().addRegex(on("shell (rm -r|rm -f|mkdir -p|chmod 755) '?/data/local/tmp/morvane"), "");
        bed.scenario().addRegex(on("shell /data/local/tmp/morvane/busybox --install"), "");
        bed.prompt().queueButton(answer);
        QCOMPARE(bool(bed.open()), opens);
        QCOMPARE(bed.prompt().texts(), texts);
        // A find call is made only when the window opened, so it tells the two outcomes apart.
        QCOMPARE(indexOfMatch(joined(bed.calls()), " find ") >= 0, opens);
    }

    void geometryIsRememberedAndAClosedWindowGoes()
    {
        FileManagerBed bed;
        QVERIFY(bed.open());
        QPointer<usbfileDialog> first = bed.dialog;
        first->resize(700, 520);
        first->close();
        // QTRY_VERIFY polls until the QPointer is null, which it becomes only when the closed
        // dialog has been deleted.
        QTRY_VERIFY(!first);
        bed.window.window().fmButton_clicked();
        usbfileDialog* second = bed.window.window().fileManagerDialog;
        QVERIFY(second);
        // The new window takes the size the first one had when it closed, read back from the
        // "fmdialogGeometry" setting checked below.
        QCOMPARE(second->size(), QSize(700, 520));
        QSettings store(QStringLiteral("travik"), QStringLiteral("morvane"));
        QVERIFY(!store.value(QStringLiteral("fmdialogGeometry")).toByteArray().isEmpty());
    }

    void windowKeepsItsDevice()
    {
        FileManagerBed bed;
        bed.scenario().addRegex(on("shell mkdir -p "), "morvane-done\n");
        QVERIFY(bed.open());
        // Another row of the table is selected while the window is open.
        QVERIFY(bed.window.addConnectedDevice("Other", "10.0.0.9"));
        bed.prompt().queueText("new", true);
        bed.trigger(2, "Mkdir");
        // What an unfinished copy left goes first, then the folder is made.
        QCOMPARE(bed.calls().at(10).mid(0, 4), (QStringList{"shell", Busybox, "find", "'/sdcard/'"}));
        QCOMPARE(bed.calls().at(11), (QStringList{"shell", "mkdir", "-p", "'/sdcard/new'", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
        // No call went to the other device, so the Mkdir stayed with the window's own device.
        QVERIFY(bed.window.deviceCalls("10.0.0.9:5555").isEmpty());
    }

    void pullFolderChoice_data()
    {
        QTest::addColumn<bool>("pulldirSet");
        QTest::addColumn<bool>("pulldirExists");
        QTest::addColumn<bool>("downloadSet");
        QTest::addColumn<bool>("downloadExists");
        QTest::addColumn<QString>("chosen"); // "pulldir", "download" or "home"
        QTest::addColumn<QString>("logLine");
        // One row per step of the choice: a set folder that exists wins; a set folder that is
        // missing falls to home even when the download folder is there, as the second row shows;
        // only an unset record's folder lets the download setting count.
        QTest::newRow("record's folder") << true << true << true << true << "pulldir" << "";
        QTest::newRow("record's folder missing") << true << false << true << true << "home" << "Pull path: ";
        QTest::newRow("download setting") << false << false << true << true << "download" << "";
        QTest::newRow("download missing") << false << false << true << false << "home" << "Download path: ";
        QTest::newRow("neither") << false << false << false << false << "home" << "Defaulting to home directory: ";
    }

    void pullFolderChoice()
    {
        QFETCH(bool, pulldirSet);
        QFETCH(bool, pulldirExists);
        QFETCH(bool, downloadSet);
        QFETCH(bool, downloadExists);
        QFETCH(QString, chosen);
        QFETCH(QString, logLine);
        TestEnv env;
        QDir().mkpath(env.dataDir());
        const QString pulldir = env.home() + "/my pulls";
        const QString download = env.home() + "/Downloads";
        if (pulldirExists)
            QDir().mkpath(pulldir);
        if (downloadExists)
            QDir().mkpath(download);
        // An empty QString stands for a folder that is not set.
        const QString result = FileManager::pullFolder(pulldirSet ? pulldir : QString(),
                                                       downloadSet ? download : QString());
        const QString expected = chosen == "pulldir" ? pulldir : chosen == "download" ? download : QDir::homePath();
        QCOMPARE(result, expected);
        const QStringList log = env.logLines();
        // When the chosen folder is used nothing is logged; a fallback logs exactly one line,
        // starting with the row's prefix.
        if (logLine.isEmpty()) {
            QVERIFY(log.isEmpty());
        } else {
            QCOMPARE(log.size(), 1);
            QVERIFY2(log.first().startsWith(logLine), qPrintable(log.first()));
        }
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("typed");   // Go with this folder first, when not empty
        QTest::addColumn<QString>("clicked"); // then a double click on this entry
        QTest::addColumn<QString>("folder");  // the pane's folder at the end
        QTest::newRow("up after a typed path") << "/sdcard/Download" << ".." << "/sdcard/";
        QTest::newRow("up at the root") << "/" << ".." << "/";
        // With nothing typed the pane starts at /sdcard/, so ".." leads to "/".
        QTest::newRow("up from the start") << "" << ".." << "/";
        QTest::newRow("into a folder") << "" << "/sdcard/Download" << "/sdcard/Download/";
        // A path typed without its slash is listed with one: "/sdcard" becomes "/sdcard/".
        QTest::newRow("typed link to a folder") << "/sdcard" << "" << "/sdcard/";
    }

    void navigation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, clicked);
        QFETCH(QString, folder);
        FileManagerBed bed;
        bed.folder("/sdcard/", {"Download"});
        bed.folder("/sdcard/Download/", {}, {"x.apk"});
        bed.folder("/", {"sdcard", "data"});
        // Go checks that the typed path is a folder, so each path a row types is scripted as one.
        for (const QString& path : {"/sdcard/Download", "/", "/sdcard"})
            bed.isFolder(path, true);
        QVERIFY(bed.openPanes());
        if (!typed.isEmpty()) {
            bed.dialog->findChild<QLineEdit*>("customdir")->setText(typed);
            bed.dialog->on_goButton_clicked();
        }
        if (!clicked.isEmpty()) {
            CustomListWidget* pane = bed.pane(1);
            const auto found = pane->findItems(clicked, Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            // The double click is emitted on the model index of the found row, not made with the
            // mouse.
            emit pane->doubleClicked(pane->model()->index(pane->row(found.first()), 0));
        }
        QCOMPARE(bed.folderOf(1), folder);
        // Pane 2 never moves: navigation in one pane leaves the other's folder alone.
        QCOMPARE(bed.folderOf(2), QStringLiteral("/sdcard/"));
        QVERIFY(bed.prompt().shown.isEmpty());
        QCOMPARE(bed.items(1).first(), QStringLiteral(".."));
        // The last call lists the files of the folder the pane ended in, so it names that folder
        // with its trailing slash.
        QCOMPARE(joined(bed.calls()).last(),
                 "shell " + Busybox + " find " + "'" + folder + "'" + " -type f -maxdepth 1" + PrintedEnd);
    }

    void kodiEntries_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("kodiThere");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("afterUp");
        const QString kodi = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi");
        // Entries are chosen by index in the combo box; the last column is where ".." leads from
        // the listed folder.
        QTest::newRow("userdata") << 4 << true << kodi + "/userdata/" << kodi + "/";
        QTest::newRow("addons") << 5 << true << kodi + "/addons/" << kodi + "/";
        QTest::newRow("kodi") << 3 << true << kodi + "/" << "/sdcard/Android/data/org.xbmc.kodi/files/";
        // With no Kodi folders on the device, the userdata entry lists /sdcard/ instead, and ".."
        // from there goes to "/".
        QTest::newRow("no kodi on the device") << 4 << false << "/sdcard/" << "/";
        QTest::newRow("storage") << 1 << false << "/storage/" << "/";
    }

    void kodiEntries()
    {
        QFETCH(int, entry);
        QFETCH(bool, kodiThere);
        QFETCH(QString, listed);
        QFETCH(QString, afterUp);
        FileManagerBed bed;
        const QString kodi = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi");
        // Whether the Kodi folders exist is scripted per row, before the window opens.
        for (const QString& path : {kodi, kodi + "/userdata", kodi + "/addons"})
            bed.isFolder(path, kodiThere);
        for (const QString& path : {"/sdcard/", "/storage/"})
            bed.isFolder(path, true);
        QVERIFY(bed.open());
        auto* choice = bed.dialog->findChild<QComboBox*>("kodiDirs");
        QCOMPARE(choice->itemText(entry), (QStringList{"sdcard", "storage", "data/local/tmp", "kodi", "userdata", "addons"}.at(entry)));
        choice->setCurrentIndex(entry);
        bed.dialog->on_goButton_clicked();
        QCOMPARE(bed.folderOf(1), listed);
        // Row 0 is always "..", so this double click goes one folder up.
        emit bed.pane(1)->doubleClicked(bed.pane(1)->model()->index(0, 0));
        QCOMPARE(bed.folderOf(1), afterUp);
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    void doubleClickOnAFilePullsIt()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a.txt"});
        QVERIFY(bed.openPanes());
        bed.select(2, {"/sdcard/a.txt"});
        // Row 1 is a.txt, the only entry after "..".
        emit bed.pane(2)->doubleClicked(bed.pane(2)->model()->index(1, 0));
        // Asked first; the scripted answer is No.
        QCOMPARE(bed.prompt().texts(), QStringList{"Pull file(s)?"});
        // A file is not a folder: the double click leaves the pane where it was.
        QCOMPARE(bed.folderOf(2), QStringLiteral("/sdcard/"));
    }

    void goToWhatIsNoFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("missing") << "/nope";
        QTest::newRow("a file") << "/sdcard/a.txt";
    }

    void goToWhatIsNoFolder()
    {
        QFETCH(QString, typed);
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a.txt"});
        QVERIFY(bed.openPanes());
        const int mark = bed.mark();
        bed.dialog->findChild<QLineEdit*>("customdir")->setText(typed);
        bed.dialog->on_goButton_clicked();
        QCOMPARE(bed.prompt().texts(), QStringList{typed + " :Directory not found."});
        // The failed folder test is the only call: nothing is listed again after it.
        QCOMPARE(bed.callsSince(mark).size(), 1); // the folder test only
        // The pane keeps its old listing, and the line edit keeps the typed text.
        QCOMPARE(bed.items(1), (QStringList{"..", "/sdcard/a.txt"}));
        QCOMPARE(bed.dialog->findChild<QLineEdit*>("customdir")->text(), typed);
    }

    void contextMenu_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("enabled");
        // These four stay enabled with nothing selected; one selection adds Copy, Move, Rename,
        // Delete, Pull and Edit text, while two leave out Rename and Edit text, which take a
        // single entry.
        const QStringList always{"Mkdir", "New text", "Home", "Close"};
        QTest::newRow("nothing selected") << QStringList{} << always;
        QTest::newRow("one") << QStringList{"/sdcard/a.txt"}
                             << QStringList{"Copy", "Move", "Rename", "Delete", "Mkdir", "Pull", "Edit text",
                                            "New text", "Home", "Close"};
        QTest::newRow("two") << QStringList{"/sdcard/a.txt", "/sdcard/b.txt"}
                             << QStringList{"Copy", "Move", "Delete", "Mkdir", "Pull", "New text", "Home", "Close"};
    }

    void contextMenu()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, enabled);
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"a.txt", "b.txt"});
        QVERIFY(bed.openPanes());
        // An empty selection in pane 1 makes it the active pane, so the menu below must be what
        // moves the activity to pane 2.
        bed.select(1, {}); // pane 1 active
        CustomListWidget* pane = bed.pane(2);
        for (const QString& text : selected)
            pane->findItems(text, Qt::MatchExactly).first()->setSelected(true);
        QStringList texts;
        // texts is compared right after sendEvent, so this zero timer has to run while the event
        // is being handled; it collects the enabled actions other than separators, in menu order,
        // and closes the menu.
        QTimer::singleShot(0, [&texts, pane] {
            for (QAction* action : pane->menu()->actions()) {
                if (!action->isSeparator() && action->isEnabled())
                    texts << action->text();
            }
            pane->menu()->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), pane->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(pane->viewport(), &event);
        QCOMPARE(texts, enabled);
        // The menu made pane 2 the active one: Mkdir names its folder.
        bed.dialog->setPath2("/sdcard/Music/");
        bed.scenario().addRegex(on("shell mkdir -p "), "morvane-done\n");
        bed.window.rescript();
        bed.prompt().queueText("x", true);
        bed.dialog->on_mkdirButton_clicked();
        QVERIFY(joined(bed.calls()).contains("shell mkdir -p '/sdcard/Music/x'" + Done));
    }

    void progressBarMovesWhileACommandRuns()
    {
        FileManagerBed bed;
        bed.folder("/sdcard/", {}, {"big.iso"});
        // The copy's answer waits on the "copy" gate, holding the copy open until the poll below
        // opens it.
        bed.scenario().addRegex(on("shell cp -R "), "morvane-done\n").gate(bed.window.env().gatePath("copy"));
        QVERIFY(bed.openPanes());
        bed.dialog->setPath2("/sdcard/Music/");
        bed.select(1, {"/sdcard/big.iso"});
        bed.prompt().queueButton(Prompt::Yes);
        auto* bar = bed.dialog->findChild<QProgressBar*>("usbprogressBar");
        QList<int> values;
        bool visible = false;
        int timers = 0;
        // The copy's wait comes after the check of the target's name.
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        // Every 10 ms the poll looks for the bar; the 10 s cap makes it go on even when the bar
        // never shows, so the gate is still opened and the copy returns.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!bar->isVisible() && waited.elapsed() < 10000)
                return;
            poll.stop();
            // Inside the copy's wait: the window still handles events.
            visible = bar->isVisible();
            for (QTimer* timer : bed.dialog->findChildren<QTimer*>())
                timers += timer->isActive() && timer->interval() == 2000;
            values << bar->value();
            // From 99 the first tick gives 100 and the next starts over at 1, which is why values
            // ends as 0, 100, 1, with 0 being the bar's value when the copy began.
            bar->setValue(99);
            bed.dialog->usbTimerEvent();
            values << bar->value();
            bed.dialog->usbTimerEvent();
            values << bar->value();
            // Opening the gate lets the copy's answer come, which ends copy_or_move.
            bed.window.env().openGate("copy");
        });
        poll.start();
        // Returns only after the poll opened the gate, so every check below sees the state after
        // the copy.
        bed.dialog->copy_or_move(0);
        QVERIFY(visible);
        QCOMPARE(timers, 1);
        QCOMPARE(values, (QList<int>{0, 100, 1}));
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 0);
        // No 2000 ms timer is left among the dialog's children once the copy is done, active or
        // not.
        int left = 0;
        for (QTimer* timer : bed.dialog->findChildren<QTimer*>())
            left += timer->interval() == 2000;
        QCOMPARE(left, 0);
    }
};

QTEST_MAIN(FileManagerTest)
#include "tst_filemanager.moc"
