/*
 * Tests the Kodi "Edit XML" action of the file manager window against a scripted adb stub.
 * scriptFind scripts the busybox find answer, openWindow scripts the device probes and adds a
 * connected device, and choose queues the chooser's answer. Each test queues its dialog and button
 * answers on the prompt before it triggers actionEdit_XML, so the answers must be queued in the
 * order the action shows its windows. The tests then check the texts shown, the log, the adb calls
 * made since a mark, and the host-side copy of the device file.
 */
#include "testenv.h"
#include "filemanagerbed.h"

#include "editor/listfiledialog.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

// Edit XML of the Kodi menu against the adb stand-in: the choice of the
// file in Kodi's userdata folder and the edit round trip.
class KodiXmlEditTest : public QObject {
    Q_OBJECT

    const QString userdata = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata/");
    // The editor closed after typing, and Save chosen in its question.
    static constexpr int closedThenSaved = 2;

    // The window with "Box" selected, busybox on it and no relocation file.
    static bool openWindow(FileManagerBed& bed)
    {
        // Each scripted rule is anchored with $, so it only answers the exact command; the sdk
        // answer of 28 fixes the Android level the window sees.
        bed.scenario().addRegex(on("shell ls /data/local/tmp/morvane$"), "busybox\nfind\n");
        bed.scenario().addRegex(on("shell ls " + esc(Busybox) + "$"), Busybox + "\n");
        bed.scenario().addRegex(on("shell getprop ro.build.version.sdk$"), "28\n");
        bed.scenario().addRegex(on("shell test -e '/sdcard/xbmc_env.properties' "), "morvane-no\n");
        // Files are offered to the plain-text editor dialog, whose methods text, setText and
        // reject the editor tests below use.
        bed.plainFilesToEdit();
        bed.window.open();
        return bed.window.addConnectedDevice("Box", "192.168.1.50");
    }

    // Not static because it reads the userdata member; the -name pattern and PrintedEnd are
    // escaped so the regex matches the literal command.
    void scriptFind(FileManagerBed& bed, const QString& output)
    {
        bed.scenario().addRegex(
            on("shell " + esc(Busybox) + " find " + word(userdata) + " -maxdepth 1 -name '\\*\\.xml'" + esc(PrintedEnd) + "$"),
            output);
    }

    // The next chooser gets this entry selected, then Select.
    static void choose(FileManagerBed& bed, int row, QStringList* offered = nullptr)
    {
        // The offered entries are read before any selection, so they show exactly what the chooser
        // listed. A negative row still clicks Select with nothing selected, which is the "No file
        // selected" case.
        bed.prompt().queueDialog([row, offered](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("flistWidget");
            if (offered) {
                for (int i = 0; i < list->count(); ++i)
                    *offered << list->item(i)->text();
            }
            if (row >= 0)
                list->item(row)->setSelected(true);
            dialog->findChild<QPushButton*>("selectButton")->click();
            return dialog->result();
        });
    }

private slots:
    // Every test must leave no top-level children, so a dialog that is never closed fails the run.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void noFiles_data()
    {
        QTest::addColumn<QString>("output");
        // All three outputs hold no XML path; the error lines must still end in "No files found"
        // rather than be offered as files.
        QTest::newRow("no XML files") << "";
        QTest::newRow("no userdata folder")
            << "find: " + userdata + ": No such file or directory\n";
        QTest::newRow("an error line only") << "find: " + userdata + ": Permission denied\n";
    }
    void noFiles()
    {
        QFETCH(QString, output);
        FileManagerBed bed;
        scriptFind(bed, output);
        QVERIFY(openWindow(bed));
        bed.window.window().actionEdit_XML->trigger();
        QCOMPARE(bed.texts(), QStringList{"No files found"});
        QVERIFY(bed.prompt().ofKind("dialog").isEmpty());
        const QStringList log = bed.log();
        QCOMPARE(log.last(), QStringLiteral("no files found!"));
        // The find error is logged trimmed, just before the "no files found!" line.
        if (!output.isEmpty())
            QCOMPARE(log.at(log.size() - 2), output.trimmed());
    }

