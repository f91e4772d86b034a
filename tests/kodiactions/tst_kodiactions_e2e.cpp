/*
 * End-to-end tests that drive MainWindow's Kodi actions, the cache dialog and klogDialog through
 * the real adb against an emulated device built by EmulatedKodiBed. Each test builds a bed,
 * chooses shell protocol v1 or v2, starts it, and then checks the device's files, the prompts
 * recorded by the bed's RecordingPrompt and the tool's log. Dialog answers are queued on the
 * prompt as callbacks before the action is triggered, because the action opens its dialogs
 * synchronously and consumes them in order. EndToEndFixture prepares and tears down the suite;
 * cleanup checks after each test that no child objects were left over.
 */
#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "failingpushes.h"
#include "kodilogfile.h"
#include "shellprotocolrows.h"
#include "stallmeter.h"

#include "core/devices/devicehelpers.h"
#include "core/kodi/kodilogtext.h"
#include "kodi/klogdialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QtTest>

#include <memory>


// The Kodi tools, the cache settings and the log viewer with the real adb
// against the emulated device, in both shell protocols where adb's answer
// depends on it. Move Kodi has tst_kodimove_e2e.
class KodiActionsEndToEndTest : public QObject {
    Q_OBJECT

    using Protocol = EmulatedDevice::ShellProtocol;

    // Holds the suite-wide environment, set up in initTestCase and released in cleanupTestCase.
    EndToEndFixture fixture_;

    // Kodi's package folder on internal storage; every device path in these tests is built under
    // it.
    const QString internal = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");

    // Collects the texts of recorded prompts in order, skipping entries of kind "dialog" so that
    // queued dialogs do not appear in the comparisons.
    static QStringList shownTexts(const RecordingPrompt& prompt)
    {
        QStringList texts;
        for (const RecordingPrompt::Shown& shown : prompt.shown) {
            if (shown.kind != "dialog")
                texts << shown.text;
        }
        return texts;
    }

