/*
 * Drives the main window's uninstall, APK install, start-application and stop-application actions
 * against adb answers scripted by regex in a WindowBed scenario, then checks the adb calls made,
 * the prompts shown, the log, the status label and the settings files. Each test builds a
 * WindowBed, registers its answers, opens the window with the connected device through
 * openWithBox, queues the replies the prompt is to give (dialog callbacks, buttons, file lists)
 * and only then calls a window slot, because the slot asks the prompt for those replies while it
 * runs. The helpers read dialog lists back, keep the calls that name a device, and replay through
 * /bin/sh the words a device shell would pass on, so the quoting of typed text can be checked word
 * by word. One TestEnv lives for the whole run, and cleanup resets the listing timeout and runs
 * MORVANE_VERIFY_NO_CHILDREN after every test.
 */
#include "windowbed.h"

#include "core/commandline.h"
#include "core/runners.h"
#include "tools/forcequitdialog.h"
#include "tools/uninstalldialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

// Installing, uninstalling, starting and stopping apps against the adb
// stand-in. The device is "Box" at 192.168.1.50 (serial 192.168.1.50:5555),
// selected and connected.
class AppsTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    // The serial is the address plus adb's usual TCP port 5555; calls name the device by serial
    // after -s, while dialog titles and log lines use the bare address.
    const QString address = QStringLiteral("192.168.1.50");
    const QString serial = QStringLiteral("192.168.1.50:5555");
    // Anchored at both ends, so it matches only the plain listing and not the check or the grep
    // call, which begin with the same words.
    const QString listBySerial = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell pm list packages$");
    // The check before the uninstall, which proves that the device answered.
    const QString checkBySerial = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell pm list packages && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$");
    // Open at the end, so it matches a grep call whatever pattern follows it.
    const QString grepBySerial = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell pm list packages \\| grep ");
    // Open at the end, so it answers the uninstall with or without -k and whatever the quoted
    // package is.
    const QString uninstallBySerial = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell pm uninstall ");
    // Matches every am call, start and force-stop alike, whatever follows.
    const QString amBySerial = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell am ");

    // The window is opened before the device is added, and the same window is handed back so tests
    // can reach it directly.
    MainWindow& openWithBox(WindowBed& bed)
    {
        MainWindow& window = bed.open();
        bed.addConnectedDevice(QStringLiteral("Box"), address);
        return window;
    }

    // The words that command receives when the device shell runs what adb
    // sent (adb joins its arguments after "shell" with blanks). /bin/sh
    // stands in for the device shell, the Android commands being functions;
    // the one asked about prints each word it gets on a line of its own.
    static QStringList wordsReceivedBy(const QString& command, const QStringList& argsAfterShell)
    {
        // pm, am and grep are first defined as no-op functions; the command asked about is then
        // defined again, and the later definition wins, so only its words are printed. Example:
        // for the words pm list packages | grep -e followed by a quoted filter, pm prints nothing
        // and grep prints -e and then the filter, each on its own line, provided the quoting keeps
        // the filter together.
        const QString script = QStringLiteral("pm() { :; }; am() { :; }; grep() { :; }; ") + command
            + QStringLiteral("() { for w; do printf '%s\\n' \"$w\"; done; }; ")
            + argsAfterShell.join(QLatin1Char(' '));
        // The temporary directory becomes the shell's working directory, so any command slipped in
        // through the typed text, such as touch, leaves a file there and is caught at the
        // emptiness check below.
        QTemporaryDir dir;
        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        // Bounded at ten seconds; after kill the second wait reaps the process before the helper
        // returns.
        if (!shell.waitForFinished(10000)) {
            shell.kill();
            shell.waitForFinished();
            return {QStringLiteral("(the shell did not finish)")};
        }
        // QTemporaryDir starts empty, so any entry here was made by the script.
        if (!QDir(dir.path()).isEmpty())
            return {QStringLiteral("(a smuggled command wrote a file)")};
        // SkipEmptyParts drops the empty piece after the final newline; it would also drop a word
        // that arrived empty, so such a word cannot show in the result.
        return QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Returns an empty list when the dialog has no unlistWidget, so a missing list surfaces as a
    // failed comparison and not a crash.
    static QStringList itemTexts(QDialog* dialog)
    {
        QStringList texts;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("unlistWidget"));
        for (int row = 0; list && row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    // Demands exactly one exact match, so an absent package or one listed twice returns false and
    // callers reject the dialog.
    static bool selectPackage(QDialog* dialog, const QString& package)
    {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("unlistWidget"));
        // Qt::MatchExactly compares the whole text, so a package whose name merely contains the
        // one asked for is not picked.
        const QList<QListWidgetItem*> items = list->findItems(package, Qt::MatchExactly);
        if (items.size() != 1)
            return false;
        list->setCurrentItem(items.first());
        return true;
    }

    static QPushButton* button(QDialog* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }

    // The calls that named a device after -s, that part included.
    static QList<QStringList> namedCalls(const WindowBed& bed)
    {
        QList<QStringList> named;
        for (const QStringList& call : bed.calls()) {
            if (call.value(0) == QLatin1String("-s"))
                named << call;
        }
        return named;
    }

    // The kinds keep the order the prompts were shown in, so comparisons check the sequence as
    // well as the set.
    static QStringList kinds(const RecordingPrompt& prompt)
    {
        QStringList result;
        for (const RecordingPrompt::Shown& entry : prompt.shown)
            result << entry.kind;
        return result;
    }

    // Unreadable and empty files both give an empty array, so the two cannot be told apart here.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // True only when the file opened and every byte was written; Truncate drops any older, longer
    // content.
    static bool writeFileBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

private slots:
    // One TestEnv serves every test of the run and is released in cleanupTestCase.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }
    void cleanup()
    {
        // listingTimesOut lowers the static listing timeout to 300 ms; resetting it after every
        // test keeps that bound from reaching later tests.
        uninstallDialog::setListingTimeout(30000);
        MORVANE_VERIFY_NO_CHILDREN();
    }

    // ---- Uninstall ---------------------------------------------------------

    void uninstallRunsListCheckAndUninstall_data()
    {
        // keep sets the dialog's keepBox; uninstall holds the words expected after "shell" in the
        // last call.
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QStringList>("uninstall");
        // Keeping data adds -k before the package, and the package arrives wrapped in single
        // quotes as one word.
        QTest::newRow("keep data") << true << QStringList{"pm", "uninstall", "-k", "'com.example.app'"};
        QTest::newRow("remove data") << false << QStringList{"pm", "uninstall", "'com.example.app'"};
    }
    // Walks the whole uninstall: the listing fills the dialog, a package is picked, the check
    // after the dialog sees it still installed, Yes is given to the question, and the uninstall
    // runs.
    void uninstallRunsListCheckAndUninstall()
    {
        QFETCH(bool, keep);
        QFETCH(QStringList, uninstall);
        WindowBed bed;
        // A shell v1 device ends its lines with CR LF.
        bed.scenario().addRegex(listBySerial, "package:org.xbmc.kodi\r\npackage:com.example.app\r\n");
        // The check's answer ends with the marker echoed after pm succeeded, which is what shows
        // that the device answered.
        bed.scenario().addRegex(checkBySerial, "package:org.xbmc.kodi\r\npackage:com.example.app\r\nmorvane-done\r\n");
        bed.scenario().addRegex(uninstallBySerial, "Success\r\n");
        openWithBox(bed);

        QStringList listed;
        // The callback's return value becomes the dialog's result; it records the listing before
        // changing anything.
        bed.prompt().queueDialog([&](QDialog* dialog) {
            listed = itemTexts(dialog);
            dialog->findChild<QCheckBox*>(QStringLiteral("keepBox"))->setChecked(keep);
            return selectPackage(dialog, QStringLiteral("com.example.app")) ? QDialog::Accepted : QDialog::Rejected;
        });
        // Answers the "Uninstall com.example.app?" question; without it the uninstall call would
        // not be made.
        bed.prompt().queueButton(Prompt::Yes);
        bed.window().uninstall_Button_clicked();

        QCOMPARE(listed, (QStringList{"org.xbmc.kodi", "com.example.app"}));
        // Three calls in this order: the listing for the dialog, the check with its marker and the
        // exit code after morvane-failed:, then the uninstall.
        const QList<QStringList> expected{
            {"-s", serial, "shell", "pm", "list", "packages"},
            {"-s", serial, "shell", "pm", "list", "packages", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"},
            QStringList{"-s", serial, "shell"} + uninstall,
        };
        QCOMPARE(namedCalls(bed), expected);
        // dialog, then question, then information; nothing else is shown along the way.
        QCOMPARE(kinds(bed.prompt()), (QStringList{"dialog", "question", "information"}));
        QCOMPARE(bed.prompt().shown.at(0).title, address);
        QCOMPARE(bed.prompt().shown.at(1).title, QString("Uninstall"));
        QCOMPARE(bed.prompt().shown.at(1).text, QString("Uninstall com.example.app?"));
        QCOMPARE(bed.prompt().shown.at(2).text, QString("Uninstalled"));
        const QStringList log = bed.logLines();
        QVERIFY(log.contains("open uninstall dialog"));
        QVERIFY(log.contains("com.example.app uninstalled"));
    }

    void uninstallJudgesTheAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logLine");
        // Only an answer that reads exactly Success counts as done; the answer's own text, minus
        // its newline, goes into the failure log line.
        QTest::newRow("Success") << "Success\n" << "information" << "Uninstalled" << "com.example.app uninstalled";
        // Case matters: a lower-case success is judged a failure.
        QTest::newRow("lower-case success") << "success\n" << "critical" << "Uninstall failed"
                                            << "com.example.app uninstall failed: success";
        QTest::newRow("Failure") << "Failure [DELETE_FAILED_INTERNAL_ERROR]\n" << "critical" << "Uninstall failed"
                                 << "com.example.app uninstall failed: Failure [DELETE_FAILED_INTERNAL_ERROR]";
    }
    // For each answer checks the last box, the log line, whether the success line was logged, and
    // the status label, which names the device "Box" and not its address.
    void uninstallJudgesTheAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, logLine);
        WindowBed bed;
        bed.scenario().addRegex(listBySerial, "package:com.example.app\n");
        bed.scenario().addRegex(checkBySerial, "package:com.example.app\nmorvane-done\n");
        bed.scenario().addRegex(uninstallBySerial, answer);
        openWithBox(bed);
        bed.prompt().queueDialog([&](QDialog* dialog) {
            return selectPackage(dialog, QStringLiteral("com.example.app")) ? QDialog::Accepted : QDialog::Rejected;
        });
        bed.prompt().queueButton(Prompt::Yes);
        bed.window().uninstall_Button_clicked();

        QCOMPARE(bed.prompt().shown.last().kind, kind);
        QCOMPARE(bed.prompt().shown.last().text, text);
        const QStringList log = bed.logLines();
        QVERIFY2(log.contains(logLine), qPrintable(log.join('\n')));
        // The success log line appears exactly when the box is an information box.
        QCOMPARE(log.contains("com.example.app uninstalled"), kind == QLatin1String("information"));
        QCOMPARE(bed.window().statusLabel->text(), QString(kind == QLatin1String("information")
                                                               ? "Uninstall of Box done: com.example.app"
                                                               : "Uninstall of Box failed. See log."));
    }

    void uninstallRefusesBeforeRunning_data()
    {
        QTest::addColumn<QString>("pick");
        // An empty check answer means the device said nothing at all.
        QTest::addColumn<QString>("check"); // what the package check after the dialog answers
        QTest::addColumn<QString>("text");
        // The check answers without com.gone but with the marker, so the device answered and the
        // package really is missing.
        const QString without = "package:org.xbmc.kodi\nmorvane-done\n";
        // An empty pick leaves no row selected, yet the dialog is accepted.
        QTest::newRow("nothing selected") << "" << without << "No file selected";
        QTest::newRow("package gone meanwhile") << "com.gone" << without << "com.gone not installed";
        // A device that did not answer is no "not installed".
        QTest::newRow("device gone meanwhile") << "com.gone" << "error: device '192.168.1.50:5555' not found\n"
                                               << "The device cannot be reached: device '192.168.1.50:5555' not found";
        // No output at all, not even the marker, counts as an unreachable device.
        QTest::newRow("no answer") << "com.gone" << ""
                                   << "The device cannot be reached: no answer from the device";
    }
    // Each row must stop after the dialog with a single critical box, before the question and
    // before any uninstall.
    void uninstallRefusesBeforeRunning()
    {
        QFETCH(QString, pick);
        QFETCH(QString, check);
        QFETCH(QString, text);
        WindowBed bed;
        // The dialog's listing still shows the package; the check after it not.
        bed.scenario().addRegex(listBySerial, "package:com.gone\npackage:org.xbmc.kodi\n");
        bed.scenario().addRegex(checkBySerial, check);
        bed.scenario().addRegex(uninstallBySerial, "Success\n");
        openWithBox(bed);
        bed.prompt().queueDialog([&](QDialog* dialog) {
            // The int() casts give both returns of the lambda one type.
            if (!pick.isEmpty() && !selectPackage(dialog, pick))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        });
        bed.prompt().queueButton(Prompt::Yes);
        bed.window().uninstall_Button_clicked();

        // No question follows, so the Yes queued earlier is never used.
        QCOMPARE(kinds(bed.prompt()), (QStringList{"dialog", "critical"}));
        QCOMPARE(bed.prompt().shown.last().text, text);
        // QStringList::contains matches whole words, so this finds an "uninstall" word in any
        // call, not just in the ones that name the device.
        for (const QStringList& call : bed.calls())
            QVERIFY(!call.contains("uninstall"));
    }

    // The filter reaches grep as one word with its exact value; Clear only
    // empties the field, and Apply with an empty field lists everything.
    void filterReachesGrepAsOneWord()
    {
        // The apostrophe, the semicolon and the blanks would split the text into several words, or
        // run touch, if the filter were not quoted for the device shell.
        const QString filter = QStringLiteral("it's a; touch smuggled");
        WindowBed bed;
        // The grep answer holds only the matching package, so the filtered list shows just that
        // one row.
        bed.scenario().addRegex(grepBySerial, "package:it's a; touch smuggled\n");
        bed.scenario().addRegex(listBySerial, "package:org.xbmc.kodi\npackage:it's a; touch smuggled\n");
        openWithBox(bed);

        // Each list is read at one point of the callback: after Apply, after Clear, and after
        // Apply with the field empty.
        QStringList filtered, afterClear, full;
        QString fieldAfterClear = QStringLiteral("(not read)");
        bed.prompt().queueDialog([&](QDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
            field->setText(filter);
            button(dialog, "applyButton")->click();
            filtered = itemTexts(dialog);
            // Clear empties the field but leaves the rows as they were; afterClear must still
            // equal the filtered list.
            button(dialog, "apkclearButton")->click();
            fieldAfterClear = field->text();
            afterClear = itemTexts(dialog);
            // Apply with an empty field sends the plain listing again, not a grep with an empty
            // pattern.
            button(dialog, "applyButton")->click();
            full = itemTexts(dialog);
            return int(QDialog::Rejected);
        });
        bed.window().uninstall_Button_clicked();

        QCOMPARE(filtered, QStringList{filter});
        QCOMPARE(fieldAfterClear, QString());
        QCOMPARE(afterClear, QStringList{filter});
        QCOMPARE(full, (QStringList{"org.xbmc.kodi", filter}));
        // deviceCalls leaves out the leading -s and serial, so each call starts at "shell": the
        // first listing, the grep, then the full listing.
        const QList<QStringList> calls = bed.deviceCalls(serial);
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(1).mid(0, 6), (QStringList{"shell", "pm", "list", "packages", "|", "grep"}));
        // mid(1) drops "shell"; grep must get -e followed by the filter as one unchanged word, and
        // -e keeps a filter that starts with a dash from being read as an option.
        QCOMPARE(wordsReceivedBy(QStringLiteral("grep"), calls.at(1).mid(1)), (QStringList{"-e", filter}));
        QCOMPARE(calls.at(2), (QStringList{"shell", "pm", "list", "packages"}));
    }

    // Enter in the filter field applies the filter, with a row selected or
    // none; it neither uninstalls nor says "No file selected".
    void enterInTheFilterAppliesIt_data()
    {
        // Runs once with no row selected and once with a row selected, to show that a selection
        // does not turn Return into an uninstall.
        QTest::addColumn<bool>("rowSelected");
        QTest::newRow("no row selected") << false;
        QTest::newRow("a row selected") << true;
    }
    void enterInTheFilterAppliesIt()
    {
        QFETCH(bool, rowSelected);
        WindowBed bed;
        bed.scenario().addRegex(grepBySerial, "package:org.xbmc.kodi\n");
        bed.scenario().addRegex(listBySerial, "package:org.xbmc.kodi\npackage:com.example.app\n");
        openWithBox(bed);

        QStringList filtered;
        bool stayedOpen = false;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            // The dialog must be shown and active for the key events to reach the field; if it
            // never becomes active the dialog is rejected and stayedOpen stays false, so the test
            // fails.
            dialog->show();
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog))
                return int(QDialog::Rejected);
            if (rowSelected && !selectPackage(dialog, QStringLiteral("com.example.app")))
                return int(QDialog::Rejected);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
            field->setFocus();
            QTest::keyClicks(field, "kodi");
            QTest::keyClick(field, Qt::Key_Return);
            // result() is still 0, so Return neither accepted the dialog nor closed it.
            stayedOpen = dialog->isVisible() && dialog->result() == 0;
            filtered = itemTexts(dialog);
            dialog->hide();
            return int(QDialog::Rejected);
        });
        bed.window().uninstall_Button_clicked();

        QVERIFY(stayedOpen);
        QCOMPARE(filtered, QStringList{"org.xbmc.kodi"});
        QCOMPARE(kinds(bed.prompt()), QStringList{"dialog"});
        const QList<QStringList> calls = bed.deviceCalls(serial);
        // Only the listing and the grep; neither the check nor an uninstall follows.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(wordsReceivedBy(QStringLiteral("grep"), calls.at(1).mid(1)), (QStringList{"-e", "kodi"}));
    }

    // A device that never answers: the listing gives up at its bound, adb
    // is stopped, the window kept processing events meanwhile, and the
    // dialog says why its list is empty.
    void listingTimesOut()
    {
        WindowBed bed;
        // The listing's answer waits behind a gate that this test never opens, so adb never
        // answers and the dialog's own timeout has to end the wait.
        bed.scenario().addRegex(listBySerial, "package:never.shown\n").gate(bed.env().gatePath("never"));
        openWithBox(bed);
        // Set after the window opens but before the click, so only this listing gets the short
        // bound; cleanup restores 30000.
        uninstallDialog::setListingTimeout(300);

        int ticksWhileListing = 0;
        bool dialogShown = false;
        QTimer ticker;
        ticker.setInterval(10);
        // A tick with a wait in progress before the dialog shows proves the event loop kept
        // running during the listing.
        connect(&ticker, &QTimer::timeout, [&] {
            // Before the dialog shows, the listing is the only wait there is.
            if (!dialogShown && eventWaitsInProgress() > 0)
                ++ticksWhileListing;
        });
        ticker.start();
        QStringList listed;
        bool selectable = true;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            dialogShown = true;
            listed = itemTexts(dialog);
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("unlistWidget"));
            // The row holding the message must not be selectable, so it cannot be uninstalled.
            selectable = list->count() > 0 && (list->item(0)->flags() & Qt::ItemIsSelectable);
            return int(QDialog::Accepted);
        });
        QElapsedTimer clock;
        clock.start();
        bed.window().uninstall_Button_clicked();
        ticker.stop();

        // 20 s is far above the 300 ms bound, so this catches a listing that waited for adb to
        // finish on its own.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(ticksWhileListing > 0);
        QCOMPARE(listed, QStringList{"The package list could not be read from 192.168.1.50"});
        QVERIFY(!selectable);
        // Accepting the empty list selects nothing.
        QCOMPARE(bed.prompt().shown.last().text, QString("No file selected"));
        const QStringList log = bed.logLines();
        QVERIFY2(std::any_of(log.begin(), log.end(),
                             [](const QString& line) {
                                 // 300 ms is written as 0.3 s; startsWith lets any text follow.
                                 return line.startsWith("Package list of 192.168.1.50: no answer within 0.3 s");
                             }),
                 qPrintable(log.join('\n')));
    }

    void listingErrorReachesTheLog_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errorOutput");
        QTest::addColumn<QString>("logged");
        // The error comes only on stderr, and its text minus the newline must reach the log.
        QTest::newRow("adb error") << "" << "error: device offline\n" << "error: device offline";
        // The complaint comes on stdout with CR LF, as a shell v1 device sends it, and must still
        // be judged an error.
        QTest::newRow("shell v1 complaint")
            << "Error: could not access the Package Manager.  Is the system running?\r\n"
            << "" << "Error: could not access the Package Manager.  Is the system running?";
    }
    void listingErrorReachesTheLog()
    {
        QFETCH(QString, output);
        QFETCH(QString, errorOutput);
        QFETCH(QString, logged);
        WindowBed bed;
        // Each answer is registered with the row's output, a third argument of 1, and the row's
        // error output.
        bed.scenario().addRegex(listBySerial, output, 1).errorOutput(errorOutput);
        openWithBox(bed);
        QStringList listed;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            listed = itemTexts(dialog);
            return int(QDialog::Rejected);
        });
        bed.window().uninstall_Button_clicked();

        QCOMPARE(listed, QStringList{"The package list could not be read from 192.168.1.50"});
        // The log line joins the address and the answer's text without its line end.
        QVERIFY2(bed.logLines().contains("Package list of 192.168.1.50: " + logged), qPrintable(bed.env().logText()));
    }

    // ---- Install -----------------------------------------------------------

    void installSummary_data()
    {
        QTest::addColumn<QString>("answerA");
        QTest::addColumn<QString>("answerB");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("remembered");
        // Two lines, as adb install prints on success.
        const QString success = QStringLiteral("Performing Streamed Install\nSuccess\n");
        const QString failure = QStringLiteral("adb: failed to install b.apk: Failure [INSTALL_FAILED_INVALID_APK]\n");
        // A partial result is a warning that gives the count and names the files by file name
        // alone.
        QTest::newRow("A fails, B succeeds") << failure << success << "warning"
                                             << "1 of 2 APK(s) installed.\nNot installed: a.apk\nSee log for details."
                                             << true;
        QTest::newRow("A succeeds, B fails") << success << failure << "warning"
                                             << "1 of 2 APK(s) installed.\nNot installed: b.apk\nSee log for details."
                                             << true;
        // With all installed the summary gives no count.
        QTest::newRow("both succeed") << success << success << "information" << "APK(s) installed.\nSee log for details."
                                      << true;
        // With none installed the box is critical and the remembered folder stays unchanged.
        QTest::newRow("both fail") << failure << failure << "critical"
                                   << "0 of 2 APK(s) installed.\nNot installed: a.apk, b.apk\nSee log for details."
                                   << false;
    }
    void installSummary()
    {
        QFETCH(QString, answerA);
        QFETCH(QString, answerB);
        QFETCH(QString, kind);
        QFETCH(QString, summary);
        QFETCH(bool, remembered);
        WindowBed bed;
        // The space in "first apks" checks that paths with blanks reach adb as one argument.
        const QString first = bed.env().home() + QStringLiteral("/first apks");
        const QString second = bed.env().home() + QStringLiteral("/second");
        QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
        const QString a = first + QStringLiteral("/a.apk");
        const QString b = second + QStringLiteral("/b.apk");
        bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 install -r .*/a\\.apk$", answerA);
        bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 install -r .*/b\\.apk$", answerB);
        openWithBox(bed);
        // The remembered folder is second, so the chooser must open there.
        bed.env().writeSettings({{QStringLiteral("install"), second}});

        // The files arrive in this order, and the installs must follow it.
        bed.prompt().queueFiles({a, b});
        bed.prompt().queueButton(Prompt::Yes);
        bed.window().sideload_Button_clicked();

        const RecordingPrompt::Shown chooser = bed.prompt().shown.first();
        QCOMPARE(chooser.kind, QString("getOpenFileNames"));
        QCOMPARE(chooser.text, second);
        QCOMPARE(chooser.items, QStringList{"APK files (*.apk);;All files (*)"});
        // Each file gets its own install -r call with its full path, and no shell wrapper.
        const QList<QStringList> installs{{"install", "-r", a}, {"install", "-r", b}};
        QCOMPARE(bed.deviceCalls(serial), installs);
        // One box for each failure, then one summary.
        QStringList failureBoxes;
        if (answerA.contains("Failure"))
            failureBoxes << a + " install failed.\nSee log.";
        if (answerB.contains("Failure"))
            failureBoxes << b + " install failed.\nSee log.";
        // The chooser's text is the folder, then the confirmation question, then the failure
        // boxes, then the summary.
        const QStringList shown = QStringList{second, "Install APKs?"} + failureBoxes + QStringList{summary};
        QCOMPARE(bed.prompt().texts(), shown);
        QCOMPARE(bed.prompt().shown.last().kind, kind);
        QVERIFY(bed.logLines().contains("starting APK installation(s)"));
        // The folder of the first file, whichever one went in.
        QCOMPARE(bed.env().readSettings().value("install").toString(), remembered ? first : second);
        // The status bar tells how the last install ended.
        QCOMPARE(bed.window().statusLabel->text(), QString(answerB.contains("Failure") ? "Install of Box failed. See log."
                                                                                       : "Install of Box done: b.apk"));
    }

    // With a single file that fails, the failure box is the last one and no summary follows.
    void singleFailedInstallShowsOnlyItsBox()
    {
        WindowBed bed;
        const QString apk = bed.env().home() + QStringLiteral("/broken.apk");
        bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 install -r ", "Failure [INSTALL_FAILED_INVALID_APK]\n");
        openWithBox(bed);
        bed.prompt().queueFiles({apk});
        bed.prompt().queueButton(Prompt::Yes);
        bed.window().sideload_Button_clicked();
        QCOMPARE(kinds(bed.prompt()), (QStringList{"getOpenFileNames", "question", "critical"}));
        QCOMPARE(bed.prompt().shown.last().text, apk + " install failed.\nSee log.");
    }

    void installStopsWithoutFilesOrYes_data()
    {
        QTest::addColumn<bool>("chooseFile");
        // No files are queued, so the chooser returns none and nothing else is asked.
        QTest::newRow("chooser closed") << false;
        // A file is chosen but no button is queued, so the question is not answered Yes.
        QTest::newRow("No to the question") << true;
    }
    void installStopsWithoutFilesOrYes()
    {
        QFETCH(bool, chooseFile);
        WindowBed bed;
        bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 install -r ", "Success\n");
        openWithBox(bed);
        if (chooseFile)
            bed.prompt().queueFiles({bed.env().home() + QStringLiteral("/a.apk")});
        bed.window().sideload_Button_clicked();
        QVERIFY(bed.deviceCalls(serial).isEmpty());
        // One prompt when the chooser gave nothing, two when the question followed.
        QCOMPARE(kinds(bed.prompt()).size(), chooseFile ? 2 : 1);
    }

    // ---- Start and stop ----------------------------------------------------

    void startStopSendsOneWordAndJudgesTheOutput_data()
    {
        QTest::addColumn<bool>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("warning");
        QTest::newRow("start")
            << true << "com.example.app/.Main Activity; touch smuggled"
            << "Starting: Intent { cmp=com.example.app/.Main Activity; touch smuggled }\nmorvane-done\n" << "";
        // am prints Error without the marker; the warning shows the Error line without its "Error:
        // " prefix.
        QTest::newRow("start, Error from am")
            << true << "com.example.app/.Missing"
            << "Starting: Intent { cmp=com.example.app/.Missing }\nError type 3\n"
               "Error: Activity class {com.example.app/com.example.app.Missing} does not exist.\n"
            << "Failed to start application.\nActivity class {com.example.app/com.example.app.Missing} does not exist.";
        // am of an old release prints its error and exits 0.
        QTest::newRow("start, Error with exit code 0")
            << true << "com.example.app/.Missing"
            << "Starting: Intent { cmp=com.example.app/.Missing }\nError type 3\n"
               "Error: Activity class {com.example.app/com.example.app.Missing} does not exist.\nmorvane-done\n"
            << "Failed to start application.\nActivity class {com.example.app/com.example.app.Missing} does not exist.";
        // adb's own error turns into "The device cannot be reached" followed by adb's text.
        QTest::newRow("start, adb error") << true << "a/b" << "error: device offline\n"
                                          << "Failed to start application.\nThe device cannot be reached: device offline";
        QTest::newRow("stop") << false << "com.example; app" << "morvane-done\n" << "";
        // An ERROR line in capitals is judged a failure too, and its text is shown without the
        // prefix.
        QTest::newRow("stop, ERROR") << false << "com.example.app" << "ERROR: no such package\n"
                                     << "Failed to stop application.\nno such package";
        // The device went away while am ran: adb's shell ended without a word.
        QTest::newRow("stop, silence") << false << "com.example.app" << ""
                                       << "Failed to stop application.\nThe device cannot be reached: no answer from the device";
    }
    // For each row, checks the prefilled default, the single am call and the words am gets, the
    // warning if any, the two log lines, and the stored value.
    void startStopSendsOneWordAndJudgesTheOutput()
    {
        QFETCH(bool, start);
        QFETCH(QString, typed);
        QFETCH(QString, output);
        QFETCH(QString, warning);
        WindowBed bed;
        bed.scenario().addRegex(amBySerial, output);
        openWithBox(bed);
        QString prefilled;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("packagename"));
            prefilled = field->text();
            field->setText(typed);
            return int(QDialog::Accepted);
        });
        if (start)
            bed.window().startapp_clicked();
        else
            bed.window().stopapp_clicked();

        // Without a stored value the start field holds the Kodi activity and the stop field the
        // Kodi package.
        QCOMPARE(prefilled, start ? QString("org.xbmc.kodi/org.xbmc.kodi.Splash") : QString("org.xbmc.kodi"));
        const QList<QStringList> calls = bed.deviceCalls(serial);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().value(0), QString("shell"));
        // The marker follows am, on the device, only when am succeeded.
        const QStringList amWords = start ? QStringList{"start", "-n", typed, "morvane-done"}
                                          : QStringList{"force-stop", typed, "morvane-done"};
        QCOMPARE(wordsReceivedBy(QStringLiteral("am"), calls.first().mid(1)), amWords);
        if (warning.isEmpty()) {
            QCOMPARE(kinds(bed.prompt()), QStringList{"dialog"});
        } else {
            QCOMPARE(kinds(bed.prompt()), (QStringList{"dialog", "warning"}));
            QCOMPARE(bed.prompt().shown.last().title, QString("Warning"));
            QCOMPARE(bed.prompt().shown.last().text, warning);
        }
        // The command line, then the output, in the log.
        const QStringList log = bed.logLines();
        const QString fragment = start ? QStringLiteral(" shell am start -n ") : QStringLiteral(" shell am force-stop ");
        // The log holds the command line with the serial in double quotes and the typed text
        // quoted as deviceShellArg quotes it, followed by the marker suffix;
        // QRegularExpression::escape makes that tail match literally.
        const int at = log.indexOf(QRegularExpression(".* -s \"192\\.168\\.1\\.50:5555\"" + QRegularExpression::escape(fragment + deviceShellArg(typed) + " && echo morvane-done || echo morvane-failed:$?") + "$"));
        QVERIFY2(at >= 0, qPrintable(log.join('\n')));
        // The line after the command is the first line of output with the marker removed; for
        // "start, Error from am" that is "Starting: Intent { cmp=com.example.app/.Missing }", and
        // for silence it is empty.
        QCOMPARE(log.value(at + 1), QString(output).remove("morvane-done\n").section('\n', 0, 0));
        // Stored whether or not it worked.
        QCOMPARE(bed.env().readSettings().value(start ? "startapp" : "stopapp").toString(), typed);
    }

    // An empty field is refused with an Error box before any adb call.
    void emptyTextRunsNothing()
    {
        WindowBed bed;
        bed.scenario().addRegex(amBySerial, "");
        openWithBox(bed);
        bed.prompt().queueDialog([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("packagename"))->clear();
            return int(QDialog::Accepted);
        });
        bed.window().startapp_clicked();
        QVERIFY(bed.deviceCalls(serial).isEmpty());
        QCOMPARE(bed.prompt().shown.last().title, QString("Error"));
        QCOMPARE(bed.prompt().shown.last().text, QString("Invalid package name."));
    }

    // Accepting the value shown leaves the settings file as it was, to the byte.
    void unchangedValueLeavesTheFileAlone()
    {
        WindowBed bed;
        bed.scenario().addRegex(amBySerial, "morvane-done\n");
        openWithBox(bed);
        QJsonObject settings = bed.env().readSettings();
        settings.insert(QStringLiteral("startapp"), QStringLiteral("tv.example/.Home"));
        // Compact JSON followed by two newlines is a layout a rewrite of the file would change, so
        // the byte comparison below catches any write at all.
        const QByteArray bytes = QJsonDocument(settings).toJson(QJsonDocument::Compact) + "\n\n";
        // dataDir() is joined here without a slash.
        const QString path = bed.env().dataDir() + QStringLiteral("morvane.json");
        QVERIFY(writeFileBytes(path, bytes));
        QString prefilled;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            prefilled = dialog->findChild<QLineEdit*>(QStringLiteral("packagename"))->text();
            return int(QDialog::Accepted);
        });
        bed.window().startapp_clicked();
        QCOMPARE(prefilled, QString("tv.example/.Home"));
        QCOMPARE(bed.deviceCalls(serial).size(), 1);
        // The start ran with the stored value, yet the file is byte for byte the same.
        QCOMPARE(fileBytes(path), bytes);
    }

    // The new value goes into the file as it is after the command: a key
    // that another action changed while am ran stays changed, and every
    // other key stays.
    void storeKeepsOtherKeysAndChangesMadeMeanwhile()
    {
        WindowBed bed;
        // The am answer waits behind the "am" gate until the timer below opens it.
        bed.scenario().addRegex(amBySerial, "morvane-done\n").gate(bed.env().gatePath("am"));
        openWithBox(bed);
        const QJsonObject before = bed.env().readSettings();
        bool changedMeanwhile = false;
        QTimer other;
        other.setInterval(10);
        // Once the am call shows up, the timer changes the backup key and then opens the gate, so
        // the settings change lands while am is still running.
        connect(&other, &QTimer::timeout, [&] {
            if (!changedMeanwhile && !bed.deviceCalls(serial).isEmpty()) {
                bed.env().writeSettings({{QStringLiteral("backup"), QStringLiteral("/changed/meanwhile")}});
                changedMeanwhile = true;
                bed.env().openGate("am");
            }
        });
        other.start();
        bed.prompt().queueDialog([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("packagename"))->setText(QStringLiteral("org.new"));
            return int(QDialog::Accepted);
        });
        bed.window().stopapp_clicked();
        other.stop();

        QVERIFY(changedMeanwhile);
        QJsonObject expected = before;
        expected.insert(QStringLiteral("backup"), QStringLiteral("/changed/meanwhile"));
        expected.insert(QStringLiteral("stopapp"), QStringLiteral("org.new"));
        // The stored result keeps every earlier key, keeps the backup value changed meanwhile, and
        // adds stopapp.
        QCOMPARE(bed.env().readSettings(), expected);
    }

    void unreadableSettingsFileStopsTheAction()
    {
        WindowBed bed;
        bed.scenario().addRegex(amBySerial, "");
        openWithBox(bed);
        // A folder in the file's place cannot be read, even by root.
        const QString path = bed.env().dataDir() + QStringLiteral("morvane.json");
        // The settings file is removed and a folder takes its path.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        bed.window().startapp_clicked();
        // Only the critical box shows: the settings are read before the dialog opens, so the
        // action stops before it.
        QCOMPARE(kinds(bed.prompt()), QStringList{"critical"});
        QCOMPARE(bed.prompt().shown.last().title, QString("Error"));
        QCOMPARE(bed.prompt().shown.last().text, QString("Cannot read morvane.json."));
        QVERIFY(bed.deviceCalls(serial).isEmpty());
    }

    // The variants without boxes keep their value in a file of their own.
    void rememberedVariantsUseTheirOwnFile_data()
    {
        QTest::addColumn<bool>("start");
        QTest::newRow("start") << true;
        QTest::newRow("stop") << false;
    }
    void rememberedVariantsUseTheirOwnFile()
    {
        QFETCH(bool, start);
        // Each variant keeps its value in a file named after its key inside the data directory.
        const QString key = start ? QStringLiteral("startapp") : QStringLiteral("stopapp");
        const QString fallback = start ? QStringLiteral("org.xbmc.kodi/org.xbmc.kodi.Splash") : QStringLiteral("org.xbmc.kodi");
        WindowBed bed;
        // am answers with an Error line, yet no warning is expected from these variants.
        bed.scenario().addRegex(amBySerial, "Error: something went wrong\n");
        openWithBox(bed);
        const QString file = bed.env().dataDir() + key + QStringLiteral(".json");
        const QByteArray settingsBefore = fileBytes(bed.env().dataDir() + QStringLiteral("morvane.json"));
        auto run = [&] {
            if (start)
                bed.window().on_actionStart_Application_triggered();
            else
                bed.window().on_actionStop_Application_triggered();
        };

        QString prefilled;
        QJsonObject createdWith;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            // Read while the dialog is open: the file must already exist and hold the fallback.
            createdWith = QJsonDocument::fromJson(fileBytes(file)).object();
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("packagename"));
            prefilled = field->text();
            // The value has a blank in it, to check that it is stored unchanged.
            field->setText(QStringLiteral("com.x/.A b"));
            return int(QDialog::Accepted);
        });
        run();
        const QJsonObject created{{key, fallback}};
        QCOMPARE(createdWith, created);
        QCOMPARE(prefilled, fallback);
        const QJsonObject rewritten{{key, QStringLiteral("com.x/.A b")}};
        // The file is rewritten with only the new value, even though am reported an error.
        QCOMPARE(QJsonDocument::fromJson(fileBytes(file)).object(), rewritten);
        QCOMPARE(kinds(bed.prompt()), QStringList{"dialog"});
        // morvane.json is not touched by these variants.
        QCOMPARE(fileBytes(bed.env().dataDir() + QStringLiteral("morvane.json")), settingsBefore);

        // The second run must prefill the value stored by the first; rejecting the dialog sends
        // nothing, so the call count stays at 1.
        bed.prompt().queueDialog([&](QDialog* dialog) {
            prefilled = dialog->findChild<QLineEdit*>(QStringLiteral("packagename"))->text();
            return int(QDialog::Rejected);
        });
        run();
        QCOMPARE(prefilled, QString("com.x/.A b"));
        QCOMPARE(bed.deviceCalls(serial).size(), 1);
    }

    void forcequitDialogPresets_data()
    {
        // Mode 1 gives the start presets and mode 0 the stop presets.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kodi");
        QTest::addColumn<QString>("spmc");
        QTest::newRow("start") << 1 << "Start Application" << "org.xbmc.kodi/org.xbmc.kodi.Splash"
                               << "com.semperpax.spmc16/com.semperpax.spmc16.Splash";
        QTest::newRow("stop") << 0 << "Stop Application" << "org.xbmc.kodi" << "com.semperpax.spmc16";
    }
    void forcequitDialogPresets()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QString, kodi);
        QFETCH(QString, spmc);
        // The text handed to the constructor shows until a preset is chosen.
        forcequitDialog dialog(mode, QStringLiteral("typed by hand"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("title"))->text(), title);
        QCOMPARE(dialog.commandText(), QString("typed by hand"));
        // pushButton puts in the Kodi preset, the same text as kodiButton.
        dialog.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        QCOMPARE(dialog.commandText(), kodi);
        dialog.findChild<QRadioButton*>(QStringLiteral("spmcButton"))->click();
        QCOMPARE(dialog.commandText(), spmc);
        // otherButton empties the text so it can be typed by hand.
        dialog.findChild<QRadioButton*>(QStringLiteral("otherButton"))->click();
        QCOMPARE(dialog.commandText(), QString());
        // Back to kodiButton brings the Kodi preset back after the field was emptied.
        dialog.findChild<QRadioButton*>(QStringLiteral("kodiButton"))->click();
        QCOMPARE(dialog.commandText(), kodi);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test, each _data slot feeding its rows to the test of the same name.
QTEST_MAIN(AppsTest)
#include "tst_apps.moc"