    void choiceOfTheFile_data()
    {
        QTest::addColumn<int>("row"); // -2: Cancel, -1: Select with nothing selected
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Cancel") << -2 << QStringList{};
        QTest::newRow("nothing selected") << -1 << QStringList{"No file selected"};
    }
    void choiceOfTheFile()
    {
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        FileManagerBed bed;
        scriptFind(bed, printed({userdata + "sources.xml", userdata + "guisettings.xml"}));
        QVERIFY(openWindow(bed));
        QStringList offered;
        // Cancel rejects without clicking Select, yet still records what was offered.
        if (row == -2)
            bed.prompt().queueDialog([&offered](QDialog* dialog) {
                auto* list = dialog->findChild<QListWidget*>("flistWidget");
                for (int i = 0; i < list->count(); ++i)
                    offered << list->item(i)->text();
                return int(QDialog::Rejected);
            });
        else
            choose(bed, row, &offered);
        // The mark limits the call check to this trigger: no pull may happen when no file is
        // chosen.
        const int mark = bed.mark();
        bed.window.window().actionEdit_XML->trigger();
        QCOMPARE(offered, (QStringList{userdata + "sources.xml", userdata + "guisettings.xml"}));
        QCOMPARE(bed.prompt().ofKind("dialog").first().title, QStringLiteral("XML Files"));
        QCOMPARE(bed.texts(), texts);
        QCOMPARE(indexOfMatch(joined(bed.callsSince(mark)), "^pull "), -1);
    }

    void editOfTheChosenFile_data()
    {
        QTest::addColumn<bool>("pullWorks");
        // closedThenSaved is 2, which is distinct from Rejected (0) and Accepted (1), so one int
        // column carries all three editor outcomes.
        QTest::addColumn<int>("editor"); // the editor's result, or closedThenSaved
        QTest::addColumn<QByteArray>("onDevice");
        QTest::newRow("saved") << true << int(QDialog::Accepted) << QByteArray("<settings>new \xe2\x82\xac</settings>\n");
        QTest::newRow("closed after typing, Save asked") << true << closedThenSaved
                                                         << QByteArray("<settings>new \xe2\x82\xac</settings>\n");
        QTest::newRow("editor cancelled") << true << int(QDialog::Rejected) << QByteArray("<settings>old \xe2\x82\xac</settings>\n");
        // With the pull failing, the editor is never shown, so the editor value of 0 is not used.
        QTest::newRow("pull fails") << false << 0 << QByteArray("<settings>old \xe2\x82\xac</settings>\n");
    }
    void editOfTheChosenFile()
    {
        QFETCH(bool, pullWorks);
        QFETCH(int, editor);
        QFETCH(QByteArray, onDevice);
        FileManagerBed bed;
        const QString file = userdata + "guisettings.xml";
        scriptFind(bed, printed({file}));
        const QString failed = missingPullAnswer(file);
        // A failed pull answers with exit code 1; a working one gets Effect::Pull so the stub
        // copies the host file into the scripts folder.
        AdbStubScenario::Rule& pull = bed.scenario().addRegex(on("pull " + esc(file) + " "),
                                                              pullWorks ? pulledAnswer(file) : failed, pullWorks ? 0 : 1);
        if (pullWorks)
            pull.effect(AdbStubScenario::Effect::Pull);
        scriptPushesArrive(bed.scenario());
        // The euro sign's UTF-8 bytes check that the round trip keeps non-ASCII bytes intact.
        QVERIFY(writeHostFile(bed.devicePath(file), "<settings>old \xe2\x82\xac</settings>\n"));
        QVERIFY(openWindow(bed));
        choose(bed, 0);
        bed.prompt().queueDialog([editor](QDialog* dialog) {
            auto* edit = qobject_cast<editorDialog*>(dialog);
            // setText changes the text and the lambda returns the chosen result directly, without
            // the editor's own close question.
            if (editor != closedThenSaved) {
                edit->setText(edit->text().replace("old", "new"));
                return editor;
            }
            // Typed, then Escape (or the close button): the editor asks.
            QTextCursor typed = edit->findChild<QPlainTextEdit*>("editorBrowser")->document()->find("old");
            typed.insertText("new");
            edit->reject();
            return edit->result();
        });
        if (editor == closedThenSaved)
            bed.prompt().queueButton(Prompt::Save);
        bed.prompt().queueButton(Prompt::Yes);
        const int mark = bed.mark();
        bed.window.window().actionEdit_XML->trigger();

        QCOMPARE(readHostFile(bed.devicePath(file)), onDevice);
        const QStringList calls = joined(bed.callsSince(mark));
        // The pull lands in scriptsDir under the file's base name.
        QCOMPARE(calls.at(indexOfMatch(calls, "^pull ")), "pull " + file + " " + bed.scriptsDir() + "/guisettings.xml");
        if (!pullWorks) {
            QCOMPARE(bed.texts(), QStringList{"Edit failed remote object '" + file + "' does not exist"});
            QVERIFY(bed.log().contains("edit failed"));
            return;
        }
        // After an edit the pulled working copy is removed from scriptsDir.
        QVERIFY(QDir(bed.scriptsDir()).entryList(QDir::Files).isEmpty());
        if (editor == QDialog::Rejected) {
            QVERIFY(bed.texts().isEmpty());
            QCOMPARE(indexOfMatch(calls, "^push "), -1);
            return;
        }
        QStringList asked{"Save " + file + "?"};
        if (editor == closedThenSaved)
            asked.prepend("Save the changes to guisettings.xml?");
        QCOMPARE(bed.texts(), asked);
        QCOMPARE(bed.prompt().ofKind("question").last().title, QStringLiteral("Save"));
        // The .bak copy holds the old bytes.
        QCOMPARE(readHostFile(bed.devicePath(file + ".bak")), QByteArray("<settings>old \xe2\x82\xac</settings>\n"));
        // The mv into .bak must come before the mv into the real name. backup > 0 also proves a
        // call precedes it, the pull being the first.
        const int backup = indexOfMatch(calls, " elif mv \\S+ " + word(file + ".bak") + " ;");
        QVERIFY(backup > 0);
        QVERIFY(backup < indexOfMatch(calls, " elif mv \\S+ " + word(file) + " ;"));
    }