    // Builds, sets the shell protocol, seeds busybox and starts, in that order; the first failing
    // step returns false so the caller's QVERIFY stops the test.
    bool startBed(EmulatedKodiBed& bed, Protocol protocol)
    {
        if (!bed.build())
            return false;
        bed.device.setShellProtocol(protocol);
        return bed.device.seedBusybox() && bed.start();
    }

private slots:
    void initTestCase() { fixture_.initTestCase(); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    // Android 8 and later list only the caller's own processes for a plain
    // "ps", Android 7 and earlier take "ps -A" for a name to look for.
    void kodiRunningOnEveryRelease()
    {
        // The device's SDK is switched inside the loop, so the bed is started only once for all
        // ten cases.
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, Protocol::V2));
        DeviceHelpers helpers(*bed.window);
        const TargetDevice device = bed.target();
        // Five releases times two running states give ten checks against one started device.
        for (const int sdk : {24, 25, 26, 28, 30}) {
            QVERIFY(bed.device.setSdk(sdk));
            for (const bool running : {true, false}) {
                QVERIFY(bed.device.setRunningPackage("org.xbmc.kodi", running));
                // The beta package always runs in the opposite state, so a check matching
                // "org.xbmc.kodi" as a mere prefix of the name would give the wrong answer and
                // fail here.
                QVERIFY(bed.device.setRunningPackage("org.xbmc.kodi.beta", !running));
                // The check must have been answered and its yes() must equal the running state;
                // the failure message names the SDK and state.
                const DeviceCheck check = helpers.checkPackageRunning(device, "org.xbmc.kodi");
                QVERIFY2(check.answered() && check.yes() == running,
                         qPrintable(QString("SDK %1, running %2").arg(sdk).arg(running)));
            }
        }
    }

    // A keymap push that cannot end well says so and names the file, its
    // log holds adb's own error line, and the keymap Kodi had stays as it was.
    void failedKeymapPushKeepsTheKeymap_data()
    {
        // Each failing-push condition gets two rows, one per shell protocol, named like
        // "<condition>, shell v2".
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("reason");
        for (const FailingPush& row : failingPushes) {
            QTest::addRow("%s, shell v2", row.condition) << Protocol::V2 << row.condition << row.reason;
            QTest::addRow("%s, shell v1", row.condition) << Protocol::V1 << row.condition << row.reason;
        }
    }
    void failedKeymapPushKeepsTheKeymap()
    {
        QFETCH(Protocol, protocol);
        QFETCH(QString, condition);
        QFETCH(QString, reason);
        EmulatedKodiBed bed;
        // Only build here, not startBed, because the old keymap and the failing pushes must be on
        // the device before it starts.
        QVERIFY(bed.build(protocol));
        const QString keymap = internal + "/files/.kodi/userdata/keymaps/keyboard.xml";
        const QByteArray old("<keymap><global/></keymap>\n");
        QVERIFY(bed.device.writeFile(keymap, old));
        // Pushes to internal storage are made to fail under this row's condition.
        QVERIFY(makePushesFail(bed.device, EmulatedDevice::internalStorage(), condition));
        QVERIFY(bed.start());
        // The keymap grows past 1 MiB by repeating a comment line, then gets its closing tag.
        QByteArray mine("<keymap>\n");
        while (mine.size() < 1024 * 1024)
            mine += "  <!-- a keymap too big for what is left -->\n";
        mine += "</keymap>\n";
        const QString local = bed.dir.filePath("keyboard.xml");
        QFile file(local);
        // write returns the number of bytes written, so comparing it with the size catches a short
        // write.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(mine) == mine.size());
        file.close();
        // The file chooser gets this path, then the "selected. Continue?" question gets Yes.
        bed.prompt->queueFile(local);
        bed.prompt->queueButton(Prompt::Yes);

        bed.window->on_actionPush_remote_triggered();

        // After the file chooser:
        QCOMPARE(shownTexts(*bed.prompt).mid(1), (QStringList{local + " selected. Continue?",
                                                       "Remote xml installation failed.\n" + internal
                                                           + "/files/.kodi/userdata/keymaps//keyboard.xml"}));
        // The log must hold adb's own failure line for the local file and the row's reason text.
        const QString log = bed.env->logText();
        QVERIFY2(log.contains("adb: error: failed to copy '" + local + "'") && log.contains(reason), qPrintable(log));
        // The device's keymap must still hold the old bytes exactly.
        QCOMPARE(bed.device.readFile(keymap), old);
        // Only keyboard.xml may be left in the keymaps folder, so no partial or temporary file
        // stays beside it.
        QCOMPARE(QDir(bed.device.hostPath(internal + "/files/.kodi/userdata/keymaps"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"keyboard.xml"});
    }

    void cacheFileOnTheDevice()
    {
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, Protocol::V2));
        const QString file = internal + "/files/.kodi/userdata/advancedsettings.xml";
        // Queues a callback that picks the preset radio button and clicks Write XML, returning the
        // dialog's result, then triggers the cache action that shows the dialog.
        const auto writeWith = [&bed](const char* preset) {
            bed.prompt->queueDialog([preset](QDialog* dialog) {
                dialog->findChild<QRadioButton*>(preset)->click();
                dialog->findChild<QPushButton*>("writecxml")->click();
                return dialog->result();
            });
            bed.window->cacheButton_clicked();
        };

        writeWith("cpreset2");
        const QByteArray ps2 = "<advancedsettings>\n  <cache>\n    <buffermode>1</buffermode>\n"
                               "    <memorysize>104857600</memorysize>\n    <readfactor>1</readfactor>\n  </cache>\n"
                               "</advancedsettings>\n";
        // Preset 2 writes exactly this file, in the cache tag form.
        QCOMPARE(bed.device.readFile(file), ps2);
        QCOMPARE(shownTexts(*bed.prompt), QStringList{"advancedsettings.xml written"});

        // The prompt is cleared so the second round's texts are compared alone, and Yes is queued
        // for the overwrite question.
        bed.prompt->clear();
        bed.prompt->queueButton(Prompt::Yes);
        writeWith("cpreset1");
        QCOMPARE(shownTexts(*bed.prompt),
                 (QStringList{"advancedsettings.xml exists. Overwrite?\n(will backup original)", "advancedsettings.xml written"}));
        QVERIFY(bed.device.readFile(file).contains("<readfactor>10</readfactor>"));
        // The earlier file is kept beside the new one with ".old" appended.
        QCOMPARE(bed.device.readFile(file + ".old"), ps2);
    }

    void kodiLogs()
    {
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, Protocol::V1));
        const QString temp = internal + "/files/.kodi/temp/";
        QVERIFY(bed.device.writeFile(temp + "kodi.log", "NOTICE: Starting Kodi (21.0)\nINFO: now\n"));
        QVERIFY(bed.device.writeFile(temp + "kodi.old.log", "NOTICE: the run before\n"));
        QStringList views;
        // The callback records the file name label and text, clicks the swap button, records
        // again, and closes the dialog as rejected.
        bed.prompt->queueDialog([&views](QDialog* dialog) {
            const auto view = [dialog] {
                return dialog->findChild<QLabel*>("klogfileName")->text() + ": "
                       + dialog->findChild<QPlainTextEdit*>("klogBrowser")->toPlainText();
            };
            views << view();
            dialog->findChild<QPushButton*>("kswapButton")->click();
            views << view();
            return int(QDialog::Rejected);
        });

        bed.window->on_actionView_Kodi_Log_triggered();

        // The first view is kodi.log and the swap shows kodi.old.log.
        QCOMPARE(views, (QStringList{"kodi.log: NOTICE: Starting Kodi (21.0)\nINFO: now\n",
                                     "kodi.old.log: NOTICE: the run before\n"}));
    }

    void largeKodiLog()
    {
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, Protocol::V2));
        const QString path = internal + "/files/.kodi/temp/kodi.log";
        {
            // The log is written straight into the device's host folder, one numbered line after
            // another, until it passes 100 MiB; the inner scope closes the file before its size is
            // read.
            QFile log(bed.device.hostPath(path));
            QVERIFY(log.open(QIODevice::WriteOnly));
            const QByteArray line = "2024-05-01 10:00:00.000 T:1234    info <general>: a line of Kodi's log, number ";
            for (int i = 0; log.size() < 100 * 1024 * 1024; ++i)
                log.write(line + QByteArray::number(i) + '\n');
            log.write("the very last line\n");
        }
        const qint64 size = QFileInfo(bed.device.hostPath(path)).size();
        QString shown;
        bed.prompt->queueDialog([&shown](QDialog* dialog) {
            shown = static_cast<klogDialog*>(dialog)->shownText();
            return int(QDialog::Rejected);
        });

        bed.window->androidLog();

        const QString notice = shown.section('\n', 0, 0);
        // The notice's size is the file size divided by 1048576 with one decimal; for example
        // 104857700 bytes reads "100.0 MB".
        QVERIFY2(notice.startsWith("The first ") && notice.endsWith(" of this log (" + QString::number(double(size) / 1048576, 'f', 1)
                                                                     + " MB) are not shown; its last 16.0 MB follow."),
                 qPrintable(notice));
        QVERIFY(shown.endsWith("\nthe very last line\n"));
        // Whole lines only, and no more than the part read.
        QVERIFY(shown.section('\n', 1, 1).startsWith("2024-05-01 10:00:00.000"));
        // The shown text may be at most kodiLogShownBytes plus the notice line and its newline,
        // and at least kodiLogShownBytes less 200 bytes, so only a partial first line is dropped.
        QVERIFY(shown.toUtf8().size() <= kodiLogShownBytes + notice.toUtf8().size() + 1);
        QVERIFY(shown.toUtf8().size() > kodiLogShownBytes - 200);
    }

    // A crash leaves NUL bytes in Kodi's log; what Kodi wrote after them is
    // shown too.
    void logWithNulBytes_data() { addShellProtocolRows(); }
    void logWithNulBytes()
    {
        QFETCH(Protocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol));
        // 4096 NUL bytes sit between a half-written line and the next run's first line.
        const QByteArray log = "NOTICE: the run that crashed\nINFO: half a li" + QByteArray(4096, '\0')
                               + "NOTICE: Starting Kodi (21.0)\nINFO: after the crash\n";
        QVERIFY(bed.device.writeFile(internal + "/files/.kodi/temp/kodi.log", log));
        QString shown;
        bed.prompt->queueDialog([&shown](QDialog* dialog) {
            shown = static_cast<klogDialog*>(dialog)->shownText();
            dialog->findChild<QPushButton*>("kcopyButton")->click();
            return dialog->result();
        });

        bed.window->androidLog();

        // The whole run of NUL bytes becomes a single U+FFFD, and the text after it is kept.
        const QString expected = "NOTICE: the run that crashed\nINFO: half a li\uFFFDNOTICE: Starting Kodi (21.0)\n"
                                 "INFO: after the crash\n";
        QCOMPARE(shown, expected);
        // The copy button puts the same text on the clipboard.
        QCOMPARE(bed.prompt->clipboard, expected);
    }

    // Kodi's logs are mostly short lines, some of them not ASCII; an add-on
    // may write lines of any length. The last 16 MB of such a log are read,
    // shown, scrolled to their end and closed without holding the window up,
    // and a second after the scroll the end is on view.
    void logKeepsWindowResponsive_data()
    {
        // Two rows: typical short log lines, and lines of 1 MiB each.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("otherLine");
        QTest::newRow("short lines") << kodiLogLine << kodiLogOtherLine;
        QTest::newRow("lines of a megabyte") << QByteArray(1024 * 1024, 'x') << QByteArray(1024 * 1024, 'y');
    }
    void logKeepsWindowResponsive()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, otherLine);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, Protocol::V2));
        const QString folder = internal + "/files/.kodi/temp/";
        // A 20 MiB log is written from the row's lines, ending with a known last line.
        QVERIFY(writeKodiLog(bed.device.hostPath(folder + "kodi.log"), 20 * 1024 * 1024, line, otherLine,
                             "the very last line\n"));
        const TargetDevice device = bed.target();
        // The dialog is created directly and sized, so its loading can be measured apart from the
        // window.
        auto dialog = std::make_unique<klogDialog>();
        dialog->resize(615, 595);

        double loading = 0;
        {
            // Each StallMeter scope records the longest stall in its own phase: loading, showing
            // and scrolling, then closing.
            const StallMeter meter;
            dialog->showLog(device.prefix, folder);
            loading = meter.longestMs();
        }
        auto* view = dialog->findChild<QAbstractScrollArea*>("klogBrowser");
        QVERIFY(view);
        double onView = 0;
        {
            const StallMeter meter;
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            // After scrolling to the maximum, one second passes so any late layout has a chance to
            // move the view before it is measured.
            view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QTest::qWait(1000);
            onView = meter.longestMs();
        }
        // The position is read after the wait, so a layout that grows the document later would
        // show here.
        const bool atEnd = view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum();
        // The end of the text is on view, right below the log's last line.
        auto* text = qobject_cast<QPlainTextEdit*>(view);
        bool endOnView = false;
        QString lastLine;
        if (text) {
            QTextCursor end(text->document());
            end.movePosition(QTextCursor::End);
            const QRect endRect = text->cursorRect(end);
            endOnView = view->viewport()->rect().contains(endRect);
            // The cursor is placed one line height above the end's rectangle; because the log ends
            // with a newline, that line is the log's last text line.
            QTextCursor above = text->cursorForPosition(endRect.center() - QPoint(0, endRect.height()));
            above.select(QTextCursor::LineUnderCursor);
            lastLine = above.selectedText();
        }
        double closing = 0;
        {
            const StallMeter meter;
            dialog->close();
            // Destroying the dialog inside the measured scope makes its teardown count toward the
            // closing stall.
            dialog.reset();
            QTest::qWait(100);
            closing = meter.longestMs();
        }

        // noFreeze judges the three phases together, and the failure message lists each phase's
        // stall.
        const PhaseStallList stalls{{"loading", loading}, {"on view and scrolled to the end", onView}, {"closing", closing}};
        QVERIFY2(noFreeze(stalls), qPrintable(stallsText(stalls)));
        QVERIFY(atEnd);
        QVERIFY(text);
        QVERIFY(endOnView);
        QCOMPARE(lastLine, QString("the very last line"));
    }
};

QTEST_MAIN(KodiActionsEndToEndTest)
#include "tst_kodiactions_e2e.moc"
