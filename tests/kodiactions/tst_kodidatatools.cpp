/*
 * Tests MainWindow's Kodi data tools and their dialogs with scripted adb answers: the cache dialog
 * and its XML write, thumbnail deletion, the keymap push, the splash screen, the data size and the
 * storage permission. Each test scripts a KodiStandIn box's shell answers, opens the window with
 * the connected device "Box", queues prompt answers and dialog callbacks, triggers one action, and
 * compares the recorded prompts, the device commands and the status label. Most answers are keyed
 * by the whole shell text, so any change in a command's wording makes its rule miss. processEnv_
 * holds one TestEnv for the whole suite.
 */
#include "adbpushes.h"
#include "kodistandin.h"

#include "kodi/backupdialog.h"
#include "kodi/cachedialog.h"
#include "kodi/datadialog.h"
#include "kodi/setpdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

// Edit Cache, thumbnails, keymap, splash screen, data size and the storage
// permission against the adb stand-in.
class KodiDataToolsTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    // Kodi's data folder in its default place on internal storage.
    const QString dataFolder = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi");
    const QString relocation = QStringLiteral("/sdcard/xbmc_env.properties");

    // Clicks a push button of that name, or else the radio button of that name, and returns mode,
    // memory size and read factor joined by spaces.
    static QString clickAndRead(cacheDialog& dialog, const char* button)
    {
        dialog.findChild<QPushButton*>(button) ? dialog.findChild<QPushButton*>(button)->click()
                                               : dialog.findChild<QRadioButton*>(button)->click();
        return QString::number(dialog.bufferMode()) + " " + dialog.memorySize() + " " + dialog.readFactor();
    }

    // "test -e PATH" asked so that the device answers either way.
    static AdbStubScenario::Rule& answerExists(KodiStandIn& box, const QString& path, bool exists = true)
    {
        // Matches the whole command including both echo branches, unlike the prefix match of
        // KodiStandIn::pathExists.
        return box.answer("test -e " + box.word(path) + " && echo morvane-yes || echo morvane-no",
                          exists ? "morvane-yes\n" : "morvane-no\n");
    }

    // A box with Kodi installed in its default place and no relocation file.
    void scriptKodi(KodiStandIn& box)
    {
        // Scripts the SDK and busybox lookups, no relocation file, and a package list that
        // includes org.xbmc.kodi.
        box.scriptDevice();
        box.noRelocationFile();
        box.answer("pm list packages && echo morvane-done || echo morvane-failed:$?", "package:com.android.shell\npackage:org.xbmc.kodi\nmorvane-done\n");
    }

    // The shown entries as "kind: text", without the dialogs.
    static QStringList boxes(const RecordingPrompt& prompt)
    {
        // Skips the dialogs and file choosers so that only message boxes are compared, as "kind:
        // text" in their order.
        QStringList texts;
        for (const RecordingPrompt::Shown& shown : prompt.shown) {
            if (shown.kind != "dialog" && shown.kind != "getOpenFileName")
                texts << shown.kind + ": " + shown.text;
        }
        return texts;
    }

