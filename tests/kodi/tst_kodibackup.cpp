/*
 * Runs the main window's backup and restore actions from start to finish against a scripted adb.
 * Each test builds a Stand: the window, a temporary device folder and a temporary PC folder. It
 * then adds regex rules whose output and exit code the scenario gives back, queues answers for the
 * chooser, folder dialog and question boxes, and calls the button slot or fires a shortcut.
 * Afterwards it compares the recorded device calls, message boxes, log lines, remembered "backup"
 * setting and status label. Rules and settings go in before open(), and prompt answers are queued
 * before the click, because the action uses the queued answers in the order it asks for them.
 */
#include "hostfiles.h"
#include "recordingprompt.h"
#include "testenv.h"
#include "windowbed.h"

#include "mainwindow/mainwindow.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Backup and restore from their buttons against the adb stand-in: the
// commands they send, the boxes and the log lines. The device is "Box" at
// 192.168.1.50:5555; every command names it by that serial, never by the
// address alone.
class KodiBackupTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    // An anchored regex prefix with the dots escaped. Every rule below is built as this prefix
    // plus its own pattern, so a rule only answers a command that begins with "-s" and the full
    // address:port serial. A command that names the device some other way matches none of these
    // rules.
    static constexpr const char* bySerial = "^-s 192\\.168\\.1\\.50:5555 ";
    // The serial as plain text, used to build expected call lists; bySerial is its regex form.
    static const QString serial;
    static const QString internalKodi; // Kodi's package folder on /sdcard/
    static const QString volumeKodi;   // the same on the removable volume
    // Two answers of the busybox find over /storage, each with \r\n line ends. Only findWithVolume
    // lists a folder beyond /storage, emulated and self. That folder, /storage/1234-ABCD, becomes
    // the chooser's second entry after "/sdcard".
    static const QString findWithVolume;
    static const QString findWithoutVolume;
    // A ps line for org.xbmc.kodi followed by the done marker; restoreWhileKodiRuns gives it as
    // the first process list.
    static const char* const runningKodi; // a process list that shows Kodi

    // A window with the stand-in, a device folder for its pull and push, and
    // a PC folder.
    struct Stand {
        // Gives the scenario, the recording prompt, the settings env, the log and the recorded
        // calls that every helper below reads.
        WindowBed bed;
        // Holds both "device" and "pc" below one temporary folder, which is removed with the Stand
        // at the end of each test.
        QTemporaryDir work;
        // The log length taken right after open(), so lines written while the window opened and
        // the device row was added are left out of newLog().
        int logBefore = 0;

        // A device path such as volumeKodi is laid out under this folder by prefixing it.
        // backupFromAChosenVolume makes its device files that way for the Pull effect to copy.
        QString deviceRoot() const { return work.filePath("device"); }
        // pc("") is the PC folder itself with a trailing slash. Tests compare its absolutePath()
        // with the remembered "backup" setting.
        QString pc(const QString& name) const { return work.filePath("pc/" + name); }
        AdbStubScenario& scenario() { return bed.scenario(); }
        // Naming is bySerial for device commands, or "." with an empty regex for a catch-all. When
        // two rules match, the one added earlier answers: backupStops and restoreWhileKodiRuns
        // rely on this by adding their rule before scriptDevice's or a general one. exitCode
        // defaults to 0.
        void rule(const char* naming, const QString& regex, const QString& output, int exitCode = 0)
        {
            bed.scenario().addRegex(QString(naming) + regex, output, exitCode);
        }

        // Kodi installed, busybox there, the volumes busybox finds, the SDK.
        void scriptDevice(const QString& findOutput, const QString& sdk = "28")
        {
            // The whole command is matched, including its "&& echo morvane-done || echo
            // morvane-failed:$?" tail, with the regex characters escaped and "$" anchoring the
            // end. The answer lists org.xbmc.kodi and ends with the done marker.
            rule(bySerial, "shell pm list packages && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$", "package:com.android.tv\npackage:org.xbmc.kodi\nmorvane-done\n");
            rule(bySerial, "shell ls /data/local/tmp/morvane$", "busybox\nfind\n");
            rule(bySerial, "shell ls /data/local/tmp/morvane/busybox$", "/data/local/tmp/morvane/busybox\n");
            // findOutput decides which volumes the chooser offers beyond "/sdcard".
            rule(bySerial, "shell /data/local/tmp/morvane/busybox find /storage -type d -maxdepth 1$", findOutput);
            // "28" is the default. restoreTargetAndRelocation and restoreFailures pass "30", which
            // moves the restore target into kodi_data.
            rule(bySerial, "shell getprop ro.build.version.sdk$", sdk + "\n");
            // Any touch answers with nothing, the same as the probe rm below.
            rule(bySerial, "shell touch ", "");
            rule(bySerial, "shell rm '/sdcard/[^ ]*/\\.morvane-probe-", ""); // the probes' clean-up
            // Shows /sdcard/ as a directory in the ls -ld answer.
            rule(bySerial, "shell ls -ld /sdcard/$", "drwxrwx--x /sdcard/\n");
            // Room for any restore: the folder above Kodi's package folder
            // is there, with plenty free.
            rule(bySerial, "shell test -e '[^']*/(Android/data|kodi_data)' ", existsAnswer(true));
            // A df -k table with one row, 29057536 KiB available on /storage/1234-ABCD, followed
            // by the done marker.
            rule(bySerial, "shell df -k ",
                 "Filesystem 1K-blocks Used Available Use% Mounted on\n/dev/block/vold 31154688 2097152 29057536 7% "
                 "/storage/1234-ABCD\nmorvane-done\n");
            // du -sk reports 1024 KiB for the package folder, far below the df figure above.
            rule(bySerial, "shell du -sk ", "1024\t/storage/1234-ABCD/Android/data/org.xbmc.kodi\nmorvane-done\n");
            // Lets the Pull effect copy from folders under deviceRoot().
            scenario().setDeviceRoot(deviceRoot());
        }
        // The answer of a "test -e" that answers either way.
        static QString existsAnswer(bool exists) { return exists ? "morvane-yes\n" : "morvane-no\n"; }
        // Quotes the path in single quotes as the action sends it, then escapes it for the regex.
        // The closing quote keeps a check of '/a' from also answering a check of '/a/files'.
        void scriptExists(const char* naming, const QString& path, bool exists)
        {
            rule(naming, "shell test -e " + QRegularExpression::escape("'" + path + "'") + " ", existsAnswer(exists));
        }

        // Adds the "Box" row after the window opens. A failed add only warns, so a test then fails
        // on its own call or log comparison. The log size is taken last.
        MainWindow& open()
        {
            MainWindow& window = bed.open();
            if (!bed.addConnectedDevice("Box", "192.168.1.50"))
                qWarning("the device row was not added");
            logBefore = bed.logLines().size();
            return window;
        }
        // What the action wrote to the log.
        QStringList newLog() const { return bed.logLines().mid(logBefore); }
        // Keeps only calls that start with "-s" and have more than two words, so expected lists
        // compare against commands that name the device.
        QList<QStringList> calls() const
        {
            QList<QStringList> named;
            for (const QStringList& call : bed.calls()) {
                if (call.size() > 2 && call.at(0) == "-s")
                    named << call;
            }
            return named;
        }
        // Searches every recorded call, not only the ones calls() keeps, for a word equal to the
        // given one. called("-r") therefore finds the "-r" of an "rm -r" removal.
        bool called(const QString& word) const
        {
            for (const QStringList& call : bed.calls()) {
                if (call.contains(word))
                    return true;
            }
            return false;
        }
        // Only critical boxes; questions and information boxes are left out.
        QList<RecordingPrompt::Shown> boxes() { return bed.prompt().ofKind("critical"); }
        // The texts of every message box, in order.
        QStringList boxTexts()
        {
            QStringList texts;
            for (const RecordingPrompt::Shown& shown : bed.prompt().shown) {
                if (shown.kind == "critical" || shown.kind == "information" || shown.kind == "warning")
                    texts << shown.text;
            }
            return texts;
        }
    };

    // Makes the parent folders first. Returns false on a failed open or a short write.
    static bool makeFile(const QString& path, const QByteArray& data = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }
    // The folder is made even when both flags are false, which leaves an existing empty folder.
    // The flags build the incomplete sets that restoreInvalidBackup and backupJudgedByThePull
    // need.
    static bool makeBackupSet(const QString& folder, bool userdata = true, bool addons = true)
    {
        bool ok = QDir().mkpath(folder);
        if (userdata)
            ok = ok && makeFile(folder + "/userdata/guisettings.xml", "<settings/>");
        if (addons)
            ok = ok && makeFile(folder + "/addons/packages/a.zip", "zip");
        return ok;
    }
    // An expected device shell call as recorded, word by word. Quoted words keep their single
    // quotes, as in "'/sdcard/x'".
    static QStringList shell(const QString& via, const QStringList& words)
    {
        return QStringList{"-s", via, "shell"} + words;
    }
    // The check that answers either way.
    static QStringList check(const QString& via, const QString& path)
    {
        // The device prints morvane-yes or morvane-no, so an empty answer counts as neither.
        return shell(via, {"test", "-e", "'" + path + "'", "&&", "echo", "morvane-yes", "||", "echo", "morvane-no"});
    }
    // A pull into a hidden stage inside destination, on its volume, as the
    // backup makes it.
    static bool pullsIntoStage(const QStringList& call, const QString& from, const QString& destination)
    {
        // destination plus "/.morvane-backup-stage/" puts the stage inside the chosen folder and
        // so on its volume. The whole call must match word for word.
        return call == (QStringList{"-s", serial, "pull", from, destination + "/.morvane-backup-stage/"});
    }
    // What lies beside the folder: a staging folder left behind shows here.
    static QStringList beside(const QString& folder)
    {
        // Lists the parent of the folder, hidden entries included. Expecting only the folder's own
        // name shows that nothing else was left beside it.
        return QDir(QFileInfo(folder).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The relocation file read so that the device answers either way, and
    // written whole through a temporary file.
    static QStringList relocationRead(const QString& via)
    {
        // The bare "echo" prints an empty line, so morvane-yes lands on its own line even when the
        // file's text has no final newline. If either the test or the cat fails, morvane-no is
        // printed instead.
        return shell(via, {"test", "-e", "'/sdcard/xbmc_env.properties'", "&&", "cat", "'/sdcard/xbmc_env.properties'",
                           "&&", "echo", "&&", "echo", "morvane-yes", "||", "echo", "morvane-no"});
    }
    // The file gets the package folder plus "/files". For volumeKodi the written line is
    // xbmc.data=/storage/1234-ABCD/Android/data/org.xbmc.kodi/files.
    static QStringList relocationWrite(const QString& via, const QString& packageFolder)
    {
        const QString temporary = "'/sdcard/.xbmc_env.properties.morvane-new'";
        // The echo goes to a temporary file that mv then moves into place. On failure the group
        // removes the temporary file and ends in "false", so "|| echo morvane-failed:$?" still
        // reports the failure rather than the rm's success.
        return shell(via, {"echo", "'xbmc.data=" + packageFolder + "/files'", ">", temporary, "&&", "mv", temporary,
                           "'/sdcard/xbmc_env.properties'", "||", "{", "rm", "-f", temporary, ";", "false;", "}", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"});
    }
    static QStringList relocationRemoval(const QString& via)
    {
        // rm -f succeeds even when the file is absent, so the done marker depends on "test !"
        // finding the file gone, not on rm's own status.
        return shell(via, {"rm", "-f", "'/sdcard/xbmc_env.properties'", ";", "test", "!", "-e",
                           "'/sdcard/xbmc_env.properties'", "&&", "echo", "morvane-done", "||", "echo",
                           "morvane-failed:$?"});
    }

    // The handler of a restDialog: records its entries and title, then
    // clicks OK on the given row (or Cancel for -1).
    struct Chooser {
        // The chooser's list texts, in list order.
        QStringList entries;
        QString title;
        // Set from the dialog's modality; backupFromAChosenVolume requires it to be
        // Qt::WindowModal.
        bool windowModal = false;
    };
    // Reads the list before clicking, so entries hold what the chooser offered even when it is
    // cancelled. The handler returns dialog->result() after the click, so the dialog's outcome is
    // the OK or Cancel that was pressed.
    static std::function<int(QDialog*)> choose(Chooser* seen, int row)
    {
        return [seen, row](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("listDirectories");
            for (int i = 0; i < list->count(); ++i)
                seen->entries << list->item(i)->text();
            seen->title = dialog->windowTitle();
            seen->windowModal = dialog->windowModality() == Qt::WindowModal;
            if (row < 0) {
                dialog->findChild<QPushButton*>("cancelButton")->click();
            } else {
                // The row must be selected before OK is clicked, because OK takes the current row.
                list->setCurrentRow(row);
                dialog->findChild<QPushButton*>("okButton")->click();
            }
            return dialog->result();
        };
    }

private slots:
    // Runs after every test function and every data row.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    // One TestEnv serves all tests and is dropped in cleanupTestCase.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }

    // The chooser lists "/sdcard" first, then what busybox found; the chosen
    // volume is where the data is pulled from.
    void backupFromAChosenVolume()
    {
        Stand stand;
        // findWithVolume makes the action open the chooser, and row 1 there picks
        // /storage/1234-ABCD.
        stand.scriptDevice(findWithVolume);
        stand.scriptExists(bySerial, volumeKodi + "/files/.kodi", true);
        // The device counts the two files it holds: 11 and 1 bytes.
        stand.scenario().addRegex(QString(bySerial) + "shell \\S+ find '" + volumeKodi + "/files/\\.kodi' -type f ",
                                  "11\n1\nmorvane-tally-end\n");
        // addRegex returns the rule, so the Pull effect can be chained onto it. The summary line
        // counts 2 files, 14 bytes.
        stand.scenario()
            .addRegex(QString(bySerial) + "pull ", volumeKodi + "/files/.kodi/.: 2 files pulled, 0 skipped. 1.0 MB/s "
                                                   "(14 bytes in 0.001s)\n")
            .effect(AdbStubScenario::Effect::Pull);
        QVERIFY(makeFile(stand.deviceRoot() + volumeKodi + "/files/.kodi/userdata/guisettings.xml", "<settings/>"));
        QVERIFY(makeFile(stand.deviceRoot() + volumeKodi + "/files/.kodi/addons/a.txt"));
        // The folder dialog must start here, and the test later checks that it did.
        stand.bed.env().writeSettings({{"backup", stand.pc("")}});
        const QString destination = stand.pc("Kodi set 1");
        // The destination exists but is empty, so the question carries no replacement line.
        QVERIFY(QDir().mkpath(destination));
        MainWindow& window = stand.open();
        Chooser seen;
        // Queued in the order the action asks: chooser, then folder, then the question, answered
        // Yes.
        stand.bed.prompt().queueDialog(choose(&seen, 1));
        stand.bed.prompt().queueDirectory(destination);
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.backupButton_clicked();

        QCOMPARE(seen.entries, (QStringList{"/sdcard", "/storage/1234-ABCD"}));
        QCOMPARE(seen.title, QString("Backup for 192.168.1.50"));
        QVERIFY(seen.windowModal);
        const QList<QStringList> calls = stand.calls();
        // The data check on the chosen volume comes third from last, with one call between it and
        // the pull.
        QCOMPARE(calls.at(calls.size() - 3), check(serial, volumeKodi + "/files/.kodi"));
        // The source ends in "/.", so the folder's contents go into the stage rather than the
        // .kodi folder itself. The QVERIFY2 message prints the actual call.
        QVERIFY2(pullsIntoStage(calls.last(), volumeKodi + "/files/.kodi/.", destination), qPrintable(calls.last().join(' ')));
        QVERIFY(QFileInfo::exists(destination + "/userdata/guisettings.xml"));
        // Only "Kodi set 1" lies in the PC folder after the backup.
        QCOMPARE(beside(destination), QStringList{"Kodi set 1"});
        QVERIFY(stand.boxes().isEmpty());
        const QList<RecordingPrompt::Shown> folder = stand.bed.prompt().ofKind("getExistingDirectory");
        QCOMPARE(folder.first().title, QString("Choose Backup Destination for 192.168.1.50"));
        QCOMPARE(folder.first().text, QDir(stand.pc("")).absolutePath());
        QCOMPARE(stand.bed.prompt().ofKind("question").first().text,
                 "Backup to " + destination + " for 192.168.1.50?");
        QCOMPARE(stand.newLog(), (QStringList{"Starting backup for 192.168.1.50",
                                              "backup completed successfully for 192.168.1.50",
                                              "backup location: " + destination + "/"}));
        // The folder that holds the sets is the next start folder.
        QCOMPARE(stand.bed.env().readSettings().value("backup").toString(), QDir(stand.pc("")).absolutePath());
    }

    void backupWithoutVolumesTakesSdcard()
    {
        Stand stand;
        // Without a volume no chooser is shown, which the empty "dialog" list below confirms.
        stand.scriptDevice(findWithoutVolume);
        stand.scriptExists(bySerial, internalKodi + "/files/.kodi", true);
        // No Pull effect here: the test only checks where the pull was aimed.
        stand.rule(bySerial, "pull ", "x: 1 file pulled, 0 skipped.\n");
        const QString destination = stand.pc("set");
        // An existing empty folder as destination.
        QVERIFY(makeBackupSet(destination, false, false));
        MainWindow& window = stand.open();
        stand.bed.prompt().queueDirectory(destination);
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.backupButton_clicked();

        QVERIFY(stand.bed.prompt().ofKind("dialog").isEmpty());
        QVERIFY(pullsIntoStage(stand.calls().last(), internalKodi + "/files/.kodi/.", destination));
    }

    // Only what the pull itself says counts: a destination that already
    // holds "userdata" from an earlier backup proves nothing.
    void backupJudgedByThePull_data()
    {
        QTest::addColumn<QString>("pullOutput");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("pulls");          // the stand-in copies the tree
        QTest::addColumn<bool>("staleUserdata");  // the destination held a backup before
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("reason"); // of a failure, in the box and the log
        // The same summary serves several rows, so the pass or fail of each row comes from the
        // other columns.
        const QString summary = "/sdcard/Android/data/org.xbmc.kodi/files/.kodi/.: 2 files pulled, 0 skipped.\n";
        QTest::newRow("pulled") << summary << 0 << true << false << true << "";
        QTest::newRow("pulled over an older backup") << summary << 0 << true << true << true << "";
        // The reason is the text after "adb: error: ". The progress lines before and after it play
        // no part.
        QTest::newRow("pull fails into an older backup")
            << "[ 40%] /sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata/x.db\n"
               "adb: error: failed to copy '/sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata/x.db' to "
               "'/pc/x.db': remote open failed: Permission denied\n"
               "[ 41%] /sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata/x.db\n"
            << 1 << false << true << false
            << "failed to copy '/sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata/x.db' to '/pc/x.db': remote "
               "open failed: Permission denied";
        // Here the reason is the text after the plain "error: " prefix.
        QTest::newRow("device gone, older backup") << "error: device '192.168.1.50:5555' not found\n" << 1 << false
                                                   << true << false << "device '192.168.1.50:5555' not found";
        // Nothing but progress, and the device is no longer listed.
        QTest::newRow("no summary, older backup")
            << "[ 27%] /sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata/huge.db: 27%\n" << 0 << false << true
            << false << "the device went away";
        // A summary together with an adb error and exit 1 still fails, even though the tree was
        // copied.
        QTest::newRow("summary, but adb failed") << summary + "adb: error: write failed\n" << 1 << true << true
                                                 << false << "write failed";
        // Exit 0 and a summary, but with no copy no userdata arrives, and that alone fails the
        // backup.
        QTest::newRow("summary but no userdata") << summary << 0 << false << false << false
                                                 << "no userdata folder came from /sdcard/Android/data/org.xbmc.kodi/files/.kodi";
    }
    void backupJudgedByThePull()
    {
        QFETCH(QString, pullOutput);
        QFETCH(int, exitCode);
        QFETCH(bool, pulls);
        QFETCH(bool, staleUserdata);
        QFETCH(bool, succeeds);
        QFETCH(QString, reason);
        Stand stand;
        stand.scriptDevice(findWithoutVolume);
        stand.scriptExists(bySerial, internalKodi + "/files/.kodi", true);
        // Setting the effect on only some rows decides whether any files reach the stage.
        AdbStubScenario::Rule& pull = stand.scenario().addRegex(QString(bySerial) + "pull ", pullOutput, exitCode);
        if (pulls)
            pull.effect(AdbStubScenario::Effect::Pull);
        // The one file a successful pull brings: userdata/guisettings.xml.
        QVERIFY(makeFile(stand.deviceRoot() + internalKodi + "/files/.kodi/userdata/guisettings.xml"));
        const QString destination = stand.pc("set");
        // With staleUserdata false this is an empty existing folder.
        QVERIFY(makeBackupSet(destination, staleUserdata, staleUserdata));
        // Taken before the action so a failed backup can be shown to leave the folder exactly as
        // it was.
        const QMap<QString, QByteArray> before = hostTree(destination);
        // A value that only a successful backup replaces.
        stand.bed.env().writeSettings({{"backup", "/remembered"}});
        MainWindow& window = stand.open();
        stand.bed.prompt().queueDirectory(destination);
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.backupButton_clicked();

        // A folder that holds a backup is told to be replaced; No stays the default.
        const RecordingPrompt::Shown asked = stand.bed.prompt().ofKind("question").first();
        // The replacement line is added only when the folder already held a set.
        QCOMPARE(asked.text, "Backup to " + destination + " for 192.168.1.50?"
                                 + (staleUserdata ? "\nThe content of " + destination + " will be replaced." : QString()));
        QCOMPARE(asked.defaultButton, int(Prompt::No));
        QCOMPARE(beside(destination), QStringList{"set"});
        if (succeeds) {
            // Exactly the device's data: nothing of the older set stays.
            QCOMPARE(QStringList(hostTree(destination).keys()), (QStringList{"userdata", "userdata/guisettings.xml"}));
            QVERIFY(stand.boxes().isEmpty());
            QCOMPARE(stand.newLog().last(), "backup location: " + destination + "/");
            // On success the remembered folder becomes the parent of the chosen set, pc("").
            QCOMPARE(stand.bed.env().readSettings().value("backup").toString(), QDir(stand.pc("")).absolutePath());
            QCOMPARE(window.statusLabel->text(), "Backup of Box done: " + destination + "/");
        } else {
            QCOMPARE(stand.boxes().size(), 1);
            // The box text is a fixed sentence plus the row's reason on a new line, and the box
            // has no title.
            QCOMPARE(stand.boxes().first().text, "Backup failed for 192.168.1.50. See log.\n" + reason);
            QCOMPARE(stand.boxes().first().title, QString());
            QVERIFY2(stand.newLog().contains("192.168.1.50: Error: Backup failed: " + reason),
                     qPrintable(stand.newLog().join('\n')));
            // The older set is unchanged byte for byte, and nothing was added to the folder.
            QCOMPARE(hostTree(destination), before);
            QCOMPARE(stand.bed.env().readSettings().value("backup").toString(), QString("/remembered"));
            QCOMPARE(window.statusLabel->text(), QString("Backup of Box failed. See log."));
        }
    }

    void backupStops_data()
    {
        QTest::addColumn<QString>("packages"); // the package list's answer
        QTest::addColumn<QString>("testAnswer"); // of the data folder's test
        QTest::addColumn<int>("testExit");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("logLine");
        // The message of the "no data" row, naming internalKodi as the place searched.
        const QString missing = QStringLiteral("Kodi's files not found at ") + internalKodi;
        const QString silent = QStringLiteral("The device cannot be reached: no answer from the device");
        // The yes answer for the rows whose package list is the thing under test.
        const QString there = Stand::existsAnswer(true);
        QTest::newRow("not installed") << "package:com.android.tv\nmorvane-done\n" << there << 0
                                       << "org.xbmc.kodi not installed"
                                       << "192.168.1.50: Error: org.xbmc.kodi not installed";
        // A package list that did not come is no "not installed".
        QTest::newRow("package list silent") << "" << there << 0 << silent << "192.168.1.50: Error: " + silent;
        // The check answers either way, on shell v1 and v2 alike.
        QTest::newRow("no data") << "package:org.xbmc.kodi\nmorvane-done\n" << "morvane-no\n" << 0 << missing
                                 << "192.168.1.50: Error: " + missing;
        // adb's own refusal is no answer of the device.
        QTest::newRow("data check, device offline") << "package:org.xbmc.kodi\nmorvane-done\n" << "error: device offline\n"
                                                    << 1 << "The device cannot be reached: device offline"
                                                    << "192.168.1.50: Error: The device cannot be reached: device offline";
        // Nor is a silent check "no Kodi data".
        QTest::newRow("data check silent") << "package:org.xbmc.kodi\nmorvane-done\n" << "" << 0 << silent
                                           << "192.168.1.50: Error: " + silent;
    }
    void backupStops()
    {
        QFETCH(QString, packages);
        QFETCH(QString, testAnswer);
        QFETCH(int, testExit);
        QFETCH(QString, box);
        QFETCH(QString, logLine);
        Stand stand;
        // Added before scriptDevice so that it answers the package list in place of scriptDevice's
        // rule.
        stand.rule(bySerial, "shell pm list packages && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$", packages);
        stand.scriptDevice(findWithoutVolume);
        // Answers the data folder's check with this row's output and exit code.
        stand.rule(bySerial, "shell test -e ", testAnswer, testExit);
        MainWindow& window = stand.open();
        // These answers are queued whether or not the action reaches them.
        stand.bed.prompt().queueDirectory(stand.pc(""));
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.backupButton_clicked();

        // Exactly one box among critical, information and warning.
        QCOMPARE(stand.boxTexts(), QStringList{box});
        QCOMPARE(stand.newLog().last(), logLine);
        QVERIFY(!stand.called("pull"));
    }

    // A rejected chooser, a cancelled folder dialog or a No: nothing shown
    // beyond the question itself, only the cancelled folder is logged.
    void backupCancelled_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("chooserAccepted");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("log");
        const QString start = QStringLiteral("Starting backup for 192.168.1.50");
        // The "/pc" folder is never reached in these two rows; only the cancelled-folder row
        // passes "", which the prompt reports as no folder chosen.
        QTest::newRow("chooser rejected") << findWithVolume << false << "/pc" << QStringList{start};
        QTest::newRow("No to the question") << findWithVolume << true << "/pc" << QStringList{start};
        QTest::newRow("folder dialog cancelled")
            << findWithoutVolume << true << "" << QStringList{start, "192.168.1.50: Error: No backup destination selected"};
    }
    void backupCancelled()
    {
        QFETCH(QString, find);
        QFETCH(bool, chooserAccepted);
        QFETCH(QString, folder);
        QFETCH(QStringList, log);
        Stand stand;
        stand.scriptDevice(find);
        stand.rule(bySerial, "shell test -e ", Stand::existsAnswer(true));
        MainWindow& window = stand.open();
        Chooser seen;
        // Row 0 is "/sdcard". Without a volume no chooser opens and this handler goes unused.
        stand.bed.prompt().queueDialog(choose(&seen, chooserAccepted ? 0 : -1));
        stand.bed.prompt().queueDirectory(folder);
        // Always No, so even an accepted chooser and folder stop at the question.
        stand.bed.prompt().queueButton(Prompt::No);

        window.backupButton_clicked();

        QVERIFY(stand.boxes().isEmpty());
        QVERIFY(stand.bed.prompt().ofKind("information").isEmpty());
        QCOMPARE(stand.newLog(), log);
        QVERIFY(!stand.called("pull"));
    }

    // The relocation file names the target: no chooser, and the file is
    // written again after the push. Every command in its order.
    void restoreWithRelocationFile()
    {
        Stand stand;
        stand.scriptDevice(findWithVolume);
        // The answer is the relocation file's text with \r\n, then the blank line and morvane-yes.
        // Its value volumeKodi plus "/files" makes volumeKodi the target, which is why no chooser
        // opens.
        stand.rule(bySerial, "shell test -e '/sdcard/xbmc_env.properties' && cat ",
                   "xbmc.data=" + volumeKodi + "/files\r\n\nmorvane-yes\n");
        // A process list without org.xbmc.kodi, so Kodi counts as stopped.
        stand.rule(bySerial, "shell ps -A; ps; echo morvane-done$", "morvane-done\n");
        stand.rule(bySerial, "shell rm -r ", "");
        // Both checks of the target, before and after its removal, answer no, so the target is
        // made again with mkdir -p.
        stand.scriptExists(bySerial, volumeKodi, false);
        // The room on the volume is measured where the data goes.
        const QString dataFolder = QFileInfo(volumeKodi).path();
        stand.rule(bySerial, "shell mkdir -p .* && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$", "morvane-done\n");
        // No Pull effect is needed; only the summary is read.
        stand.rule(bySerial, "push ", "x/.: 2 files pushed, 0 skipped. 1.1 MB/s (14 bytes in 0.001s)\n");
        stand.rule(bySerial, "shell rm -f .* && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$", "morvane-done\n");
        stand.rule(bySerial, "shell echo ", "morvane-done\n");
        // The quote and "$HOME" in the set's name show that the push passes the local path as one
        // word, with nothing expanded.
        const QString set = stand.pc("My 'set' $HOME");
        QVERIFY(makeBackupSet(set));
        MainWindow& window = stand.open();
        stand.bed.prompt().queueDirectory(set);
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.restoreButton_clicked();

        // The order here is the order of the restore: package list, relocation read, processes,
        // SDK, target check, then parent check and df. After that come removal, a second check,
        // mkdir, push, clean-up, and the relocation file written again last.
        const QList<QStringList> expected{
            {"-s", serial, "shell", "pm", "list", "packages", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"},
            relocationRead(serial),
            shell(serial, {"ps", "-A;", "ps;", "echo", "morvane-done"}),
            shell(serial, {"getprop", "ro.build.version.sdk"}),
            check(serial, volumeKodi),
            check(serial, dataFolder),
            shell(serial,
                  {"df", "-k", "'" + dataFolder + "'", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}),
            shell(serial, {"rm", "-r", "'" + volumeKodi + "'"}),
            check(serial, volumeKodi),
            shell(serial, {"mkdir", "-p", "'" + volumeKodi + "/files/.kodi'", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}),
            {"-s", serial, "push", set + "/.", volumeKodi + "/files/.kodi/"},
            // What a file push cut short would have left.
            shell(serial, {"rm", "-f", "'" + volumeKodi + "/files/.kodi/userdata/'.morvane-push-*",
                           "'" + volumeKodi + "/files/.kodi/userdata/keymaps/'.morvane-push-*",
                           "'" + volumeKodi + "/files/.kodi/media/'.morvane-push-*", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}),
            relocationWrite(serial, volumeKodi),
        };
        // calls() drops any call without "-s", so the comparison covers device commands only.
        QCOMPARE(stand.calls(), expected);
        // The relocation file made a chooser unnecessary even though a volume was found.
        QVERIFY(stand.bed.prompt().ofKind("dialog").isEmpty());
        QVERIFY(stand.boxes().isEmpty());
        QCOMPARE(stand.bed.prompt().ofKind("question").first().text,
                 QString("Restore this backup to 192.168.1.50? This will overwrite existing Kodi data."));
        QCOMPARE(stand.bed.prompt().ofKind("getExistingDirectory").first().title,
                 QString("Choose Backup Folder for 192.168.1.50"));
        QCOMPARE(stand.newLog(), (QStringList{"Starting restore for 192.168.1.50",
                                              "Restore completed successfully for 192.168.1.50"}));
        // The remembered folder becomes the parent of the restored set, pc("").
        QCOMPARE(stand.bed.env().readSettings().value("backup").toString(), QDir(stand.pc("")).absolutePath());
    }

    // A relocation file that does not name a package folder would make the
    // restore remove far more than Kodi's data: nothing is removed at all.
    void restoreRefusesATargetOutsideKodi_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("value");
        // Each row pairs the file's text with the value the refusal quotes; the "\r\n" row shows
        // the carriage return is not part of the value.
        QTest::newRow("/sdcard") << "xbmc.data=/sdcard\r\n" << "/sdcard";
        QTest::newRow("dot dot") << "xbmc.data=/sdcard/Android/../../Android/data/org.xbmc.kodi/files\n"
                                 << "/sdcard/Android/../../Android/data/org.xbmc.kodi/files";
        QTest::newRow("a media folder") << "xbmc.data=/storage/1234-ABCD/Movies" << "/storage/1234-ABCD/Movies";
    }
    void restoreRefusesATargetOutsideKodi()
    {
        QFETCH(QString, fileText);
        QFETCH(QString, value);
        Stand stand;
        stand.scriptDevice(findWithVolume);
        // The file's text followed by the marker.
        stand.rule(bySerial, "shell test -e '/sdcard/xbmc_env.properties' && cat ", fileText + "\nmorvane-yes\n");
        // A catch-all added after the specific rules, so every other command answers "unexpected".
        stand.rule(".", "", "unexpected\n");
        MainWindow& window = stand.open();
        // Enough answers are queued for a restore that went further than it should, yet none are
        // used before the refusal.
        stand.bed.prompt().queueDirectory(stand.pc(""));
        stand.bed.prompt().queueButton(Prompt::Yes);
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.restoreButton_clicked();

        QCOMPARE(stand.boxTexts(),
                 QStringList{"Restore refused for 192.168.1.50. /sdcard/xbmc_env.properties names " + value
                             + ", which is not a Kodi package folder."});
        QCOMPARE(stand.newLog().last(),
                 "192.168.1.50: Error: Restore refused. xbmc_env.properties value is not a package folder: " + value);
        // Only the package list and the file read were sent, so nothing was removed or pushed.
        QCOMPARE(stand.calls().size(), 2); // package list, the file's text
    }

    // A package name that is no name would make the target the area of
    // every app's data.
    void restoreRefusesAnEmptyPackage()
    {
        Stand stand;
        stand.scriptDevice(findWithoutVolume);
        // Every check answers no, so there is no relocation file and the default place is the
        // target.
        stand.rule(bySerial, "shell test -e ", "morvane-no\n");
        stand.rule(bySerial, "shell ps -A; ps; echo morvane-done$", "morvane-done\n");
        stand.rule(".", "", "unexpected\n");
        MainWindow& window = stand.open();
        // Runs after open() so the device row exists; it empties the package name through the
        // default database connection.
        QSqlQuery(QSqlDatabase::database()).exec("UPDATE device SET xbmcpackage = '' WHERE description = 'Box'");
        // Every text "contains" the empty name: Kodi counts as installed and
        // running.
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.restoreButton_clicked();

        // With an empty package the default target shrinks to /sdcard/Android/data/.
        QCOMPARE(stand.boxTexts(),
                 QStringList{"Restore refused for 192.168.1.50. /sdcard/Android/data/ is not a Kodi package folder."});
        QCOMPARE(stand.newLog().last(),
                 QString("192.168.1.50: Error: Restore refused. Not a package folder: /sdcard/Android/data/"));
        QVERIFY(!stand.called("-r"));
        QVERIFY(!stand.called("push"));
    }

    void restoreInvalidBackup_data()
    {
        QTest::addColumn<bool>("userdata");
        QTest::addColumn<bool>("addons");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("logLine");
        // Each row leaves one of the two folders out of the set; the box and the log word the
        // problem differently.
        QTest::newRow("no userdata") << false << true << "Invalid backup for 192.168.1.50. No userdata folder."
                                     << "192.168.1.50: Error: Invalid backup. No userdata folder.";
        QTest::newRow("no addons") << true << false << "Invalid backup for 192.168.1.50. addons folder not found."
                                   << "192.168.1.50: Error: Invalid backup. addons folder not found.";
    }
    void restoreInvalidBackup()
    {
        QFETCH(bool, userdata);
        QFETCH(bool, addons);
        QFETCH(QString, box);
        QFETCH(QString, logLine);
        Stand stand;
        stand.scriptDevice(findWithoutVolume);
        stand.rule(bySerial, "shell test -e ", "morvane-no\n");
        stand.rule(bySerial, "shell ps -A; ps; echo morvane-done$", "morvane-done\n");
        const QString set = stand.pc("set");
        QVERIFY(makeBackupSet(set, userdata, addons));
        MainWindow& window = stand.open();
        stand.bed.prompt().queueDirectory(set);
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.restoreButton_clicked();

        QCOMPARE(stand.boxTexts(), QStringList{box});
        QCOMPARE(stand.newLog().last(), logLine);
        // The set is checked before the question, so an invalid set is never offered for
        // confirmation.
        QVERIFY(stand.bed.prompt().ofKind("question").isEmpty());
        QVERIFY(!stand.called("-r"));
    }

    void restoreCancelled_data()
    {
        QTest::addColumn<bool>("chooserAccepted");
        QTest::addColumn<QString>("folder");
        // folder "set" is turned into pc("set"); "" queues an empty path, which stands for a
        // cancelled folder dialog.
        QTest::newRow("chooser rejected") << false << "set";
        QTest::newRow("folder dialog cancelled") << true << "";
        QTest::newRow("No to the question") << true << "set";
    }
    void restoreCancelled()
    {
        QFETCH(bool, chooserAccepted);
        QFETCH(QString, folder);
        Stand stand;
        stand.scriptDevice(findWithVolume);
        stand.rule(bySerial, "shell test -e ", "morvane-no\n");
        stand.rule(bySerial, "shell ps -A; ps; echo morvane-done$", "morvane-done\n");
        QVERIFY(makeBackupSet(stand.pc("set")));
        MainWindow& window = stand.open();
        Chooser seen;
        stand.bed.prompt().queueDialog(choose(&seen, chooserAccepted ? 0 : -1));
        // An empty string here leaves the folder dialog cancelled.
        stand.bed.prompt().queueDirectory(folder.isEmpty() ? QString() : stand.pc(folder));
        stand.bed.prompt().queueButton(Prompt::No);

        window.restoreButton_clicked();

        // The chooser opens in every row because findWithVolume offers a volume.
        QCOMPARE(seen.title, QString("Restore for 192.168.1.50"));
        QVERIFY(stand.boxes().isEmpty());
        // Unlike backup, a cancelled restore logs nothing after its start line.
        QCOMPARE(stand.newLog(), QStringList{"Starting restore for 192.168.1.50"});
        QVERIFY(!stand.called("-r"));
    }

    void restoreWhileKodiRuns_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("afterStop"); // the process list after am force-stop
        QTest::addColumn<QString>("box");
        // A process list without org.xbmc.kodi.
        const QString stopped = QStringLiteral("u0_a12  300  1 1234 5678 0 0 S com.android.tv\nmorvane-done\n");
        QTest::newRow("stop it") << int(Prompt::Yes) << stopped << "";
        QTest::newRow("leave it") << int(Prompt::No) << stopped << "";
        QTest::newRow("it does not stop")
            << int(Prompt::Yes) << QString(runningKodi)
            << "Cannot restore while Kodi is running on 192.168.1.50. org.xbmc.kodi did not stop.";
        // An empty process list after the stop means the device went silent.
        QTest::newRow("the device goes after the stop")
            << int(Prompt::Yes) << "" << "The device cannot be reached: no answer from the device";
    }
    void restoreWhileKodiRuns()
    {
        QFETCH(int, answer);
        QFETCH(QString, afterStop);
        QFETCH(QString, box);
        Stand stand;
        stand.scriptDevice(findWithoutVolume);
        stand.rule(bySerial, "shell test -e ", "morvane-no\n");
        // times(1) makes the first process list show Kodi running. Every later list falls through
        // to the rule below and shows afterStop.
        stand.scenario().addRegex(QString(bySerial) + "shell ps -A; ps; echo morvane-done$", runningKodi).times(1);
        stand.rule(bySerial, "shell ps -A; ps; echo morvane-done$", afterStop);
        stand.rule(bySerial, "shell am force-stop 'org.xbmc.kodi'$", "");
        MainWindow& window = stand.open();
        // Only the Stop Kodi answer is queued, so the folder dialog that follows a successful stop
        // gets no folder.
        stand.bed.prompt().queueButton(answer);

        window.restoreButton_clicked();

        const QList<RecordingPrompt::Shown> asked = stand.bed.prompt().ofKind("question");
        // Only the Stop Kodi question was asked in every row.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QString("Stop Kodi"));
        QCOMPARE(asked.first().text,
                 QString("Cannot restore while Kodi is running on 192.168.1.50.\n Stop org.xbmc.kodi?"));
        QCOMPARE(stand.boxTexts(), box.isEmpty() ? QStringList{} : QStringList{box});
        // A stop that failed or went silent ends the restore before the folder dialog and before
        // any removal.
        if (!box.isEmpty()) {
            QCOMPARE(stand.bed.prompt().ofKind("getExistingDirectory").size(), 0);
            QVERIFY(!stand.called("-r"));
        } else if (answer == Prompt::Yes) {
            QVERIFY(stand.calls().contains(shell(serial, {"am", "force-stop", "'org.xbmc.kodi'"})));
            // It goes on: the folder dialog comes next (cancelled here).
            QCOMPARE(stand.bed.prompt().ofKind("getExistingDirectory").size(), 1);
        } else {
            // Answering No sends no stop and ends the restore with the "running" log line.
            QVERIFY(!stand.called("force-stop"));
            QCOMPARE(stand.newLog(), (QStringList{"Starting restore for 192.168.1.50",
                                                  "192.168.1.50: Error: org.xbmc.kodi running. Restore failed"}));
        }
    }

    // A process list that did not come is no "Kodi stopped": nothing is
    // removed or pushed.
    void restoreStopsOnASilentProcessList()
    {
        Stand stand;
        stand.scriptDevice(findWithoutVolume);
        // Every check answers nothing, the relocation file's read included.
        stand.rule(bySerial, "shell test -e ", "");
        // With no process list, Kodi's state is unknown and the restore stops there.
        stand.rule(bySerial, "shell ps -A; ps; echo morvane-done$", "");
        QVERIFY(makeBackupSet(stand.pc("set")));
        MainWindow& window = stand.open();
        stand.bed.prompt().queueDirectory(stand.pc("set"));
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.restoreButton_clicked();

        QCOMPARE(stand.boxTexts(), QStringList{"The device cannot be reached: no answer from the device"});
        QCOMPARE(stand.newLog().last(),
                 QString("192.168.1.50: Error: The device cannot be reached: no answer from the device"));
        // No question is asked, neither Stop Kodi nor the restore confirmation.
        QVERIFY(stand.bed.prompt().ofKind("question").isEmpty());
        QVERIFY(!stand.called("-r"));
        QVERIFY(!stand.called("push"));
    }

    // Onto Kodi's default place without scoped storage the relocation file
    // goes and is not written again; with scoped storage the kodi_data area
    // is made first and the file is always written.
    void restoreTargetAndRelocation_data()
    {
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<int>("row"); // in the chooser
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("written");
        // Row 0 of the chooser is /sdcard and row 1 the volume. With SDK "30" the target moves
        // from Android/data to kodi_data below the same root.
        QTest::newRow("sdcard") << "28" << 0 << internalKodi << false;
        QTest::newRow("volume") << "28" << 1 << volumeKodi << true;
        QTest::newRow("sdcard, scoped") << "30" << 0 << "/sdcard/kodi_data/org.xbmc.kodi" << true;
        QTest::newRow("volume, scoped") << "30" << 1 << "/storage/1234-ABCD/kodi_data/org.xbmc.kodi" << true;
    }
    void restoreTargetAndRelocation()
    {
        QFETCH(QString, sdk);
        QFETCH(int, row);
        QFETCH(QString, target);
        QFETCH(bool, written);
        // Only "30" appears among the rows, so an equality test is enough to tell scoped storage
        // apart.
        const bool scoped = sdk == "30";
        Stand stand;
        stand.scriptDevice(findWithVolume, sdk);
        // The relocation file is absent, so the chooser decides the target.
        stand.rule(bySerial, "shell test -e '/sdcard/xbmc_env", "morvane-no\n");
        stand.rule(bySerial, "shell ps -A; ps; echo morvane-done$", "morvane-done\n");
        stand.rule(bySerial, "shell mkdir -p ", "morvane-done\n");
        stand.rule(bySerial, "shell rm -r ", "");
        // The target answers yes even after rm -r, so the restore pushes into it without making it
        // first.
        stand.scriptExists(bySerial, target, true); // the removal left it
        stand.rule(bySerial, "push ", "2 files pushed. (14 bytes in 0.001s)\n");
        stand.rule(bySerial, "shell rm -f ", "morvane-done\n");
        stand.rule(bySerial, "shell echo ", "morvane-done\n");
        QVERIFY(makeBackupSet(stand.pc("set")));
        MainWindow& window = stand.open();
        Chooser seen;
        stand.bed.prompt().queueDialog(choose(&seen, row));
        stand.bed.prompt().queueDirectory(stand.pc("set"));
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.restoreButton_clicked();

        // The message prints the text of any box that did appear.
        QVERIFY2(stand.boxes().isEmpty(), qPrintable(stand.boxTexts().join(" | ")));
        const QList<QStringList> calls = stand.calls();
        // The part of the target before "kodi_data/" or "Android/data/". For example
        // /storage/1234-ABCD/kodi_data/org.xbmc.kodi gives /storage/1234-ABCD/, and
        // /sdcard/Android/data/org.xbmc.kodi gives /sdcard/.
        const QString root = target.left(target.indexOf(scoped ? "kodi_data/" : "Android/data/"));
        // The kodi_data area is made with mkdir -p only under scoped storage.
        QCOMPARE(calls.contains(shell(serial, {"mkdir", "-p", "'" + root + "kodi_data/'", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"})),
                 scoped);
        QVERIFY(calls.contains(shell(serial, {"rm", "-r", "'" + target + "'"})));
        // The target still there: nothing is made, the push goes into it.
        QVERIFY(!calls.contains(
            shell(serial, {"mkdir", "-p", "'" + target + "/files/.kodi'", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"})));
        QVERIFY(calls.contains({"-s", serial, "push", stand.pc("set") + "/.", target + "/files/.kodi/"}));
        // The file is replaced whole, never removed first; onto the default
        // place it is removed.
        QCOMPARE(calls.last(), written ? relocationWrite(serial, target) : relocationRemoval(serial));
        QCOMPARE(stand.newLog().last(), QString("Restore completed successfully for 192.168.1.50"));
        QCOMPARE(window.statusLabel->text(), QString("Restore of Box done"));
    }

    void restoreFailures_data()
    {
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<QString>("mkdirOutput"); // empty: the marker alone
        QTest::addColumn<QString>("pushOutput");
        QTest::addColumn<int>("pushExit");
        QTest::addColumn<QString>("echoOutput");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("logLine");
        // Whether the box also says that the device's data is incomplete
        // and the backup intact: a failure after the old data went.
        QTest::addColumn<bool>("incomplete");
        // The status bar's ending; a restore that stopped before its long
        // jobs has none to tell.
        QTest::addColumn<QString>("ending");
        // The status label's text after a failure that happened during the long jobs.
        const QString failed = QStringLiteral("Restore of Box failed. See log.");
        const QString pushed = QStringLiteral("2 files pushed. (14 bytes in 0.001s)\n");
        // A mkdir error whose trimmed text the log line quotes.
        const QString noDir = QStringLiteral("mkdir: '/sdcard/kodi_data/': No such file or directory\n");
        const QString silent = QStringLiteral("The device cannot be reached: no answer from the device");
        // A failed kodi_data area stops the restore before anything is removed, so there is no
        // "incomplete" tail and the status label stays empty.
        QTest::newRow("kodi_data area") << "30" << noDir << pushed << 0 << ""
                                        << "Failed to create kodi_data directory on 192.168.1.50"
                                        << "192.168.1.50: Error creating kodi_data: " + noDir.trimmed() << false << "";
        // mkdir says nothing when it worked, and nothing when the device went.
        QTest::newRow("kodi_data area, no answer") << "30" << "\n" << pushed << 0 << "" << silent
                                                   << "192.168.1.50: Error: " + silent << false << "";
        // With SDK 28 the failing mkdir is the one that remakes the removed target, so the box
        // adds the tail.
        QTest::newRow("restore point") << "28" << "mkdir: Permission denied\n" << pushed << 0 << ""
                                       << "Error creating restore point on 192.168.1.50"
                                       << "192.168.1.50: Error creating restore point: mkdir: Permission denied"
                                       << true << failed;
        // The same silence at that point gives the general "Restore failed" box with the reason on
        // its own line.
        QTest::newRow("restore point, no answer")
            << "28" << "\n" << pushed << 0 << "" << "Restore failed for 192.168.1.50. See log.\n" + silent
            << "192.168.1.50: Error: Restore failed: " + silent << true << failed;
        // The push's reason is adb's own words, never a progress line.
        QTest::newRow("push without bytes") << "28" << "" << "[ 12%] /pc/set/x\nadb: error: connect failed\n" << 1
                                            << "" << "Restore failed for 192.168.1.50. See log.\nconnect failed"
                                            << "192.168.1.50: Error: Restore failed: connect failed" << true << failed;
        // The word "bytes" in the path does not make this output read as a successful summary.
        QTest::newRow("push failed, bytes in its path")
            << "28" << "" << "adb: error: cannot stat '/pc/bytes/.': Permission denied\n" << 1 << ""
            << "Restore failed for 192.168.1.50. See log.\ncannot stat '/pc/bytes/.': Permission denied"
            << "192.168.1.50: Error: Restore failed: cannot stat '/pc/bytes/.': Permission denied" << true << failed;
        // The shell's error when the temporary relocation file cannot be made.
        const QString readOnly = "/system/bin/sh: can't create /sdcard/.xbmc_env.properties.morvane-new: "
                                 "Read-only file system\n";
        // Kodi's data was pushed, but the relocation file failed, so the box names the unpointed
        // data rather than an incomplete set.
        QTest::newRow("relocation file, scoped")
            << "30" << "" << pushed << 0 << readOnly
            << "Failed to create xbmc_env.properties on 192.168.1.50: Read-only file system.\nKodi was not pointed at "
               "the restored data at /sdcard/kodi_data/org.xbmc.kodi. See log."
            << "192.168.1.50: Error creating xbmc_env.properties: Read-only file system: " + readOnly.trimmed()
            << false << failed;
        QTest::newRow("relocation file, no answer")
            << "30" << "" << pushed << 0 << ""
            << "Failed to create xbmc_env.properties on 192.168.1.50: The device cannot be reached: no answer from "
               "the device.\nKodi was not pointed at the restored data at /sdcard/kodi_data/org.xbmc.kodi. See log."
            << "192.168.1.50: Error creating xbmc_env.properties: The device cannot be reached: no answer from the "
               "device"
            << false << failed;
    }
    void restoreFailures()
    {
        QFETCH(QString, sdk);
        QFETCH(QString, mkdirOutput);
        QFETCH(QString, pushOutput);
        QFETCH(int, pushExit);
        QFETCH(QString, echoOutput);
        QFETCH(QString, box);
        QFETCH(QString, logLine);
        QFETCH(bool, incomplete);
        QFETCH(QString, ending);
        // The path must match where the restore puts the data for this SDK, so that the existence
        // rule below answers that check.
        const QString target = sdk == "30" ? "/sdcard/kodi_data/org.xbmc.kodi" : internalKodi;
        Stand stand;
        stand.scriptDevice(findWithoutVolume, sdk);
        stand.rule(bySerial, "shell test -e '/sdcard/xbmc_env", "morvane-no\n");
        stand.rule(bySerial, "shell ps -A; ps; echo morvane-done$", "morvane-done\n");
        // An empty column stands for the done marker alone.
        stand.rule(bySerial, "shell mkdir -p ", mkdirOutput.isEmpty() ? "morvane-done\n" : mkdirOutput);
        stand.rule(bySerial, "shell rm -r ", "");
        // The target is gone after the removal, so the restore must remake it; a failing mkdir
        // then lands after the old data went.
        stand.scriptExists(bySerial, target, false);
        stand.rule(bySerial, "push ", pushOutput, pushExit);
        stand.rule(bySerial, "shell rm -f ", "morvane-done\n");
        // Answers the relocation file's write; its output decides the last two rows.
        stand.rule(bySerial, "shell echo ", echoOutput);
        QVERIFY(makeBackupSet(stand.pc("set")));
        // A value that only a successful restore would replace.
        stand.bed.env().writeSettings({{"backup", "/remembered"}});
        MainWindow& window = stand.open();
        stand.bed.prompt().queueDirectory(stand.pc("set"));
        stand.bed.prompt().queueButton(Prompt::Yes);

        window.restoreButton_clicked();

        QCOMPARE(stand.boxes().size(), 1);
        // The tail gives the set's path with native separators.
        const QString tail = "\nKodi's data on 192.168.1.50 is now incomplete. The backup in "
                             + QDir::toNativeSeparators(stand.pc("set")) + " is intact: run the restore again.";
        QCOMPARE(stand.boxes().first().text, box + (incomplete ? tail : QString()));
        QVERIFY2(stand.newLog().contains(logLine), qPrintable(stand.newLog().join('\n')));
        // No "completed" line is logged, whatever the failure.
        QCOMPARE(stand.newLog().filter("completed").size(), 0);
        QCOMPARE(stand.bed.env().readSettings().value("backup").toString(), QString("/remembered"));
        QCOMPARE(window.statusLabel->text(), ending);
    }

    // Both actions are reached from their buttons and their shortcuts.
    void entryPoints_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("firstLine"); // what the action logs first
        // Each row uses either a button name or a key sequence; the other column is empty.
        QTest::newRow("Backup button") << "backupButton" << "" << "Starting backup for 192.168.1.50";
        QTest::newRow("Ctrl+B") << "" << "Ctrl+B" << "Starting backup for 192.168.1.50";
        QTest::newRow("Restore button") << "restoreButton" << "" << "Starting restore for 192.168.1.50";
        QTest::newRow("Ctrl+R") << "" << "Ctrl+R" << "Starting restore for 192.168.1.50";
    }
    void entryPoints()
    {
        QFETCH(QString, button);
        QFETCH(QString, keys);
        QFETCH(QString, firstLine);
        Stand stand;
        stand.scriptDevice(findWithoutVolume);
        // Added after scriptDevice, so its specific rules answer first and every other shell
        // command gets an empty answer. The action stops early, but only after logging its first
        // line.
        stand.rule(bySerial, "shell ", "");
        MainWindow& window = stand.open();
        int reached = 0;
        if (!button.isEmpty()) {
            // Looks the button up by object name through the bed; a null pointer fails the test.
            QPushButton* pageButton = stand.bed.button(button);
            QVERIFY(pageButton);
            pageButton->click();
            ++reached;
        } else {
            // Every shortcut with this key fires, so reached counts them. Requiring 1 means
            // exactly one QShortcut holds the key.
            for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
                // QKeySequence(keys) reads the text "Ctrl+B" in its portable form.
                if (shortcut->key() == QKeySequence(keys)) {
                    emit shortcut->activated();
                    ++reached;
                }
            }
        }
        QCOMPARE(reached, 1);
        // The first new log line shows which action ran.
        QCOMPARE(stand.newLog().first(), firstLine);
    }
};

// The serial as the expected calls write it after "-s".
const QString KodiBackupTest::serial = QStringLiteral("192.168.1.50:5555");
const char* const KodiBackupTest::runningKodi = "u0_a82  4242  300 1234 5678 0 0 S org.xbmc.kodi\nmorvane-done\n";
// Kodi's default package folder on internal storage; volumeKodi below is the same folder on the
// volume.
const QString KodiBackupTest::internalKodi = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");
const QString KodiBackupTest::volumeKodi = QStringLiteral("/storage/1234-ABCD/Android/data/org.xbmc.kodi");
// The busybox find answer with \r\n line ends that adds the volume /storage/1234-ABCD.
const QString KodiBackupTest::findWithVolume =
    QStringLiteral("/storage\r\n/storage/emulated\r\n/storage/self\r\n/storage/1234-ABCD\r\n");
const QString KodiBackupTest::findWithoutVolume = QStringLiteral("/storage\r\n/storage/emulated\r\n/storage/self\r\n");

// QTEST_MAIN starts a full application object, which the main window's widgets need.
QTEST_MAIN(KodiBackupTest)
#include "tst_kodibackup.moc"
