/*
 * Start-up tests for the program. Some run the built executable with QProcess, poll its log and
 * settings, and kill it. Most build MainWindow in this process inside a TestEnv home, and a
 * RecordingPrompt collects each box raised, with its kind, title, text and buttons. The areas
 * covered are the single-copy lock, rotation of morvane.log into morvane.old.log, the platform
 * values, reading and merging morvane.json, and what the window does when its database, device
 * table, settings file or data folder cannot be used. cleanup checks after every test that no
 * child process is left, and the quit test must stay last because it runs the event loop to its
 * end.
 */
#include "core/appinfo.h"
#include "core/instancelock.h"
#include "core/settingsfile.h"
#include "mainwindow/mainwindow.h"
#include "readonlyfile.h"
#include "recordingprompt.h"
#include "secondconnection.h"
#include "smalldisk.h"
#include "testenv.h"

#include <QCheckBox>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QMenuBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QtTest>

#include <functional>

class StartupTest : public QObject {
    Q_OBJECT

private:
    // Returns an empty list when the file cannot be opened. Empty lines are dropped, so a trailing
    // newline adds no element, and the result can be compared with env.logLines().
    static QStringList readLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The program itself, started as a user starts it, in this test's HOME.
    static void startProgram(QProcess& process)
    {
        // The path comes from this test binary's own folder, so the program must be built next to
        // it.
        process.setProgram(QCoreApplication::applicationDirPath() + "/morvane");
        process.start();
        QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    }
    // Polls done every 25 ms with QTest::qWait, so events, child output and timers keep running
    // meanwhile. done is checked before the clock, so a condition that already holds returns true
    // at once; otherwise the call returns false once more than ms (default 20000) have passed.
    static bool waitUntil(const std::function<bool()>& done, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms)
                return false;
            QTest::qWait(25);
        }
        return true;
    }
    // The program has opened its window: the log has its header and the
    // settings are merged.
    static bool hasStarted(const TestEnv& env)
    {
        // The log header ends with a line of 24 dashes; firstAndSecondStart checks that same line.
        return env.logLines().contains(QString(24, '-')) && env.readSettings().size() == 15;
    }
    static void endProgram(QProcess& process)
    {
        // kill gives the program no chance to release its lock file, and staleLockIsTakenOver
        // depends on that.
        process.kill();
        process.waitForFinished(10000);
    }
    // Every file of the data folder with its bytes and time.
    static QStringList snapshot(const QString& folder)
    {
        // Each line holds the path, the modification time in milliseconds and the bytes in base64.
        // Rewriting a file with the same bytes still changes its line through the time. The sort
        // makes the result independent of iteration order, and a file that cannot be opened gives
        // empty bytes.
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            files << path + " " + it.fileInfo().lastModified().toString(Qt::ISODateWithMs) + " "
                    + QString::fromLatin1(file.readAll().toBase64());
        }
        files.sort();
        return files;
    }
    // The lock file lives in the data folder, next to the log and the database.
    static QString lockFile(const TestEnv& env) { return env.dataDir() + "morvane.lock"; }

