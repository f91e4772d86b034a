#include "adbpushes.h"
#include "kodistandin.h"

#include "core/targetdevice.h"
#include "kodi/backupdialog.h"
#include "kodi/klogdialog.h"
#include "kodi/oslogdialog.h"
#include "sparselog.h"
#include "stallmeter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QtTest>

// View Kodi Log, the viewer of Kodi's logs on the PC and the partition
// chooser, against the adb stand-in.
class KodiLogViewerTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    const QString relocation = QStringLiteral("/sdcard/xbmc_env.properties");
    // The log folder the viewer searches when no relocation file exists; it ends in a slash
    // because the file names are appended to it directly.
    const QString logFolder = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi/temp/");

    // The device side of one log read: stat prints the file's size on the first line, then tail
    // prints at most its last 16777216 bytes (16 MB). A scripted answer is therefore a size line
    // followed by the text.
    static QString readCommand(const QString& path)
    {
        return "/data/local/tmp/morvane/busybox stat -c %s " + KodiStandIn::word(path)
               + " && /data/local/tmp/morvane/busybox tail -c 16777216 " + KodiStandIn::word(path);
    }
    // Looks only in the folder itself (-maxdepth 1) for a file named kodi.log, so the answer is
    // either that one path or something that is not a path.
    static QString findCommand(const QString& folder)
    {
        return "/data/local/tmp/morvane/busybox find " + KodiStandIn::word(folder) + " -maxdepth 1 -name kodi.log";
    }

    struct View {
        QString label;
        QString text;
    };
    // Reads the file name label and the text pane, looked up by object name, so a test can record
    // each state of the dialog before and after a button press.
    static View viewOf(QDialog* dialog)
    {
        return {dialog->findChild<QLabel*>("klogfileName")->text(),
                dialog->findChild<QPlainTextEdit*>("klogBrowser")->toPlainText()};
    }

    // The answer for kodi.old.log is scripted even in tests that never swap, because the viewer
    // may read both files.
    void scriptLogs(KodiStandIn& box, const QString& folder, const QString& current, const QString& former)
    {
        box.scriptDevice();
        box.answer(findCommand(folder), folder + "kodi.log\n");
        box.answer(readCommand(folder + "kodi.log"), current);
        box.answer(readCommand(folder + "kodi.old.log"), former);
    }

