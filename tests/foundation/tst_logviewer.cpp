/*
 * Tests the log viewer dialog and the functions behind it: which log it opens and swaps to, what
 * it shows and copies, how a long log is cut to its end after a notice line, and how a log file of
 * CR LF lines is read from its tail. Each test builds its own TestEnv and RecordingPrompt, so
 * prompts shown and text copied are recorded in prompt.shown and prompt.clipboard. The large-log
 * tests also measure the longest stall and the growth of resident memory in each phase of the
 * viewer's life.
 */
#include "core/logfiletail.h"
#include "core/programlog.h"
#include "core/programlogtext.h"
#include "core/prompt.h"
#include "dialogs/adblogdialog.h"
#include "recordingprompt.h"
#include "sparselog.h"
#include "stallmeter.h"
#include "testenv.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QPlainTextEdit>
#include <QtTest>

class LogViewerTest : public QObject {
    Q_OBJECT

    struct Viewer {
        // Building the dialog opens it on the current log. The helpers find its widgets by object
        // name: name() reads the file name label, text() the shown text, and click() presses the
        // button with the given object name.
        adblogDialog dialog;
        QString name() const { return dialog.findChild<QLabel*>("logfileName")->text(); }
        QString text() const { return dialog.findChild<QPlainTextEdit*>("logBrowser")->toPlainText(); }
        void click(const char* button) { dialog.findChild<QPushButton*>(button)->click(); }
    };

    // The memory the process holds, in megabytes.
    static double residentMegabytes()
    {
        // Reads the second field of /proc/self/statm, the resident size in pages, and turns it
        // into megabytes assuming 4096-byte pages, so 25600 pages give 100 MB. It returns 0 when
        // the file cannot be opened or holds fewer than two fields.
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> pages = statm.readAll().split(' ');
        return pages.size() > 1 ? pages.at(1).toDouble() * 4096 / (1024 * 1024) : 0;
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A failed open records the test failure and returns from this helper only, so the calling
        // test goes on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    // Runs after each test function, once that test's viewer and environment are gone.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void swapWithoutAnOlderLog()
    {
        TestEnv env;
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.dataDir()));
        // Two lines go to the current log. The second holds markup characters, so comparing with
        // env.logText() shows that they reach the viewer as plain text.
        logfile(QStringLiteral("first line"));
        logfile(QStringLiteral("<b>device</b> & co")); // shown as it is, never as markup
        const QString current = env.logText();

        Viewer viewer;
        QCOMPARE(viewer.name(), QStringLiteral("morvane.log"));
        QCOMPARE(viewer.text(), current);