    // A backup push that fails abandons the edit: the box names the file,
    // with its blank before "failed", and the device file stays.
    void backupPushFailed()
    {
        FileManagerBed bed;
        const QString file = userdata + "sources.xml";
        scriptFind(bed, printed({file}));
        bed.scenario().addRegex(on("pull " + esc(file) + " "), pulledAnswer(file)).effect(AdbStubScenario::Effect::Pull);
        // Exit code 1 with adb's failure text for the .bak push only, so the main push is never
        // reached.
        bed.scenario().addRegex(on("push \\S+sources\\.xml\\.bak "),
                                adbFailedPushAnswer("sources.xml.bak", userdata, "remote write failed: No space left on device"),
                                1);
        scriptPushesArrive(bed.scenario());
        QVERIFY(writeHostFile(bed.devicePath(file), "<sources>old</sources>\n"));
        QVERIFY(openWindow(bed));
        choose(bed, 0);
        bed.prompt().queueDialog([](QDialog* dialog) {
            auto* edit = qobject_cast<editorDialog*>(dialog);
            edit->setText(edit->text().replace("old", "new"));
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);

        bed.window.window().actionEdit_XML->trigger();

        const QStringList texts = bed.texts();
        // Two boxes are expected: the Save question and the failure box.
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.last().startsWith("Backup of sources.xml failed. Edit abandoned.\nThe edited text is kept in "),
                 qPrintable(texts.last()));
        QVERIFY(bed.log().contains("Backup of sources.xml failed"));
        // The device file keeps the old text because the edit stops before the main push.
        QCOMPARE(readHostFile(bed.devicePath(file)), QByteArray("<sources>old</sources>\n"));
    }

    // No to "Save P?" is a second thought, not a discard: the editor comes
    // back with the typed text, and a later Save still saves it.
    void saveAnsweredNoGoesBackToTheEditor()
    {
        FileManagerBed bed;
        const QString file = userdata + "guisettings.xml";
        scriptFind(bed, printed({file}));
        bed.scenario().addRegex(on("pull " + esc(file) + " "), pulledAnswer(file)).effect(AdbStubScenario::Effect::Pull);
        scriptPushesArrive(bed.scenario());
        QVERIFY(writeHostFile(bed.devicePath(file), "<settings>old</settings>\n"));
        QVERIFY(openWindow(bed));
        choose(bed, 0);
        QString reopenedWith;
        bed.prompt().queueDialog([](QDialog* dialog) {
            auto* edit = qobject_cast<editorDialog*>(dialog);
            edit->setText(edit->text().replace("old", "new"));
            return int(QDialog::Accepted);
        });
        // No to the first Save reopens the editor; the second queued dialog captures its text, and
        // the final Yes saves it.
        bed.prompt().queueButton(Prompt::No);
        bed.prompt().queueDialog([&](QDialog* dialog) {
            reopenedWith = qobject_cast<editorDialog*>(dialog)->text();
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);
        bed.window.window().actionEdit_XML->trigger();

        QCOMPARE(reopenedWith, QString("<settings>new</settings>\n"));
        // The Save question is asked twice, once per editor pass.
        QCOMPARE(bed.texts(), (QStringList{"Save " + file + "?", "Save " + file + "?"}));
        QCOMPARE(readHostFile(bed.devicePath(file)), QByteArray("<settings>new</settings>\n"));
    }
};

// Builds the test application and runs every private slot in turn.
QTEST_MAIN(KodiXmlEditTest)
#include "tst_kodixmledit.moc"