private slots:
    // The same TestEnv lives for the whole run. After each test, cleanup checks that the test left
    // no child processes behind.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void cleanupTestCase() { processEnv_.reset(); }

    // Swapping twice comes back to kodi.log. The copy button puts the text that is shown on the
    // clipboard and closes the dialog, so the handler returns the dialog's own result.
    void currentThenFormerLog()
    {
        KodiStandIn box;
        box.noRelocationFile();
        scriptLogs(box, logFolder, "24\nNOTICE: Starting Kodi\n", "17\nNOTICE: old run\n");
        box.open();
        // The handler runs while the action is still running, so views is filled before the action
        // returns and the comparisons below can use it.
        QList<View> views;
        box.bed.prompt().queueDialog([&views](QDialog* dialog) {
            views << viewOf(dialog);
            dialog->findChild<QPushButton*>("kswapButton")->click();
            views << viewOf(dialog);
            dialog->findChild<QPushButton*>("kswapButton")->click();
            views << viewOf(dialog);
            dialog->findChild<QPushButton*>("kcopyButton")->click();
            return dialog->result();
        });

        box.bed.window().on_actionView_Kodi_Log_triggered();

        QCOMPARE(views.size(), 3);
        QCOMPARE(views.at(0).label, QString("kodi.log"));
        QCOMPARE(views.at(0).text, QString("NOTICE: Starting Kodi\n"));
        QCOMPARE(views.at(1).label, QString("kodi.old.log"));
        QCOMPARE(views.at(1).text, QString("NOTICE: old run\n"));
        // The second swap shows the current log again; the count of read commands below shows it
        // came from a new read, not from a cache.
        QCOMPARE(views.at(2).text, QString("NOTICE: Starting Kodi\n"));
        // Each view is read anew.
        QCOMPARE(box.commands().count("shell " + readCommand(logFolder + "kodi.log")), 2);
        QCOMPARE(box.bed.prompt().clipboard, QString("NOTICE: Starting Kodi\n"));
        QVERIFY(box.bed.logLines().contains("opening kodi log"));
    }

    // stat's error for a missing kodi.old.log must show as an empty pane, not as log text. Copying
    // that empty pane replaces the clipboard with an empty string.
    void missingFormerLogIsEmpty()
    {
        KodiStandIn box;
        box.noRelocationFile();
        scriptLogs(box, logFolder, "6\nhello\n",
                   "stat: can't stat '" + logFolder + "kodi.old.log': No such file or directory\n");
        box.open();
        QString shown = "<unset>";
        int result = -1;
        box.bed.prompt().queueDialog([&shown, &result](QDialog* dialog) {
            dialog->findChild<QPushButton*>("kswapButton")->click();
            shown = viewOf(dialog).text;
            dialog->findChild<QPushButton*>("kcopyButton")->click();
            result = dialog->result();
            return result;
        });
        // Set before the action, so an empty clipboard afterwards proves that the copy wrote to
        // it.
        box.bed.prompt().clipboard = "before";

        box.bed.window().androidLog();

        QCOMPARE(shown, QString());
        QCOMPARE(box.bed.prompt().clipboard, QString());
        QCOMPARE(result, int(QDialog::Accepted));
    }

    // A log of Kodi's that mentions missing files is still a log.
    void logTextMentioningMissingFiles()
    {
        KodiStandIn box;
        box.noRelocationFile();
        const QString line = "ERROR: Open - failed to open source <x>: No such file or directory\n";
        // The size line here is the line's real length, so the answer looks like a whole file
        // whose text merely contains "No such file or directory", just like stat's error in the
        // test above.
        scriptLogs(box, logFolder, "1\n", QString::number(line.size()) + "\n" + line);
        box.open();
        QString shown;
        box.bed.prompt().queueDialog([&shown](QDialog* dialog) {
            dialog->findChild<QPushButton*>("kswapButton")->click();
            shown = viewOf(dialog).text;
            return int(QDialog::Rejected);
        });
        box.bed.window().androidLog();
        QCOMPARE(shown, line);
    }

    void largeLogShowsItsEnd()
    {
        KodiStandIn box;
        box.noRelocationFile();
        // Trace: the file is 100 MB and tail returns the last 16 MB, so 84 MB are skipped. The
        // first returned line, "of a line", is dropped as a cut-off fragment, and a notice takes
        // its place.
        const qint64 size = 100LL * 1024 * 1024;
        scriptLogs(box, logFolder, QString::number(size) + "\nof a line\nlast line one\nlast line two\n", "0\n");
        box.open();
        QString shown;
        box.bed.prompt().queueDialog([&shown](QDialog* dialog) {
            shown = viewOf(dialog).text;
            return int(QDialog::Rejected);
        });
        box.bed.window().androidLog();
        // MB here means 1024 * 1024 bytes: 104857600 bytes shows as 100.0 MB, and 100 - 16 gives
        // 84.0.
        QCOMPARE(shown, QString("The first 84.0 MB of this log (100.0 MB) are not shown; its last 16.0 MB follow.\n"
                                "last line one\nlast line two\n"));
    }

    void relocatedLogFolder()
    {
        KodiStandIn box;
        const QString folder = QStringLiteral("/storage/1A2B-3C4D/Android/data/org.xbmc.kodi/files/.kodi/temp/");
        // The relocation file names the data folder with a CRLF ending. The expected log folder,
        // that value plus /.kodi/temp/, has no carriage return in it.
        box.relocationFile("xbmc.data=/storage/1A2B-3C4D/Android/data/org.xbmc.kodi/files\r\n");
        scriptLogs(box, folder, "3\nok\n", "0\n");
        box.open();
        QString shown;
        box.bed.prompt().queueDialog([&shown](QDialog* dialog) {
            shown = viewOf(dialog).text;
            return int(QDialog::Rejected);
        });
        box.bed.window().androidLog();
        QCOMPARE(shown, QString("ok\n"));
    }

    // Three answers to the find command: nothing at all, find's error for a missing folder, and an
    // adb error. Each must end in the same "not found" message and never be taken for a path.
    void logNotFound_data()
    {
        QTest::addColumn<QString>("found");
        QTest::newRow("nothing found") << "";
        QTest::newRow("no temp folder") << "find: " + logFolder + ": No such file or directory\n";
        QTest::newRow("adb error") << "error: device offline\n";
    }
    void logNotFound()
    {
        QFETCH(QString, found);
        KodiStandIn box;
        box.scriptDevice();
        box.noRelocationFile();
        box.answer(findCommand(logFolder), found);
        box.open();

        box.bed.window().androidLog();

        QCOMPARE(box.bed.prompt().texts(), QStringList{"Kodi log not found"});
        QVERIFY(box.bed.logLines().contains("Kodi log not found!"));
    }

    void busyboxFirst()
    {
        KodiStandIn box;
        // The tool folder answers but busybox is not in it, so busybox is pushed, and the push
        // rule below makes that push fail with a read-only file system.
        box.answer("ls /data/local/tmp/morvane", "");
        box.answer("ls /data/local/tmp/morvane/busybox",
                   "ls: /data/local/tmp/morvane/busybox: No such file or directory\n");
        box.bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 push ",
                                    adbFailedPushAnswer("busybox", "/data/local/tmp/morvane/busybox",
                                                        "remote couldn't create file: Read-only file system"),
                                    1);
        box.open();

        box.bed.window().androidLog();

        // Without busybox the viewer never opens.
        QCOMPARE(box.bed.prompt().texts(), QStringList{"busybox install failed. See log.\n/data/local/tmp/morvane/busybox"});
        QVERIFY(!box.commands().join("\n").contains("find"));
    }

    // Writes a real kodi.log into ~/.kodi and removes any kodi.old.log, so both the found and the
    // not-found cases of the viewer on this computer are covered.
    void logsOnThisComputer()
    {
        RecordingPrompt prompt;
        const QString folder = QDir::homePath() + "/.kodi";
        QVERIFY(QDir().mkpath(folder));
        QFile log(folder + "/kodi.log");
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("INFO: on the desk\n");
        log.close();
        QFile::remove(folder + "/kodi.old.log");

        oslogDialog dialog;
        // With the argument "3" the viewer reads from ~/.kodi; with "2", as below, the path it
        // reports is ~/Library/Logs/kodi.log.
        dialog.showLogs("3");
        QCOMPARE(dialog.findChild<QPlainTextEdit*>("oslogBrowser")->toPlainText(), QString("INFO: on the desk\n"));
        dialog.findChild<QPushButton*>("osswapButton")->click();
        QCOMPARE(dialog.findChild<QLabel*>("oslogfileName")->text(), QString("kodi.old.log"));
        // A missing file shows a sentence with its full path in place of text, and copy puts that
        // same sentence on the clipboard.
        QCOMPARE(dialog.shownText(), "Log file not found at " + folder + "/kodi.old.log");
        dialog.findChild<QPushButton*>("oscopyButton")->click();
        QCOMPARE(prompt.clipboard, "Log file not found at " + folder + "/kodi.old.log");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        dialog.showLogs("2");
        QCOMPARE(dialog.shownText(), "Log file not found at " + QDir::homePath() + "/Library/Logs/kodi.log");
    }

    // Kodi's log on this computer at 2 GB: only its end is read and shown.
    void logOfTwoGigabytesOnThisComputer()
    {
        RecordingPrompt prompt;
        const QString folder = QDir::homePath() + "/.kodi";
        QVERIFY(QDir().mkpath(folder));
        // The file is sparse, so 2 GB of size need not be written out; its last line is "the very
        // last line".
        QVERIFY(writeSparseLog(folder + "/kodi.log", 2048LL * 1024 * 1024));
        QFile::remove(folder + "/kodi.old.log");

        oslogDialog dialog;
        // The meter is created just before showLogs, so its longest stall covers the opening of
        // the log. noFreeze then checks it against a limit.
        StallMeter meter;
        dialog.showLogs("3");
        const double opening = meter.longestMs();
        const QString shown = dialog.findChild<QPlainTextEdit*>("oslogBrowser")->toPlainText();
        QVERIFY2(noFreeze({{"opening", opening}}), qPrintable(QString::number(opening)));
        // 2048 MB minus the 16 MB that are read gives the 2032.0 MB in the notice.
        QCOMPARE(shown.section('\n', 0, 0),
                 QString("The first 2032.0 MB of this log (2048.0 MB) are not shown; its last 16.0 MB follow."));
        QVERIFY(shown.section('\n', 1, 1).startsWith("Command: "));
        QVERIFY(shown.endsWith("\nthe very last line\n"));
        QCOMPARE(dialog.shownText(), shown);
        QFile::remove(folder + "/kodi.log");
    }

    // The partition chooser lists /sdcard/ followed by the two folders found, so each list has
    // three rows. Choosing a thumbnail row leaves the data partition as it was.
    void partitionChooser()
    {
        KodiStandIn box;
        // Only folders two levels below /storage/ with mode 0771 are listed. The CRLF endings of
        // the answer must not end up in the names.
        box.answer("/data/local/tmp/morvane/busybox find /storage/ -type d -maxdepth 2 -perm 0771",
                   "/storage/1A2B-3C4D/Android\r\n/storage/1A2B-3C4D/kodi_data\r\n");
        box.open();
        TargetDevice device;
        QVERIFY(box.bed.window().selectDevice(&device));

        backupDialog dialog;
        dialog.listPartitions(device.prefix);

        QCOMPARE(dialog.dataPartition(), QString("/sdcard/"));
        QCOMPARE(dialog.thumbnailPartition(), QString("/sdcard/"));
        auto* thumbnails = dialog.findChild<QListWidget*>("listDirectories_backup2");
        // Row 0 is /sdcard/, the default selected in both lists, and row 2 is the second folder
        // found.
        QCOMPARE(thumbnails->count(), 3);
        thumbnails->setCurrentRow(2);
        QCOMPARE(dialog.thumbnailPartition(), QString("/storage/1A2B-3C4D/kodi_data"));
        QCOMPARE(dialog.dataPartition(), QString("/sdcard/"));
    }
};

QTEST_MAIN(KodiLogViewerTest)
#include "tst_kodilogviewer.moc"