        // With no morvane.old.log, a swap shows one critical prompt that offers only Cancel, and
        // it leaves the name and text on the current log.
        viewer.click("swapButton");
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().kind, QStringLiteral("critical"));
        QCOMPARE(prompt.shown.first().text, QStringLiteral("Can't find morvane.old.log\n"));
        QCOMPARE(prompt.shown.first().buttons, int(Prompt::Cancel));
        QCOMPARE(viewer.name(), QStringLiteral("morvane.log"));
        QCOMPARE(viewer.text(), current);

        // Copy takes the text of the log on view, here the current one.
        viewer.click("copyButton");
        QCOMPARE(prompt.clipboard, current);
    }

    void swapBetweenBothLogs()
    {
        TestEnv env;
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.dataDir()));
        logfile(QStringLiteral("current"));
        // The older log is written straight to the data folder, so its text is exactly "older\n".
        writeFile(env.dataDir() + "morvane.old.log", "older\n");
        {
            Viewer viewer;
            // Each swap flips between the two logs. The current log is checked only by its end.
            viewer.click("swapButton");
            QCOMPARE(viewer.name(), QStringLiteral("morvane.old.log"));
            QCOMPARE(viewer.text(), QStringLiteral("older\n"));
            viewer.click("copyButton");
            QCOMPARE(prompt.clipboard, QStringLiteral("older\n"));
            viewer.click("swapButton");
            QCOMPARE(viewer.name(), QStringLiteral("morvane.log"));
            QVERIFY(viewer.text().endsWith("current\n"));
            // The third swap leaves this viewer on the older log when it is destroyed, which the
            // new viewer below must not inherit.
            viewer.click("swapButton");
        }
        // A new viewer always opens on the current log.
        Viewer again;
        QCOMPARE(again.name(), QStringLiteral("morvane.log"));
        QVERIFY(again.text().endsWith("current\n"));
        QVERIFY(prompt.shown.isEmpty());
    }

    void unreadableLogShowsEmpty()
    {
        TestEnv env;
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.dataDir()));
        logfile(QStringLiteral("current"));
        // There, but it cannot be opened as a file.
        QVERIFY(QDir().mkpath(env.dataDir() + "morvane.old.log"));
        Viewer viewer;
        viewer.click("swapButton");
        QCOMPARE(viewer.name(), QStringLiteral("morvane.old.log"));
        QCOMPARE(viewer.text(), QString());
        QVERIFY(prompt.shown.isEmpty());
    }

    // A log up to 16 MB shows whole; of a longer one, the end from its first
    // whole line, after a line that says what was left out. Sizes are the
    // text's in UTF-8.
    void shownPartOfALongLog_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("shown");
        // bound is programLogShownBytes. Every line here is ASCII, so lineBytes, a count of
        // characters, is also its count of bytes.
        const int bound = int(programLogShownBytes);
        const QString line = QStringLiteral("Command: adb -s 192.168.1.50:5555 shell echo hi\n");
        const int lineBytes = line.size();
        // Exactly bound bytes in all, so nothing is left out.
        const QString atTheBound = QString(bound - lineBytes, QLatin1Char('x')) + line;
        QTest::newRow("at the bound, whole") << atTheBound << atTheBound;
        // 6 bytes of "older\n", then bound - lineBytes x's, a line end and the line make bound + 7
        // bytes. The last bound bytes start inside the x run, so the shown part begins at the last
        // line, and the notice counts bound + 7 - lineBytes bytes left out.
        QTest::newRow("a byte more, from the line cut short on")
            << "older\n" + QString(bound - lineBytes, QLatin1Char('x')) + "\n" + line
            << programLogNotice(bound + 7, bound + 7 - lineBytes) + "\n" + line;
        // 6 bytes, then bound - 1 y's and a line end, make bound + 6. The last bound bytes begin
        // exactly at the y's, so only the 6 bytes of "older\n" are left out.
        QTest::newRow("the last part starts a line")
            << "older\n" + QString(bound - 1, QLatin1Char('y')) + "\n"
            << programLogNotice(bound + 6, 6) + "\n" + QString(bound - 1, QLatin1Char('y')) + "\n";
        // Here the log is bound + 7 bytes and its last part has no line end. No whole line starts
        // in that part, so every byte is left out and only the notice and a line end are shown.
        QTest::newRow("no line end in the last part")
            << "older\n" + QString(bound + 1, QLatin1Char('z')) << programLogNotice(bound + 7, bound + 7) + "\n";
        // "é" is two bytes: half as many characters fill the bound.
        const QString accents = QString(bound / 2 - 1, QChar(0xe9)) + QLatin1Char('\n');
        QTest::newRow("characters of two bytes") << "older\n" + accents
                                                 << programLogNotice(bound + 5, 6) + "\n" + accents;
    }
    void shownPartOfALongLog()
    {
        QFETCH(QString, log);
        QFETCH(QString, shown);
        const QString result = programLogShownText(log);
        // Comparing the notice lines first gives a readable message on failure. QVERIFY on the
        // whole text then avoids printing two strings of 16 MB.
        QCOMPARE(result.section(QLatin1Char('\n'), 0, 0), shown.section(QLatin1Char('\n'), 0, 0));
        QVERIFY(result == shown);
    }

    // The end of a log file of CR LF lines (a log written on Windows, or
    // output of a shell without its own protocol): its lines read with LF,
    // from the first whole one, and what is left out counts the file's
    // bytes, its CRs among them.
    void tailOfALogOfCrLfLines()
    {
        TestEnv env;
        const QString path = env.dataDir() + "crlf.log";
        QVERIFY(QDir().mkpath(env.dataDir()));
        QByteArray log;
        for (int i = 0; i < 1000; ++i)
            log += "line " + QByteArray::number(i) + "\r\n";
        writeFile(path, log);
        const int maxBytes = 100;

        const LogFileTail tail = readLogFileTail(path, maxBytes);
        QVERIFY(tail.opened);
        QCOMPARE(tail.logBytes, qint64(log.size()));
        const QByteArray kept = log.mid(log.indexOf('\n', log.size() - maxBytes - 1) + 1);
        QCOMPARE(tail.leftOutBytes, qint64(log.size() - kept.size()));
        QCOMPARE(tail.bytes, QByteArray(kept).replace("\r\n", "\n"));
        // With maxBytes equal to the file's size nothing is left out, and every CR LF still reads
        // as LF.
        QCOMPARE(readLogFileTail(path, log.size()).bytes, QByteArray(log).replace("\r\n", "\n"));
    }

    // A log of 50 MB opens, shows its end, scrolls to it and closes while
    // the window keeps answering, in memory of about twice the log's text.
    // Copy takes all of it.
    void largeLogKeepsWindowResponsive()
    {
        TestEnv env;
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.dataDir()));
        QByteArray log;
        // Lines are added until the log passes 50 MB, so the notice rounds its size to 50.0 MB,
        // with 34.0 MB left out before the last 16.0 MB.
        for (int i = 0; log.size() < 50 * 1024 * 1024; ++i)
            log += "Command: \"adb\" -s 192.168.1.50:5555 shell ls /sdcard/Movies/caf\xc3\xa9 " + QByteArray::number(i) + '\n';
        log += "the very last line\n";
        writeFile(env.dataDir() + "morvane.log", log);
        const double before = residentMegabytes();

        double opening = 0;
        // Each phase makes a new StallMeter, and longestMs is read at the phase's end. The phases
        // are building the viewer, showing and scrolling it, and closing it.
        auto meter = std::make_unique<StallMeter>();
        auto viewer = std::make_unique<Viewer>();
        opening = meter->longestMs();
        // Resident memory grown while the viewer is open, measured right after it is built.
        const double held = residentMegabytes() - before;
        meter = std::make_unique<StallMeter>();
        viewer->dialog.resize(598, 602);
        viewer->dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer->dialog));
        auto* view = viewer->dialog.findChild<QPlainTextEdit*>("logBrowser");
        // Scrolls to the bottom, then waits so that laying out and painting the end fall inside
        // the measured phase.
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QTest::qWait(500);
        const double onView = meter->longestMs();
        QTextCursor end(view->document());
        end.movePosition(QTextCursor::End);
        // True when the cursor rectangle at the document's end lies inside the viewport, that is,
        // when the last line is on view after the scroll.
        const bool endOnView = view->viewport()->rect().contains(view->cursorRect(end));
        const QString shown = view->toPlainText();
        viewer->click("copyButton");
        meter = std::make_unique<StallMeter>();
        viewer->dialog.close();
        viewer.reset();
        // Lets the events of the closed and destroyed dialog run inside the closing phase.
        QTest::qWait(100);
        const double closing = meter->longestMs();

        const PhaseStallList stalls{{"opening", opening}, {"on view and scrolled to the end", onView}, {"closing", closing}};
        QVERIFY2(noFreeze(stalls), qPrintable(stallsText(stalls)));
        // The text twice (as read for Copy, and shown) and no more.
        qInfo("memory held while open: %.0f MB", held);
        QVERIFY2(held < 300, qPrintable(QString::number(held) + " MB"));
        QVERIFY(endOnView);
        QVERIFY(shown.startsWith("The first 34.0 MB of this log (50.0 MB) are not shown; its last 16.0 MB follow. "
                                 "Copy takes the whole log.\nCommand: "));
        QVERIFY(shown.endsWith("\nthe very last line\n"));
        // Unlike the shown text, the clipboard gets the whole 50 MB log.
        QVERIFY(prompt.clipboard == QString::fromUtf8(log));
        QVERIFY(prompt.shown.isEmpty());
    }

    // A log of 2 GB, more than the program holds as text: the viewer reads
    // only the end it shows, opened or swapped to, while the window keeps
    // answering, and Copy takes what is shown.
    void logOfTwoGigabytes_data()
    {
        QTest::addColumn<bool>("previous");
        // previous picks whether the 2 GB log is the current log opened directly or the older log
        // reached by a swap.
        QTest::newRow("View morvane Log") << false;
        QTest::newRow("Swap") << true;
    }
    void logOfTwoGigabytes()
    {
        QFETCH(bool, previous);
        TestEnv env;
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.dataDir()));
        const qint64 size = 2048LL * 1024 * 1024;
        writeFile(env.dataDir() + "morvane.log", "the current log\n");
        // With previous false this writes to the same path as the line above. With previous true
        // the current log keeps its single line.
        QVERIFY(writeSparseLog(env.dataDir() + (previous ? "morvane.old.log" : "morvane.log"), size));
        const double before = residentMegabytes();

        auto meter = std::make_unique<StallMeter>();
        auto viewer = std::make_unique<Viewer>();
        if (previous)
            viewer->click("swapButton");
        const double opening = meter->longestMs();
        const double held = residentMegabytes() - before;
        const QString shown = viewer->text();
        viewer->click("copyButton");
        meter = std::make_unique<StallMeter>();
        viewer->dialog.close();
        viewer.reset();
        QTest::qWait(100);
        const double closing = meter->longestMs();

        const PhaseStallList stalls{{"opening", opening}, {"closing", closing}};
        QVERIFY2(noFreeze(stalls), qPrintable(stallsText(stalls)));
        qInfo("memory held while open: %.0f MB", held);
        QVERIFY2(held < 300, qPrintable(QString::number(held) + " MB"));
        QVERIFY(prompt.shown.isEmpty());
        const QString notice = shown.section(QLatin1Char('\n'), 0, 0);
        // The log is 2048 MB in all, with 16 MB shown and 2032 MB left out. At this size Copy
        // takes only what is shown, as the clipboard check below confirms.
        QCOMPARE(notice, QStringLiteral("The first 2032.0 MB of this log (2048.0 MB) are not shown; its last 16.0 MB "
                                        "follow. Copy takes what is shown."));
        QVERIFY(shown.mid(notice.size() + 1).startsWith(QLatin1String("Command: ")));
        QVERIFY(shown.endsWith(QLatin1String("\nthe very last line\n")));
        QVERIFY(prompt.clipboard == shown);
    }
};

QTEST_MAIN(LogViewerTest)
#include "tst_logviewer.moc"