private slots:
    // One TestEnv serves every test and is released in cleanupTestCase.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void cleanupTestCase() { processEnv_.reset(); }

    // Enter where the focus starts presses the dialog's OK (Write XML in
    // the cache dialog), never Cancel or another button.
    void enterAccepts_data()
    {
        QTest::addColumn<QString>("dialogName");
        QTest::newRow("Move Kodi Data") << "dataDialog";
        QTest::newRow("Cache settings") << "cacheDialog";
        QTest::newRow("storage permission") << "setpDialog";
        QTest::newRow("Kodi Backup") << "backupDialog";
    }
    void enterAccepts()
    {
        QFETCH(QString, dialogName);
        QScopedPointer<QDialog> dialog;
        if (dialogName == "dataDialog") {
            // The data dialog gets one entry so that pressing Enter has a path to accept.
            auto* move = new dataDialog;
            move->setList({"/storage/1A2B-3C4D"});
            dialog.reset(move);
        } else if (dialogName == "cacheDialog") {
            dialog.reset(new cacheDialog);
        } else if (dialogName == "setpDialog") {
            dialog.reset(new setpDialog);
        } else {
            dialog.reset(new backupDialog);
        }
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.data()));
        // Return goes to the widget holding focus, or to the dialog when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.data(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        if (dialogName == "cacheDialog")
            QCOMPARE(cacheDialog::resultCode(), 2);
        if (dialogName == "dataDialog")
            QCOMPARE(dataDialog::selection(), QString("/storage/1A2B-3C4D"));
    }

    void cacheDialogPresets()
    {
        cacheDialog dialog;
        // The combo box shows one less than the mode passed in: mode 1 appears as "0".
        dialog.setBufferMode(1);
        QCOMPARE(dialog.findChild<QComboBox*>("buffermode")->currentText(), QString("0"));
        QCOMPARE(clickAndRead(dialog, "cpreset1"), QString("1 0 10"));
        QCOMPARE(clickAndRead(dialog, "cpreset2"), QString("2 104857600 1"));
        QCOMPARE(clickAndRead(dialog, "cpreset3"), QString("2 52428800 1"));
        // With xmlcheck ticked, reset gives mode 2, 20971520 and factor 1, clears all three
        // presets and turns on the legacy format.
        dialog.findChild<QCheckBox*>("xmlcheck")->setChecked(true);
        QCOMPARE(clickAndRead(dialog, "resetcxml"), QString("2 20971520 1"));
        for (const char* preset : {"cpreset1", "cpreset2", "cpreset3"})
            QVERIFY(!dialog.findChild<QRadioButton*>(preset)->isChecked());
        QVERIFY(dialog.legacyFormat());
        // The masks keep digits only.
        dialog.findChild<QLineEdit*>("buffersize")->setText("12ab34");
        QCOMPARE(dialog.memorySize(), QString("1234"));
    }

    void cacheDialogCopy()
    {
        RecordingPrompt prompt;
        cacheDialog dialog;
        // Copy is clicked twice; the clipboard holds only the second copy, in the legacy network
        // form.
        dialog.setBufferMode(3);
        dialog.setMemorySize("123456789");
        dialog.setReadFactor("4");
        dialog.findChild<QPushButton*>("copyxml")->click();
        dialog.setMemorySize("1");
        dialog.setLegacyFormat(true);
        // Mode 3 is written as 2, the same one-below shift the combo box shows.
        dialog.findChild<QPushButton*>("copyxml")->click();
        QCOMPARE(prompt.clipboard,
                 QString("<advancedsettings>\n  <network>\n    <buffermode>2</buffermode>\n"
                         "    <cachemembuffersize>1</cachemembuffersize>\n    <readbufferfactor>4</readbufferfactor>\n"
                         "  </network>\n</advancedsettings>\n"));
        // The dialog was never closed, so its result is still 0.
        QCOMPARE(dialog.result(), 0); // Copy does not close the dialog
    }

    void cacheWrite_data()
    {
        QTest::addColumn<bool>("fileOnDevice");
        QTest::addColumn<QString>("backupOutput");
        QTest::addColumn<QString>("pushOutput");
        QTest::addColumn<int>("pushExit");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("pushed");
        const QString local = QStringLiteral("/home/x/advancedsettings.xml");
        // The scripted push answer names this local path, the file the tool writes before pushing.
        const QString pushed = adbPushedAnswer(local);
        QTest::newRow("new file") << false << "" << pushed << 0 << QStringList{"information: advancedsettings.xml written"}
                                  << true;
        QTest::newRow("existing file kept as .old")
            << true << "" << pushed << 0
            << QStringList{"question: advancedsettings.xml exists. Overwrite?\n(will backup original)",
                           "information: advancedsettings.xml written"}
            << true;
        QTest::newRow("push refused")
            << false << ""
            << adbFailedPushAnswer(local, dataFolder + "/userdata/advancedsettings.xml",
                                   "remote couldn't create file: Read-only file system")
            << 1
            << QStringList{"critical: See log: error pushing xml from PC to device\n" + dataFolder
                           + "/userdata/advancedsettings.xml"}
            << true;
        // A failing backup prints cp's error instead of morvane-done, and then no push may happen.
        QTest::newRow("backup fails: nothing replaced")
            << true << "cp: can't create '/sdcard/x.old': Read-only file system\n" << pushed << 0
            << QStringList{"question: advancedsettings.xml exists. Overwrite?\n(will backup original)",
                           "critical: advancedsettings.xml could not be backed up, so it was not replaced. See log."}
            << false;
    }
    void cacheWrite()
    {
        QFETCH(bool, fileOnDevice);
        QFETCH(QString, backupOutput);
        QFETCH(QString, pushOutput);
        QFETCH(int, pushExit);
        QFETCH(QStringList, shown);
        QFETCH(bool, pushed);
        // The scripts cover the data folder, the file and its .old copy, the backup cp, the push
        // with the row's exit code, and the moves into place.
        const QString deviceFile = dataFolder + "/userdata/advancedsettings.xml";
        KodiStandIn box;
        scriptKodi(box);
        answerExists(box, dataFolder);
        answerExists(box, deviceFile, fileOnDevice);
        answerExists(box, deviceFile + ".old", false); // no earlier backup to keep
        box.answer("cp " + box.word(deviceFile) + " " + box.word(deviceFile + ".old") + " && echo morvane-done || echo morvane-failed:$?",
                   backupOutput.isEmpty() ? "morvane-done\n" : backupOutput);
        box.bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 push ", pushOutput, pushExit);
        scriptMovesIntoPlace(box.bed.scenario(), "^-s 192\\.168\\.1\\.50:5555 ");
        box.open();
        // The callback picks preset 2 and clicks Write XML; Yes is queued for the overwrite
        // question, which only rows with a file on the device ask.
        box.bed.prompt().queueDialog([](QDialog* dialog) {
            dialog->findChild<QRadioButton*>("cpreset2")->click();
            dialog->findChild<QPushButton*>("writecxml")->click();
            return dialog->result();
        });
        box.bed.prompt().queueButton(Prompt::Yes);

        box.bed.window().cacheButton_clicked();

        QCOMPARE(boxes(box.bed.prompt()), shown);
        // The tool writes the XML to this local file under the data folder's scripts folder before
        // pushing it.
        const QString local = box.bed.env().dataDir() + "scripts/advancedsettings.xml";
        const QList<QStringList> calls = box.bed.deviceCalls(box.serial);
        // Searches backward for the last push call; whether one exists must match the row.
        int at = calls.size() - 1;
        while (at >= 0 && calls.at(at).value(0) != "push")
            --at;
        QCOMPARE(at >= 0, pushed);
        if (!pushed)
            return;
        QVERIFY(!pushedBeside(calls.at(at), local, deviceFile).isEmpty());
        // The moves into place are checked only after a successful push.
        const QString problem = pushExit == 0 ? pushIntoPlaceProblem(calls, at, local, deviceFile) : QString();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QFile file(local);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QString("<advancedsettings>\n  <cache>\n    <buffermode>1</buffermode>\n"
                         "    <memorysize>104857600</memorysize>\n    <readfactor>1</readfactor>\n  </cache>\n"
                         "</advancedsettings>\n"));
        // The backup cp must appear among the commands exactly when the device already had the
        // file.
        QCOMPARE(box.commands().contains("shell cp " + box.word(deviceFile) + " " + box.word(deviceFile + ".old")
                                         + " && echo morvane-done || echo morvane-failed:$?"),
                 fileOnDevice);
    }

    void cacheWithoutKodiData()
    {
        KodiStandIn box;
        scriptKodi(box);
        // With the data folder missing, only the error box is shown.
        answerExists(box, dataFolder, false);
        box.open();
        box.bed.window().cacheButton_clicked();
        QCOMPARE(boxes(box.bed.prompt()), QStringList{"critical: Cache folder missing. Run Kodi to create it."});
    }

    void deleteThumbnails_data()
    {
        QTest::addColumn<QString>("relocationValue"); // empty: no relocation file
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("databaseOutput");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("ending"); // in the status bar
        QTest::newRow("deleted") << "" << int(Prompt::Yes) << "" << "information: Thumnails deleted" << true
                                 << "Thumbnail removal of Box done";
        QTest::newRow("databases missing")
            << "" << int(Prompt::Yes) << "rm: can't remove '/x/Textures*.db': No such file or directory\n"
            << "critical: Errors. See log" << true << "Thumbnail removal of Box failed. See log.";
        QTest::newRow("answer No") << "" << int(Prompt::No) << "" << "question: Delete Thumbnails?" << false << "";
        QTest::newRow("relocation climbs out of Kodi's folder")
            << "/sdcard/.." << int(Prompt::Yes) << "" << "critical: /sdcard/../.kodi is not Kodi's data folder. Nothing was removed."
            << false << "";
    }
    void deleteThumbnails()
    {
        QFETCH(QString, relocationValue);
        QFETCH(int, answer);
        QFETCH(QString, databaseOutput);
        QFETCH(QString, shown);
        QFETCH(bool, removed);
        QFETCH(QString, ending);
        // A relocation value moves the folder to that value plus "/.kodi"; empty keeps the default
        // folder.
        const QString folder = relocationValue.isEmpty() ? dataFolder : relocationValue + "/.kodi";
        KodiStandIn box;
        box.scriptDevice();
        // noRelocationFile is scripted in every row; with a relocation value it is added after the
        // relocation file's rule for the same command.
        if (!relocationValue.isEmpty())
            box.relocationFile("xbmc.data=" + relocationValue + "\n");
        box.noRelocationFile();
        answerExists(box, folder + "/userdata/Thumbnails");
        box.answer("rm -r " + box.word(folder + "/userdata/Thumbnails") + " && echo morvane-done || echo morvane-failed:$?", "morvane-done\n");
        // The Textures*.db pattern stays outside the quotes so that the device shell expands it.
        box.answer("rm -r " + box.word(folder + "/userdata/Database/") + "Textures*.db && echo morvane-done || echo morvane-failed:$?",
                   databaseOutput.isEmpty() ? "morvane-done\n" : databaseOutput);
        box.open();
        box.bed.prompt().queueButton(answer);

        box.bed.window().on_actiondelthumb_triggered();

        QCOMPARE(boxes(box.bed.prompt()).last(), shown);
        const QStringList removals{
            "shell rm -r " + box.word(folder + "/userdata/Thumbnails") + " && echo morvane-done || echo morvane-failed:$?",
            "shell rm -r " + box.word(folder + "/userdata/Database/") + "Textures*.db && echo morvane-done || echo morvane-failed:$?"};
        // The last two commands must be exactly both removals when removal is expected.
        QCOMPARE(box.commands().mid(box.commands().size() - 2) == removals, removed);
        if (!removed)
            QVERIFY(!box.commands().join("\n").contains("rm -r"));
        // The status bar stays empty when nothing was removed.
        QCOMPARE(box.bed.window().statusLabel->text(), ending);
    }

    void pushRemote()
    {
        KodiStandIn box;
        scriptKodi(box);
        const QString keymaps = dataFolder + "/userdata/keymaps/";
        answerExists(box, dataFolder);
        answerExists(box, keymaps, false);
        box.answer("mkdir -p " + box.word(keymaps) + " && echo morvane-done || echo morvane-failed:$?", "morvane-done\n");
        // The file name holds a space and double quotes, so the push must quote the local path
        // correctly.
        const QString keymap = box.bed.env().home() + "/my \"remote\".xml";
        box.bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 push ", adbPushedAnswer(keymap));
        scriptMovesIntoPlace(box.bed.scenario(), "^-s 192\\.168\\.1\\.50:5555 ");
        box.open();
        box.bed.prompt().queueFile(keymap);
        box.bed.prompt().queueButton(Prompt::Yes);

        box.bed.window().on_actionPush_remote_triggered();

        // The folder is made before the file is chosen; the destination keeps its doubled "/".
        QVERIFY(box.commands().contains("shell mkdir -p " + box.word(keymaps) + " && echo morvane-done || echo morvane-failed:$?"));
        const QList<QStringList> calls = box.bed.deviceCalls(box.serial);
        // The push is expected as the next-to-last device call, with the move into place after it.
        const QString problem = pushIntoPlaceProblem(calls, calls.size() - 2, keymap, keymaps + "/keyboard.xml");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The chooser's title and filter are recorded on its own prompt entry.
        const RecordingPrompt::Shown chooser = box.bed.prompt().ofKind("getOpenFileName").first();
        QCOMPARE(chooser.title, QString("Choose remote xml file"));
        QCOMPARE(chooser.items, QStringList{"Files (*.xml)"});
        QCOMPARE(boxes(box.bed.prompt()),
                 (QStringList{"question: " + keymap + " selected. Continue?", "information: Remote xml installed."}));
        // The log line starts with "push remote:" followed by adb's trimmed answer.
        QVERIFY(box.bed.logLines().contains("push remote:" + adbPushedAnswer(keymap).trimmed()));
    }

    void pushRemoteWithoutKodi()
    {
        KodiStandIn box;
        box.scriptDevice();
        // The package list lacks org.xbmc.kodi, so the action stops with an error before any push.
        box.answer("pm list packages && echo morvane-done || echo morvane-failed:$?", "package:com.android.shell\nmorvane-done\n");
        box.open();
        box.bed.window().on_actionPush_remote_triggered();
        QCOMPARE(boxes(box.bed.prompt()), QStringList{"critical: org.xbmc.kodi not installed"});
    }

    void splashScreen()
    {
        KodiStandIn box;
        scriptKodi(box);
        const QString media = dataFolder + "/media";
        answerExists(box, media);
        const QString image = box.bed.env().home() + "/beach.jpg";
        // The push answers with adb's failure text and exit code 1.
        box.bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 push ",
                                    adbFailedPushAnswer(image, media + "/splash.png",
                                                        "remote write failed: No space left on device"),
                                    1);
        box.open();
        box.bed.prompt().queueFile(image);
        box.bed.prompt().queueButton(Prompt::Yes);

        box.bed.window().on_actionSplash_Screen_triggered();

        // A JPEG goes to splash.png all the same.
        const QList<QStringList> calls = box.bed.deviceCalls(box.serial);
        // Some call must push the JPEG to splash.png, whatever the image's own extension.
        QVERIFY(std::any_of(calls.begin(), calls.end(), [&](const QStringList& call) {
            return !pushedBeside(call, image, media + "/splash.png").isEmpty();
        }));
        // The media folder exists, so no mkdir is sent.
        QVERIFY(!box.commands().join("\n").contains("mkdir"));
        QCOMPARE(boxes(box.bed.prompt()).last(), "critical: Splash screen installation failed.\n" + media + "/splash.png");
        QCOMPARE(box.bed.window().statusLabel->text(), QString("Splash screen of Box failed. See log."));
        QCOMPARE(box.bed.prompt().ofKind("getOpenFileName").first().items, QStringList{"Files (*.png *.jpg *.jpeg)"});
    }

    void dataSize_data()
    {
        QTest::addColumn<QString>("relocationText"); // empty: no relocation file
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("ending"); // in the status bar
        QTest::newRow("default place") << "" << "/sdcard/Android/data/org.xbmc.kodi"
                                       << "350M\t/sdcard/Android/data/org.xbmc.kodi\n" << "Kodi data size:  350M"
                                       << "Data size of Box done: 350M";
        // The relocation line ends in CRLF and names the files folder; the size is asked of the
        // package folder above it.
        QTest::newRow("relocated: the package folder")
            << "xbmc.data=/storage/1A2B-3C4D/Android/data/org.xbmc.kodi/files\r\n"
            << "/storage/1A2B-3C4D/Android/data/org.xbmc.kodi" << "1.2G\t/storage/1A2B-3C4D/Android/data/org.xbmc.kodi\n"
            << "Kodi data size:  1.2G" << "Data size of Box done: 1.2G";
        QTest::newRow("missing") << "" << "/sdcard/Android/data/org.xbmc.kodi"
                                 << "du: /sdcard/Android/data/org.xbmc.kodi: No such file or directory\n"
                                 << "Kodi data size:  No data found" << "Data size of Box done: No data found";
        // A lost device gives an empty size and a failed status rather than "No data found".
        QTest::newRow("device gone") << "" << "/sdcard/Android/data/org.xbmc.kodi"
                                     << "error: device '192.168.1.50:5555' not found\n" << "Kodi data size:  "
                                     << "Data size of Box failed. See log.";
    }
    void dataSize()
    {
        QFETCH(QString, relocationText);
        QFETCH(QString, folder);
        QFETCH(QString, du);
        QFETCH(QString, shown);
        QFETCH(QString, ending);
        KodiStandIn box;
        box.scriptDevice();
        if (relocationText.isEmpty())
            box.noRelocationFile();
        else
            box.relocationFile(relocationText);
        // du is answered only for this row's folder, quoted as the tool quotes it.
        box.answer("du -sh " + box.word(folder), du);
        box.open();

        box.bed.window().on_actionKodi_data_usage_triggered();

        QVERIFY(box.commands().contains("shell du -sh " + box.word(folder)));
        // The last recorded prompt is the size report, titled "Kodi Data".
        const RecordingPrompt::Shown report = box.bed.prompt().shown.last();
        QCOMPARE(report.title, QString("Kodi Data"));
        QCOMPARE(report.text, shown);
        QCOMPARE(box.bed.window().statusLabel->text(), ending);
    }

    void storagePermission_data()
    {
        QTest::addColumn<bool>("kodiPage");
        QTest::addColumn<QString>("typed"); // typed into the field when not empty
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Kodi page: the record's package")
            << true << "" << "shell appops set --uid 'org.xbmc.kodi' MANAGE_EXTERNAL_STORAGE deny && echo morvane-done || echo morvane-failed:$?"
            << "morvane-done\n" << "information: app permissions set";
        QTest::newRow("other page: typed, refused by appops")
            << false << "com.example.app"
            << "shell appops set --uid 'com.example.app' MANAGE_EXTERNAL_STORAGE deny && echo morvane-done || echo morvane-failed:$?"
            << "Error: No UID for com.example.app in user 0\n" << "critical: Error setting app permissions";
        // appops prints nothing when it worked, and so does a lost device.
        QTest::newRow("no answer")
            << true << "" << "shell appops set --uid 'org.xbmc.kodi' MANAGE_EXTERNAL_STORAGE deny && echo morvane-done || echo morvane-failed:$?"
            << "" << "critical: Error setting app permissions\nThe device cannot be reached: no answer from the device";
    }
    void storagePermission()
    {
        QFETCH(bool, kodiPage);
        QFETCH(QString, typed);
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        KodiStandIn box;
        box.scriptDevice();
        // A prefix rule answers any appops command, so the exact text is checked through
        // commands() afterwards.
        box.answerPrefix("appops set", answer);
        MainWindow& window = box.open();
        // The page in front decides whether the package field starts filled with org.xbmc.kodi or
        // empty.
        window.buttonStack->setCurrentIndex(kodiPage ? window.buttonStack->indexOf(window.kodiPage)
                                                     : window.buttonStack->indexOf(window.generalPage));
        QString prefilled;
        // The callback records the prefilled name, types the row's name if given, picks deny and
        // accepts.
        box.bed.prompt().queueDialog([&prefilled, typed](QDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>("pname");
            prefilled = field->text();
            if (!typed.isEmpty())
                field->setText(typed);
            dialog->findChild<QRadioButton*>("denyButton")->setChecked(true);
            return int(QDialog::Accepted);
        });

        window.on_actionSet_Kodi_permissions_triggered();

        QCOMPARE(prefilled, kodiPage ? QString("org.xbmc.kodi") : QString());
        // Apart from the lookups, the appops call must be the only device command.
        QCOMPARE(box.commands(), QStringList{command});
        QCOMPARE(boxes(box.bed.prompt()), QStringList{shown});
    }
};

QTEST_MAIN(KodiDataToolsTest)
#include "tst_kodidatatools.moc"
