// "Initialize morvane": only the program's data folder goes, then the
// program asks for its own restart.
#include "mainwindow/mainwindow.h"

#include "recordingprompt.h"
#include "testenv.h"
#include "windowbed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QtTest>

namespace {

// Creates the parent folders and writes one byte, ignoring any failure.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

const QString question = QStringLiteral(
    "Initialize morvane?\nWARNING: This action will delete all device records and settings, then close and restart "
    "morvane. Are you sure you want to proceed?");

} // namespace

class EraseTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void answeredNo();
    void answeredYes();
    void linkedDataFolderRefused();
};

void EraseTest::answeredNo()
{
    WindowBed bed;
    MainWindow& window = bed.open();
    // No button is queued, and the test expects the data files, the database connection and the
    // absence of a restart request to remain.
    window.on_Erase_Morvane_database_triggered();
    QCOMPARE(bed.prompt().shown.size(), 1);
    QCOMPARE(bed.prompt().shown.first().kind, QStringLiteral("critical"));
    QCOMPARE(bed.prompt().shown.first().text, question);
    QCOMPARE(bed.prompt().shown.first().buttons, int(Prompt::Yes | Prompt::No));
    QVERIFY(QFileInfo::exists(bed.env().dataDir() + "morvane.db"));
    QVERIFY(QFileInfo::exists(bed.env().dataDir() + "morvane.json"));
    QVERIFY(bed.prompt().detached.isEmpty());
    QVERIFY(QSqlDatabase::database().isOpen());
}

void EraseTest::answeredYes()
{
    WindowBed bed;
    // These files lie outside the data folder, and one of them sits in a sibling folder whose name
    // begins the same way.
    touch(bed.env().home() + "/keep.txt");
    touch(bed.env().home() + "/Documents/notes.txt");
    touch(bed.env().home() + "/.travik-other/file");
    {
        MainWindow& window = bed.open();
        touch(bed.env().dataDir() + "scripts/scrcpy.sh");
        touch(bed.env().dataDir() + "quest.json");
        QVERIFY(QFileInfo::exists(bed.env().dataDir() + "morvane.log"));
        bed.prompt().queueButton(Prompt::Yes);
        // Run from the application's loop: the erase ends it with quit(),
        // so exec() returns 0 well before the guard's exit code 99.
        QTimer::singleShot(0, &window, [&window] { window.on_Erase_Morvane_database_triggered(); });
        // If quit() never comes, the guard ends the loop after ten seconds with 99, and the
        // comparison fails.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);

        // The whole data folder is gone and every database connection has been removed.
        QVERIFY(!QFileInfo::exists(bed.env().dataDir()));
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
        QCOMPARE(bed.prompt().detached.size(), 1);
        // The restart request repeats this program's path and its arguments.
        QCOMPARE(bed.prompt().detached.first(),
                 QStringList{QCoreApplication::applicationFilePath()} + QCoreApplication::arguments());
        bed.close();
    }
    QVERIFY(QFileInfo::exists(bed.env().home() + "/keep.txt"));
    QVERIFY(QFileInfo::exists(bed.env().home() + "/Documents/notes.txt"));
    QVERIFY(QFileInfo::exists(bed.env().home() + "/.travik-other/file"));
    // The stub folder under home must survive as well.
    QVERIFY(QFileInfo::exists(bed.env().stubFolder()));
    // Only the question was shown, with no box after the erase.
    QCOMPARE(bed.prompt().shown.size(), 1);
}

void EraseTest::linkedDataFolderRefused()
{
    TestEnv env;
    const QString elsewhere = env.home() + "/elsewhere";
    touch(elsewhere + "/precious.txt");
    // The data folder is a link to a folder holding unrelated files, and the erase must refuse to
    // follow it.
    QVERIFY(QFile::link(elsewhere, env.home() + "/.travik"));
    env.installAdbStub();
    RecordingPrompt prompt;
    MainWindow window;
    prompt.queueButton(Prompt::Yes);
    window.on_Erase_Morvane_database_triggered();

    QVERIFY(QFileInfo::exists(elsewhere + "/precious.txt"));
    // The database file the window created through the link is still there.
    QVERIFY(QFileInfo::exists(elsewhere + "/morvane.db"));
    QVERIFY(prompt.detached.isEmpty());
    QCOMPARE(prompt.shown.last().kind, QStringLiteral("critical"));
    QCOMPARE(prompt.shown.last().text, QStringLiteral("The data folder was not deleted. See log."));
    QVERIFY(env.logText().contains(QStringLiteral("Initialize morvane: refused to delete the data folder")));
    QVERIFY(QSqlDatabase::database().isOpen());
}

QTEST_MAIN(EraseTest)
#include "tst_erase.moc"
