#include "core/programlog.h"
#include "core/prompt.h"
#include "dialogs/adblogdialog.h"
#include "recordingprompt.h"
#include "testenv.h"

#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QtTest>

class LogViewerTest : public QObject {
    Q_OBJECT

    struct Viewer {
        adblogDialog dialog;
        QString name() const { return dialog.findChild<QLabel*>("logfileName")->text(); }
        QString text() const { return dialog.findChild<QPlainTextEdit*>("logBrowser")->toPlainText(); }
        void click(const char* button) { dialog.findChild<QPushButton*>(button)->click(); }
    };

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void swapWithoutAnOlderLog()
    {
        TestEnv env;
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.dataDir()));
        logfile(QStringLiteral("first line"));
        logfile(QStringLiteral("<b>device</b> & co")); // shown as it is, never as markup
        const QString current = env.logText();

        Viewer viewer;
        QCOMPARE(viewer.name(), QStringLiteral("morvane.log"));
        QCOMPARE(viewer.text(), current);

        viewer.click("swapButton");
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown.first().kind, QStringLiteral("critical"));
        QCOMPARE(prompt.shown.first().text, QStringLiteral("Can't find morvane.old.log\n"));
        QCOMPARE(prompt.shown.first().buttons, int(Prompt::Cancel));
        QCOMPARE(viewer.name(), QStringLiteral("morvane.log"));
        QCOMPARE(viewer.text(), current);

        viewer.click("copyButton");
        QCOMPARE(prompt.clipboard, current);
    }

    void swapBetweenBothLogs()
    {
        TestEnv env;
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.dataDir()));
        logfile(QStringLiteral("current"));
        writeFile(env.dataDir() + "morvane.old.log", "older\n");
        {
            Viewer viewer;
            viewer.click("swapButton");
            QCOMPARE(viewer.name(), QStringLiteral("morvane.old.log"));
            QCOMPARE(viewer.text(), QStringLiteral("older\n"));
            viewer.click("copyButton");
            QCOMPARE(prompt.clipboard, QStringLiteral("older\n"));
            viewer.click("swapButton");
            QCOMPARE(viewer.name(), QStringLiteral("morvane.log"));
            QVERIFY(viewer.text().endsWith("current\n"));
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
};

QTEST_MAIN(LogViewerTest)
#include "tst_logviewer.moc"