private slots:
    // Runs after every test function, including those that start the program as a child.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    // A second copy started while one runs says so and stops: no log
    // rotation, no database, no settings write.
    void secondCopyTouchesNothing()
    {
        TestEnv env;
        env.installAdbStub();
        // A log from an earlier run. The first copy rotates it into morvane.old.log, so if the
        // second copy rotated again, this text would be lost from the old log.
        QVERIFY(QDir().mkpath(env.dataDir()));
        {
            QFile previous(env.dataDir() + "morvane.log");
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write("the previous run\n");
        }
        QProcess first;
        startProgram(first);
        QVERIFY2(waitUntil([&] { return hasStarted(env); }), qPrintable(first.readAllStandardError()));
        QVERIFY(QFile::exists(lockFile(env)));
        // A pause before the snapshot, so that writes the first copy makes just after its header
        // count as "before".
        QTest::qWait(300);
        const QStringList before = snapshot(env.dataDir());

        QProcess second;
        startProgram(second);
        QByteArray said;
        QVERIFY(waitUntil([&] {
            // readAllStandardError drains what it returns, so the text must be accumulated across
            // polls.
            said += second.readAllStandardError();
            return said.contains("morvane is already running.");
        }));
        QTest::qWait(500); // it sits at its box; anything it did would show now
        // The times are part of each line, so an equal snapshot means the second copy neither
        // wrote, rotated nor touched any file.
        QCOMPARE(snapshot(env.dataDir()), before);
        QFile old(env.dataDir() + "morvane.old.log");
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The old log still holds the earlier run's text, so only the first copy rotated.
        QCOMPARE(old.readAll(), QByteArray("the previous run\n"));
        QCOMPARE(first.state(), QProcess::Running);
        endProgram(second);
        endProgram(first);
    }

    // A lock left by a copy that ended without letting go is taken over.
    void staleLockIsTakenOver()
    {
        TestEnv env;
        env.installAdbStub();
        QProcess crashed;
        startProgram(crashed);
        QVERIFY(waitUntil([&] { return hasStarted(env); }));
        endProgram(crashed); // killed: its lock file stays
        QVERIFY(QFile::exists(lockFile(env)));
        // Taken before the next copy starts, because that copy must rotate exactly this text into
        // morvane.old.log.
        const QString crashedLog = env.logText();

        QProcess next;
        startProgram(next);
        QFile old(env.dataDir() + "morvane.old.log");
        // Waits for the rotation and the full start together, so the lock checks below come after
        // the takeover.
        QVERIFY2(waitUntil([&] { return old.exists() && hasStarted(env); }), qPrintable(next.readAllStandardError()));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(old.readAll()), crashedLog);
        QFile lock(lockFile(env));
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // The first line of the lock file names its owner's process id, and it must now be the new
        // copy's.
        QCOMPARE(lock.readLine().trimmed().toLongLong(), next.processId());
        QVERIFY(!next.readAllStandardError().contains("already running"));
        endProgram(next);
    }

    // The start-up step itself: while a lock is held the box says so, and
    // once it is let go the copy may start.
    void claimSaysThatMorvaneRuns()
    {
        TestEnv env;
        // Collects every box instead of showing it, so prompt.shown counts the boxes that were
        // asked for.
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.dataDir()));
        {
            QLockFile other(lockFile(env));
            // This test process holds the lock, so its owner is a live process and the claim must
            // fail. tryLock(0) does not wait.
            QVERIFY(other.tryLock(0));
            QVERIFY(!InstanceLock::claimForThisCopy(env.dataDir()));
            QCOMPARE(prompt.texts(), QStringList{"morvane is already running."});
            QCOMPARE(prompt.shown.first().kind, QString("warning"));
        }
        // The QLockFile was released at the closing brace, so the claim succeeds, and the box
        // count staying at 1 shows that no new box was raised.
        QVERIFY(InstanceLock::claimForThisCopy(env.dataDir()));
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY(QFile::exists(lockFile(env)));
        InstanceLock::release();
        // release removes the lock file rather than leaving it empty.
        QVERIFY(!QFile::exists(lockFile(env)));

        // A lock file that names no process, left long ago.
        {
            QFile empty(lockFile(env));
            QVERIFY(empty.open(QIODevice::WriteOnly));
            // The file names no process and is dated a minute back; the claim must take it over
            // without a box.
            QVERIFY(empty.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        QVERIFY(InstanceLock::claimForThisCopy(env.dataDir()));
        QCOMPARE(prompt.shown.size(), 1);
        InstanceLock::release();
    }
    void platformValues_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("adb");
        QTest::newRow("Windows") << 1 << "Windows" << "/AppData/Roaming/.travik/" << "adb.exe";
        QTest::newRow("macOS") << 2 << "macOS" << "/.travik/" << "adb";
        QTest::newRow("Linux") << 0 << "Linux" << "/.travik/" << "adb";
        // 7 is a code not listed above, so this row checks the fallback: "Unknown OS" with the
        // same folder and adb name as Linux and macOS.
        QTest::newRow("other") << 7 << "Unknown OS" << "/.travik/" << "adb";
    }
    void platformValues()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, adb);
        QCOMPARE(platformName(code), name);
        QCOMPARE(dataDirectory(code), QDir::homePath() + folder);
        QCOMPARE(adbExecutableName(code), adb);
        // The build running these tests reports code 0, which is the Linux row.
        QCOMPARE(platformCode, 0);
    }

    void firstAndSecondStart()
    {
        TestEnv env;
        env.installAdbStub();
        RecordingPrompt prompt;
        {
            // The window is destroyed at the closing brace, which ends the first start before the
            // files are checked.
            MainWindow window;
            QVERIFY(window.isComplete());
        }
        const QString data = env.dataDir();
        QVERIFY(QFileInfo(data + "scripts").isDir());
        QVERIFY(QFileInfo(data + "morvane.db").isFile());
        QVERIFY(QFileInfo(data + "morvane.json").isFile());
        // A first start has no earlier log, so there is nothing to rotate.
        QVERIFY(!QFile::exists(data + "morvane.old.log"));
        QVERIFY(prompt.shown.isEmpty());

        const QStringList first = env.logLines();
        QCOMPARE(first.at(0), QStringLiteral("morvane 7.2DEZO"));
        QCOMPARE(first.at(1), QStringLiteral("Linux"));
        QCOMPARE(first.at(2), QCoreApplication::applicationDirPath());
        QVERIFY(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(first.at(3)).hasMatch());
        QCOMPARE(first.at(4), "Home: " + env.home());
        // The IP line may be present or absent. When present, it must be a dotted IPv4 address
        // other than loopback, and every later line shifts down by one.
        int next = 5;
        if (first.at(next).startsWith("IP:")) {
            QVERIFY(QRegularExpression("^IP:\\d+\\.\\d+\\.\\d+\\.\\d+$").match(first.at(next)).hasMatch());
            QVERIFY(first.at(next) != "IP:127.0.0.1");
            ++next;
        }
        QCOMPARE(first.at(next++), "External adb: " + env.stubFolder() + "/adb");
        QCOMPARE(first.at(next++), QString(24, '-'));
        // The header is followed directly by table creation for a first database.
        QCOMPARE(first.at(next), "Attempting to create tables for: " + data + "morvane.db");
        QVERIFY(first.contains("Successfully created new device table"));

        {
            // A second start rotates the first log whole into morvane.old.log and finds the device
            // table already there.
            MainWindow again;
        }
        QCOMPARE(readLines(data + "morvane.old.log"), first);
        const QStringList second = env.logLines();
        QCOMPARE(second.first(), QStringLiteral("morvane 7.2DEZO"));
        QVERIFY(!second.contains("Successfully created new device table"));

        // A third start replaces the older log with the second one.
        {
            MainWindow third;
        }
        QCOMPARE(readLines(data + "morvane.old.log"), second);
    }

    // A chosen set folder is stored as its parent, whether it is written with a trailing separator
    // or a trailing dot. When the parent does not exist, the path is stored as given.
    void backupAndInstallFolders_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("stored"); // relative to HOME
        QTest::newRow("set folder") << "/sets/set1" << "/sets";
        QTest::newRow("trailing separator") << "/sets/set1/" << "/sets";
        QTest::newRow("trailing dot") << "/sets/set1/." << "/sets";
        QTest::newRow("parent missing") << "/gone/set1" << "/gone/set1";
    }
    void backupAndInstallFolders()
    {
        QFETCH(QString, set);
        QFETCH(QString, stored);
        TestEnv env;
        env.installAdbStub();
        RecordingPrompt prompt;
        QVERIFY(QDir().mkpath(env.home() + "/sets/set1"));
        MainWindow window;
        const QString data = env.dataDir();
        // With both keys empty, the backup folder reads as empty and the install folder falls back
        // to home.
        env.writeSettings({{"backup", ""}, {"install", ""}});
        QCOMPARE(window.readBackup(data), QString());
        QCOMPARE(window.readInstall(data), env.home());

        window.writeBackup(env.home() + set);
        window.writeInstall(env.home() + "/apks/");
        QCOMPARE(window.readBackup(data), env.home() + stored);
        QCOMPARE(window.readInstall(data), env.home() + "/apks/");
        // Writing backup and install leaves the other keys, such as localadb, as they were.
        QCOMPARE(env.readSettings().value("localadb").toString(), env.stubFolder()); // the rest kept
    }

    // HOME on a small disk that has filled up since the last run: the
    // settings are read, not rewritten, and a merge that cannot be written
    // leaves the file as it was and says why in the log. No box: the user
    // did nothing.
    void fullDiskAtStartKeepsTheSettings_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::newRow("every key") << true;
        QTest::newRow("a key missing") << false;
    }
    void fullDiskAtStartKeepsTheSettings()
    {
        QFETCH(bool, complete);
        TestEnv env;
        env.installAdbStub();
        // Mounts a tmpfs on the data folder, or reports why it cannot.
        SmallDisk disk(env.dataDir());
        if (!disk.isMounted())
            QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk.error()));
        RecordingPrompt prompt;
        {
            // A first start on the small disk writes the full settings file.
            MainWindow first;
        }
        QJsonObject settings = env.readSettings();
        // Values other than the defaults, so the page and font size checked below prove that the
        // file was read. Removing scrcpy makes the start try to merge the file again.
        settings.insert("startview", false);
        settings.insert("lgfont", 3);
        if (!complete)
            settings.remove("scrcpy");
        const QString path = env.dataDir() + "morvane.json";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QJsonDocument(settings).toJson());
        }
        const QByteArray before = QJsonDocument(settings).toJson();
        const QDateTime stamp = QFileInfo(path).lastModified();
        QVERIFY(disk.fill(1)); // one block for the new log
        QTest::qWait(20);

        MainWindow window;

        QVERIFY(window.isComplete());
        QVERIFY(prompt.shown.isEmpty());
        // Page 1 and font size 20 follow from startview false and lgfont 3; the defaults would
        // give 0 and 14, as damagedSettingsAtStart shows.
        QCOMPARE(window.pageIndex, 1);
        QCOMPARE(window.largeFontSize, 20);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // An unchanged time shows the file was not rewritten, not even with the same bytes.
        QCOMPARE(QFileInfo(path).lastModified(), stamp);
        const QStringList failed = env.logLines().filter("Failed to write");
        // A complete file needs no merge, so no write is tried. With scrcpy missing, exactly one
        // failed write is logged, with the system's reason.
        QCOMPARE(failed, complete ? QStringList() : QStringList{"Failed to write " + path + ": No space left on device"});
    }

    void donateButtonSitsInTheStatusBar()
    {
        TestEnv env;
        env.installAdbStub();
        RecordingPrompt prompt;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStatusBar* bar = window.statusBar();
        // The status bar must be short and flush with the window's bottom edge, and the donate
        // button must be inside it, not above it.
        QVERIFY2(bar->height() < 60, qPrintable(QString::number(bar->height())));
        QCOMPARE(bar->geometry().bottom(), window.height() - 1);
        QVERIFY(bar->isAncestorOf(window.donateButton));
        QVERIFY(window.donateButton->mapTo(&window, QPoint(0, 0)).y() >= bar->y());
    }

    // No installAdbStub here, and version checking is off. Without a local adb, the header must
    // have no "External adb:" line at all.
    void noExternalAdbLineWithoutLocalAdb()
    {
        TestEnv env;
        RecordingPrompt prompt;
        env.writeSettings({{"checkversion", false}});
        {
            MainWindow window;
        }
        for (const QString& line : env.logLines())
            QVERIFY2(!line.startsWith("External adb: "), qPrintable(line));
    }

    void failedDatabaseOpen()
    {
        TestEnv env;
        env.installAdbStub();
        // A folder where the database file should be.
        QVERIFY(QDir().mkpath(env.dataDir() + "morvane.db"));
        // Taken before the window starts, to prove later that the failed start did not merge the
        // settings.
        const QByteArray settingsBefore = QJsonDocument(env.readSettings()).toJson();
        RecordingPrompt prompt;
        MainWindow window;

        QVERIFY(!window.isComplete());
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(prompt.shown[0].title, QStringLiteral("Cannot open database"));
        QVERIFY(prompt.shown[0].text.startsWith("Failed to open database:\n" + env.dataDir() + "morvane.db\nError: "));
        // Cancel is the only button, and the window goes on without a database.
        QCOMPARE(prompt.shown[0].buttons, int(Prompt::Cancel));
        const QStringList errors = env.logLines().filter("Error opening database: ");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith("Error opening database: " + env.dataDir() + "morvane.db - "));
        // With no database, the window gets neither menus nor a central widget.
        QVERIFY(window.menuBar()->actions().isEmpty());
        QVERIFY(!window.centralWidget());
        // The settings file is not merged.
        QCOMPARE(QJsonDocument(env.readSettings()).toJson(), settingsBefore);

        // Every shortcut exists and does nothing.
        const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
        // All 21 shortcuts still exist. Activating each raises no further box and no adb call,
        // since recordedCalls stays empty.
        QCOMPARE(shortcuts.size(), 21);
        for (QShortcut* shortcut : shortcuts)
            emit shortcut->activated();
        QCOMPARE(prompt.shown.size(), 1);
        QVERIFY(env.recordedCalls().isEmpty());
    }

    // A morvane.db that SQLite cannot read whole: a box names the file and
    // the reason, the window opens without the table, and the file keeps
    // every byte for the user to recover.
    void damagedDatabaseIsKept_data()
    {
        // 2 is a special case meaning half the file; 4096 keeps exactly the first page.
        QTest::addColumn<int>("keep"); // bytes of the database kept; -1: not a database at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut in half") << 2 << "database disk image is malformed";
        QTest::newRow("cut to its first page") << 4096 << "database disk image is malformed";
        QTest::newRow("not a database") << -1 << "file is not a database";
    }
    void damagedDatabaseIsKept()
    {
        QFETCH(int, keep);
        QFETCH(QString, reason);
        TestEnv env;
        env.installAdbStub();
        const QString dbPath = env.dataDir() + "morvane.db";
        {
            RecordingPrompt prompt;
            MainWindow first;
            QSqlQuery insert;
            // Forty rows grow the file past 8192 bytes, as checked below, so both the half cut and
            // the first-page cut lose real pages.
            for (int i = 0; i < 40; ++i)
                QVERIFY(insert.exec(QStringLiteral("INSERT INTO device (description, daddr) VALUES ('TV%1', '10.0.0.%1')")
                                        .arg(i)));
        }
        // Closes the default connection the window used before the file's bytes are read and
        // rewritten.
        QSqlDatabase::database().close();
        QFile file(dbPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray damaged = file.readAll();
        file.close();
        QVERIFY(damaged.size() > 8192);
        if (keep == 2)
            damaged.truncate(damaged.size() / 2);
        else if (keep > 0)
            damaged.truncate(keep);
        else
            damaged = QByteArray("my notes, not a database\n").repeated(300);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(damaged), qint64(damaged.size()));
        file.close();

        RecordingPrompt prompt;
        {
            MainWindow window;
            QVERIFY(!window.isComplete());
            QCOMPARE(prompt.shown.size(), 1);
            QCOMPARE(prompt.shown[0].title, QStringLiteral("Cannot open database"));
            QCOMPARE(prompt.shown[0].text, "Failed to open database:\n" + dbPath + "\nError: " + reason);
            QVERIFY(env.logLines().contains("Error opening database: " + dbPath + " - " + reason));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
        // No journal, copy or other morvane.db* file appears beside the damaged one: the window
        // only read it.
        QCOMPARE(QDir(env.dataDir()).entryList({"morvane.db*"}, QDir::Files | QDir::Hidden),
                 QStringList{"morvane.db"});
    }

    // A settings file that cannot be used: one box names it, says that the
    // defaults are used and that it is kept; every reader, Preferences and
    // the start page among them, then has the same defaults, and the file
    // keeps every byte, also after Preferences OK.
    void damagedSettingsAtStart_data()
    {
        // The bytes "dir" are a marker: the test makes a folder at the settings path instead of a
        // file.
        QTest::addColumn<QByteArray>("bytes"); // "dir": a folder in its place
        QTest::addColumn<QString>("problem");
        QJsonObject mine{{"backup", "/my/backups"}, {"download", "/my/pulls"}, {"startview", false},
                         {"checkversion", false}, {"lgfont", 3}, {"startapp", "org.example/.Main"}};
        const QByteArray whole = QJsonDocument(mine).toJson();
        QTest::newRow("a list") << "[ " + whole + "]\n" << "it holds a list, not an object of settings";
        // indexOf finds the start of "/my/pulls", and +3 keeps "/my", so the JSON ends inside a
        // string.
        QTest::newRow("cut short") << whole.left(whole.indexOf("/my/pulls") + 3)
                                   << "it is not valid JSON (unterminated string)";
        QByteArray latin1 = whole;
        // \xe9 is a lone Latin-1 byte, which is not valid UTF-8 on its own.
        latin1.replace("/my/pulls", "/my/t\xe9l\xe9" "chargements");
        QTest::newRow("not UTF-8") << latin1 << "it is not UTF-8 text";
        QTest::newRow("unreadable") << QByteArray("dir") << "it cannot be opened (file to open is a directory)";
    }
    void damagedSettingsAtStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        TestEnv env;
        const QString path = env.dataDir() + "morvane.json";
        QVERIFY(QDir().mkpath(env.dataDir()));
        if (bytes == "dir") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        RecordingPrompt prompt;
        MainWindow window;

        QVERIFY(window.isComplete());
        QCOMPARE(prompt.shown.size(), 1);
        QCOMPARE(prompt.shown[0].kind, QStringLiteral("warning"));
        QCOMPARE(prompt.shown[0].text,
                 "The settings file\n" + path + "\ncannot be used: " + problem
                     + ".\nmorvane uses its default settings and keeps the file as it is. Settings are saved again "
                       "once the file is repaired or moved away.");
        QVERIFY(env.logLines().contains("Settings file kept as it is, defaults used: " + problem));
        // The defaults: the Kodi page, the smallest fonts.
        QCOMPARE(window.pageIndex, 0);
        QCOMPARE(window.buttonStack->currentIndex(), 0);
        QCOMPARE(window.largeFontSize, 14);

        QString pull, install, backup;
        bool checkVersion = false, askScrcpy = false, startView = false;
        // The next dialog runs this callback instead of its own loop. The callback reads each
        // field and check box by object name and then accepts.
        prompt.queueDialog([&](QDialog* d) {
            pull = d->findChild<QLineEdit*>("dfilepath")->text();
            install = d->findChild<QLineEdit*>("ifilepath")->text();
            backup = d->findChild<QLineEdit*>("bfilepath")->text();
            checkVersion = d->findChild<QCheckBox*>("versioncheck")->isChecked();
            askScrcpy = d->findChild<QCheckBox*>("scrcpyargs")->isChecked();
            startView = d->findChild<QCheckBox*>("startview")->isChecked();
            return int(QDialog::Accepted);
        });
        // Preferences must show the same defaults. Accepting tries to save, which must refuse with
        // a single critical box and leave the file alone.
        window.on_actionPreferences_triggered();
        QCOMPARE(pull, env.home());
        QCOMPARE(install, env.home());
        QCOMPARE(backup, env.home());
        QVERIFY(checkVersion);
        QVERIFY(askScrcpy);
        QVERIFY(startView);
        QCOMPARE(prompt.ofKind("warning").size(), 1);
        QCOMPARE(prompt.ofKind("critical").size(), 1);
        QCOMPARE(prompt.ofKind("critical")[0].text, "Preferences not saved to " + path
                                            + ":\nThe file cannot be read or is not a JSON object, so it is kept "
                                              "as it is.");
        if (bytes == "dir") {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        }
        // No temporary file from the refused save is left beside the settings.
        QVERIFY(!QFile::exists(path + ".tmp"));
    }

    // The database file opens, but the device table cannot be made in it: one
    // box with SQLite's reason, and the window opens as without a database,
    // so no box about reading the devices follows, now or after Preferences.
    // With the obstacle gone, the next start makes the table.
    void tableThatCannotBeMade_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        QTest::newRow("HOME full at the first start") << "full home" << "database or disk is full";
        QTest::newRow("the data folder's disk full") << "full disk" << "database or disk is full";
        QTest::newRow("a read-only database file") << "read-only" << "attempt to write a readonly database";
        QTest::newRow("another program writing") << "write lock" << "database is locked";
    }
    void tableThatCannotBeMade()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        TestEnv env;
        if (obstacle != "full home") // a first start: nothing there yet
            env.installAdbStub();
        const QString dbPath = env.dataDir() + "morvane.db";
        const QByteArray settings = QJsonDocument(env.readSettings()).toJson();
        QScopedPointer<SmallDisk> disk;
        QScopedPointer<ReadOnlyFile> readOnly;
        QScopedPointer<SecondConnection> other;
        if (obstacle.startsWith("full")) {
            // The full home covers a first start, and the full data folder covers a later one;
            // both put the data folder on the filled disk.
            disk.reset(new SmallDisk(obstacle == "full home" ? env.home() : env.dataDir()));
            if (!disk->isMounted())
                QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk->error()));
            QVERIFY(disk->fill());
        } else if (obstacle == "read-only") {
            QFile empty(dbPath);
            QVERIFY(empty.open(QIODevice::WriteOnly));
            empty.close();
            // An empty database file, then bound read-only so SQLite can open it but not write.
            readOnly.reset(new ReadOnlyFile(dbPath));
            if (!readOnly->isReadOnly())
                QSKIP(qPrintable("no read-only mount here: " + readOnly->error()));
        } else {
            other.reset(new SecondConnection(dbPath));
            // A second SQLite connection holds the write lock for as long as it lives.
            QVERIFY(other->holdWriteLock());
        }

        {
            RecordingPrompt prompt;
            MainWindow window;
            QVERIFY(!window.isComplete());
            QCOMPARE(prompt.shown.size(), 1);
            QCOMPARE(prompt.shown[0].kind, QStringLiteral("critical"));
            QCOMPARE(prompt.shown[0].title, QStringLiteral("Cannot open database"));
            QCOMPARE(prompt.shown[0].text, "The device database could not be made:\n" + dbPath + "\nError: " + reason);
            QCOMPARE(prompt.shown[0].buttons, int(Prompt::Cancel));
            QVERIFY(window.menuBar()->actions().isEmpty());
            QVERIFY(!window.centralWidget());
            // With a full disk, the log file lies on that same disk, so its line is checked only
            // for the other obstacles.
            if (!obstacle.startsWith("full"))
                QVERIFY(env.logLines().contains("Error making database: " + dbPath + " - " + reason));

            bool preferencesShown = false;
            prompt.queueDialog([&](QDialog*) {
                preferencesShown = true;
                return int(QDialog::Accepted);
            });
            // Neither Preferences nor any shortcut may open a dialog or raise a second box while
            // the window has no table.
            window.on_actionPreferences_triggered();
            for (QShortcut* shortcut : window.findChildren<QShortcut*>())
                emit shortcut->activated();
            QVERIFY(!preferencesShown);
            QCOMPARE(prompt.shown.size(), 1);
        }
        // A failed start does not merge the settings file.
        QCOMPARE(QJsonDocument(env.readSettings()).toJson(), settings); // not merged

        // Dropping each helper removes its obstacle before the next start, which must then make
        // the table without any box.
        disk.reset();
        readOnly.reset();
        other.reset();
        RecordingPrompt prompt;
        MainWindow again;
        QVERIFY(again.isComplete());
        QVERIFY2(prompt.shown.isEmpty(), qPrintable(prompt.texts().join('\n')));
        QVERIFY(env.logLines().contains("Successfully created new device table"));
    }

    // No home folder to keep the data in, or no folder where the data folder
    // should be: one box names the data folder and why, nothing is made or
    // written anywhere (least of all "/.travik", where Qt's home of an unset
    // HOME would put it), and the window opens without the device table.
    void dataFolderThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("folder"); // as the box names it; "%home" stands for the test's home
        QTest::addColumn<QString>("problem");
        QTest::newRow("HOME unset") << "unset" << "~/.travik/"
                                    << "HOME is not set, so morvane does not know your home folder";
        QTest::newRow("HOME empty") << "empty" << "~/.travik/"
                                    << "HOME is not set, so morvane does not know your home folder";
        QTest::newRow("HOME the root folder") << "root" << "~/.travik/" << "the home folder is the root folder /";
        QTest::newRow("HOME relative") << "relative" << "~/.travik/"
                                       << "HOME names no absolute folder (relative/home)";
        QTest::newRow("HOME missing") << "missing" << "%home/gone/.travik/"
                                      << "the home folder %home/gone does not exist";
        QTest::newRow("~/.travik a file") << "file" << "%home/.travik/" << "a file of that name is in its place";
        QTest::newRow("~/.travik a link to nothing") << "dangling" << "%home/.travik/"
                                                     << "it is a link to %home/elsewhere, which does not exist";
        QTest::newRow("HOME read-only") << "read-only" << "%home/.travik/"
                                        << "it cannot be made (Read-only file system)";
    }
    void dataFolderThatCannotBeUsed()
    {
        QFETCH(QString, setup);
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        TestEnv env;
        const QString home = env.home();
        // Both the expected folder and the problem text name the real home of this test.
        folder.replace("%home", home);
        problem.replace("%home", home);
        // The data folder as it would be under the real home, used by the file and dangling-link
        // rows.
        const QString dataDir = home + "/.travik";
        // Each row changes HOME for the window built below; the file, dangling and read-only rows
        // keep it.
        if (setup == "unset")
            env.unsetVariable("HOME");
        else if (setup == "empty")
            env.setVariable("HOME", "");
        else if (setup == "root")
            env.setVariable("HOME", "/");
        else if (setup == "relative")
            env.setVariable("HOME", "relative/home");
        else if (setup == "missing")
            env.setVariable("HOME", (home + "/gone").toUtf8());
        QFile file(dataDir);
        if (setup == "file") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("my notes\n");
            file.close();
        } else if (setup == "dangling") {
            // A link whose target does not exist; the window must neither follow it nor make its
            // target.
            QVERIFY(QFile::link(home + "/elsewhere", dataDir));
        }
        QScopedPointer<ReadOnlyFile> readOnly;
        if (setup == "read-only") {
            readOnly.reset(new ReadOnlyFile(home)); // a folder binds as a file does
            if (!readOnly->isReadOnly())
                QSKIP(qPrintable("no read-only mount here: " + readOnly->error()));
        }
        // Snapshots of home and of the current folder. A relative HOME would resolve against the
        // current folder, so nothing may appear there either.
        const QStringList before = snapshot(home);
        const QStringList here = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        RecordingPrompt prompt;
        {
            MainWindow window;
            QVERIFY(!window.isComplete());
            QCOMPARE(prompt.shown.size(), 1);
            QCOMPARE(prompt.shown[0].kind, QStringLiteral("critical"));
            QCOMPARE(prompt.shown[0].title, QStringLiteral("Cannot use the data folder"));
            QCOMPARE(prompt.shown[0].text, "morvane cannot use its data folder " + folder + ":\n" + problem
                                               + ".\nNothing is read or saved there, and the window opens without "
                                                 "the device table.");
            QVERIFY(window.menuBar()->actions().isEmpty());
            for (QShortcut* shortcut : window.findChildren<QShortcut*>())
                emit shortcut->activated();
            QCOMPARE(prompt.shown.size(), 1);
        }
        QVERIFY(!QFileInfo::exists("/.travik"));
        // The missing home must not be created either.
        QVERIFY(!QFileInfo(home + "/gone").exists());
        QCOMPARE(snapshot(home), before);
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), here);
        if (setup == "file") {
            // A file in the data folder's place keeps its bytes.
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("my notes\n"));
        }
    }

    // The program itself, started as root with HOME unset: it says why on
    // its terminal and in its box, and makes no "/.travik" and no lock.
    void programWithoutHomeMakesNothing()
    {
        TestEnv env;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program starts with no HOME at all.
        environment.remove("HOME");
        environment.insert("XDG_CACHE_HOME", env.tmp() + "/cache");
        program.setProcessEnvironment(environment);
        startProgram(program);
        QByteArray said;
        QVERIFY(waitUntil([&] {
            said += program.readAllStandardError();
            // The box text also reaches stderr, naming the folder as ~/.travik/ because there is
            // no home to expand.
            return said.contains("morvane cannot use its data folder ~/.travik/:");
        }));
        QTest::qWait(300); // it sits at its box; anything it did would show now
        QVERIFY(!QFileInfo::exists("/.travik"));
        // Still running means it waits at its box rather than quitting or crashing.
        QCOMPARE(program.state(), QProcess::Running);
        endProgram(program);
    }

    void shortcutsHaveTheirKeys()
    {
        TestEnv env;
        env.installAdbStub();
        RecordingPrompt prompt;
        MainWindow window;
        QStringList keys;
        for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
            keys << shortcut->key().toString();
            QCOMPARE(shortcut->context(), Qt::WindowShortcut);
        }
        // findChildren returns the shortcuts in the order they were made, so this list fixes that
        // order as well as the keys.
        QCOMPARE(keys, (QStringList{"Ctrl+A", "Ctrl+B", "Ctrl+C", "Ctrl+F", "Ctrl+K", "Ctrl+N", "Ctrl+O", "Ctrl+P",
                                    "Ctrl+R", "Ctrl+S", "Ctrl+T", "Ctrl+U", "Ctrl+V", "Ctrl+D", "Ctrl+E", "Ctrl+G",
                                    "Ctrl+W", "Ctrl+I", "Ctrl+J", "Ctrl+X", "Ctrl++"}));
        // "Ctrl++" as text is ambiguous, so the last key is also compared as Ctrl with the plus
        // key.
        QCOMPARE(window.findChildren<QShortcut*>().last()->key(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    }

    // Last: it runs the application's event loop to its end.
    void quitStopsTheServerAndLocksTheScripts()
    {
        TestEnv env;
        env.installAdbStub();
        // The scenario answers kill-server with empty output, and recordedCalls later shows
        // whether it was called.
        env.scenario().addExact({"kill-server"}, "");
        env.writeScenario();
        RecordingPrompt prompt;
        MainWindow window;
        const QString script = window.scriptsDir + "console.sh";
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Owner read, write and execute, other read, and group execute: every class has some bit,
        // so a partial cleanup would show.
        QVERIFY(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeGroup));

        // A zero-delay timer runs the quit only once exec below has started the loop.
        QTimer::singleShot(0, &window, &MainWindow::on_actionQuit_triggered);
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(env.recordedCalls().contains(QStringList{"kill-server"}));
        const QFileDevice::Permissions classBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // After quit, the owner may only read and write: every execute bit and all group and other
        // access are gone.
        QCOMPARE(QFileInfo(script).permissions() & classBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// QTEST_MAIN provides the application object the widgets need.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
