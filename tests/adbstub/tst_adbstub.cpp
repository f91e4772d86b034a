/*
 * Tests the adb stub end to end. Each case writes a scenario with AdbStubScenario, runs an
 * installed copy of the stub as a child process, and checks its standard output, standard error,
 * exit code and record file. For pull, push and move it also checks the files under a temporary
 * device root. initTestCase installs one copy for the whole run. init gives each case a fresh
 * folder and points the environment at that folder's scenario.json and record.jsonl; cleanup
 * deletes the folder, so records never carry over from one case to the next.
 */
#include "adbstubscenario.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The result of one run. exitCode is the child's own code, or -1 when the child crashed or did not
// finish within 10 s.
struct Result
{
    int exitCode = -1;
    QString out;
    QString err;
};

bool writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are created first so callers can write nested paths in one step. A failed
    // mkpath shows up as the open failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// "relative/path=content" for every file, "relative/path/" for every folder.
QStringList listTree(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            entries << relative + QLatin1Char('/');
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // File contents go into the entry, so comparing listings checks both the layout and
            // the data.
            entries << relative + QLatin1Char('=') + QString::fromUtf8(file.readAll());
        }
    }
    // Sorting makes the listing independent of the order in which the iterator walks the tree.
    entries.sort();
    return entries;
}

// Builds a tree with a blank in one name, a nested subfolder and an empty folder. TreeListing is
// exactly what listTree returns for it.
void makeTree(const QString &root)
{
    QVERIFY(writeFile(root + "/a.txt", "alpha"));
    QVERIFY(writeFile(root + "/with blank.txt", "blank"));
    QVERIFY(writeFile(root + "/sub/b.txt", "beta"));
    QVERIFY(writeFile(root + "/sub/deeper/c.txt", "gamma"));
    QVERIFY(QDir().mkpath(root + "/empty"));
}

// Sorted, as listTree returns it: folders end with "/" and files carry "=content".
const QStringList TreeListing = {
    "a.txt=alpha", "empty/", "sub/", "sub/b.txt=beta", "sub/deeper/", "sub/deeper/c.txt=gamma",
    "with blank.txt=blank",
};

} // namespace

class TestAdbStub : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void timesLimitsARule();
    void recordHoldsEveryCall();
    void recordWithoutScenario();
    void parallelCallsKeepLinesWhole();
    void delayHoldsTheAnswer();
    void gateHoldsTheAnswerUntilOpened();
    void pullCopiesFilesAndTrees();
    void pushCopiesFilesAndTrees();
    void moveRenamesOnTheDevice();
    void missingSource_data();
    void missingSource();
    void brokenScenarioIsReported();

private:
    Result run(const QStringList &args);
    void useScenario(const AdbStubScenario &scenario);

    // m_base lives for the whole run and holds the installed adb and every case folder. m_dir is
    // replaced for each case.
    QTemporaryDir m_base;
    QString m_adb;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_scenarioPath;
    QString m_recordPath;
};

void TestAdbStub::initTestCase()
{
    QVERIFY(m_base.isValid());
    QVERIFY2(QFileInfo(AdbStubScenario::stubPath()).isExecutable(),
             qPrintable(AdbStubScenario::stubPath()));
    // Every call below goes through an installed copy, as the program under
    // test will run it.
    m_adb = AdbStubScenario::installInto(m_base.filePath("home/localadb"));
    QCOMPARE(m_adb, m_base.filePath("home/localadb/adb"));
    QVERIFY(QFileInfo(m_adb).isExecutable());
}

void TestAdbStub::init()
{
    // Case folders live under m_base. QTemporaryDir replaces XXXXXX with a unique suffix.
    m_dir = std::make_unique<QTemporaryDir>(m_base.filePath("case-XXXXXX"));
    QVERIFY(m_dir->isValid());
    m_scenarioPath = m_dir->filePath("scenario.json");
    m_recordPath = m_dir->filePath("record.jsonl");
    // The variables are set again for every case because recordWithoutScenario unsets both of
    // them.
    AdbStubScenario::useFiles(m_scenarioPath, m_recordPath);
}

void TestAdbStub::cleanup()
{
    // Deleting the QTemporaryDir removes the case's scenario, record and device trees.
    m_dir.reset();
}

Result TestAdbStub::run(const QStringList &args)
{
    Result result;
    QProcess process;
    process.start(m_adb, args);
    // A child still running after 10 s is killed, and the default Result is returned: exit code -1
    // with empty output.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash reports -1 instead of whatever exitCode() holds for an abnormal exit.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestAdbStub::useScenario(const AdbStubScenario &scenario)
{
    QVERIFY(scenario.write(m_scenarioPath));
}

// Every row runs against the same seven rules set up in answers(). The expected output of each row
// shows which rule won.
void TestAdbStub::answers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("exitCode");

    const QString unrecognized = "unrecognized command\n";
    QTest::newRow("exact")
        << QStringList{"devices"} << "List of devices attached\n" << "" << 0;
    QTest::newRow("exact with a blank inside an argument")
        << QStringList{"-s", "1.2.3.4:5555", "shell", "getprop ro.product.model"} << "AFTMM\n"
        << "" << 0;
    QTest::newRow("exact is not a prefix match")
        << QStringList{"devices", "-l"} << unrecognized << "" << 1;
    // Joined, this call has the same text as the exact getprop rule, but exact rules compare the
    // argument lists element by element. These five arguments therefore fall through to the broad
    // "^-s \S+ shell " regex.
    QTest::newRow("exact does not join arguments")
        << QStringList{"-s", "1.2.3.4:5555", "shell", "getprop", "ro.product.model"}
        << "generic shell\n" << "" << 0;
    QTest::newRow("regex")
        << QStringList{"-s", "10.0.0.7:5555", "shell", "pm list packages"}
        << "package:org.xbmc.kodi\n" << "" << 0;
    QTest::newRow("first match wins over a later broader rule")
        << QStringList{"-s", "10.0.0.7", "shell", "pm", "list", "packages"}
        << "package:org.xbmc.kodi\n" << "" << 0;
    QTest::newRow("later rule when the first does not match")
        << QStringList{"-s", "10.0.0.7", "shell", "ls /sdcard"} << "generic shell\n" << "" << 0;
    // "-s dup shell id" matches the broad shell regex before reaching the exact rule listed after
    // it. That is why "never reached" is never printed.
    QTest::newRow("first match wins over a later exact rule")
        << QStringList{"-s", "dup", "shell", "id"} << "generic shell\n" << "" << 0;
    // The joined text ends in " -3", so the "$" anchor rejects the packages rule and the broad
    // rule answers.
    QTest::newRow("regex honours its anchors")
        << QStringList{"-s", "10.0.0.7", "shell", "pm list packages", "-3"} << "generic shell\n"
        << "" << 0;
    QTest::newRow("stderr and exit code")
        << QStringList{"-s", "1.2.3.4:5555", "reboot"} << ""
        << "error: device offline\n" << 1;
    // %ARGS% becomes the arguments joined with single blanks. The two blanks inside "a  b" and the
    // quotes come through unchanged.
    QTest::newRow("arguments placeholder")
        << QStringList{"echo", "a  b", "\"q\""} << "said: echo a  b \"q\"\n" << "" << 0;
    QTest::newRow("unmatched") << QStringList{"version"} << unrecognized << "" << 1;
    // No arguments join to an empty text, which neither an exact list nor any regex here matches.
    QTest::newRow("no arguments") << QStringList{} << unrecognized << "" << 1;
}

void TestAdbStub::answers()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, exitCode);

    AdbStubScenario scenario;
    scenario.addExact({"devices"}, "List of devices attached\n");
    scenario.addExact({"-s", "1.2.3.4:5555", "shell", "getprop ro.product.model"}, "AFTMM\n");
    scenario.addRegex("^-s \\S+ shell pm list packages$", "package:org.xbmc.kodi\n");
    scenario.addRegex("^-s \\S+ shell ", "generic shell\n");
    scenario.addExact({"-s", "dup", "shell", "id"}, "never reached\n");
    scenario.addExact({"-s", "1.2.3.4:5555", "reboot"}, "", 1)
        .errorOutput("error: device offline\n");
    scenario.addRegex("^echo ", "said: %ARGS%\n");
    useScenario(scenario);

    const Result result = run(args);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, exitCode);
    // Every call is recorded exactly once, whether or not a rule answered it.
    QCOMPARE(AdbStubScenario::readRecord(m_recordPath), QList<QStringList>{args});
}

void TestAdbStub::timesLimitsARule()
{
    AdbStubScenario scenario;
    // The stub counts earlier record lines that this rule matches, reading the record before
    // appending the current call. So the first two "get-state" calls see 0 and 1 earlier matches
    // and get "offline" with exit code 1. The third sees 2, skips this rule and falls through to
    // "device".
    scenario.addExact({"get-state"}, "offline\n", 1).times(2);
    scenario.addExact({"get-state"}, "device\n");
    scenario.addRegex("^-s \\S+ get-state$", "first\n").times(1);
    useScenario(scenario);

    QCOMPARE(run({"get-state"}).out, "offline\n");
    // Calls that the rule does not match do not use up its count.
    QCOMPARE(run({"devices"}).out, "unrecognized command\n");
    // "-s x get-state" does not match either exact "get-state" rule, so it leaves their counts
    // alone. It uses up the regex rule's single answer.
    QCOMPARE(run({"-s", "x", "get-state"}).out, "first\n");
    const Result second = run({"get-state"});
    QCOMPARE(second.out, "offline\n");
    QCOMPARE(second.exitCode, 1);
    const Result third = run({"get-state"});
    QCOMPARE(third.out, "device\n");
    QCOMPARE(third.exitCode, 0);
    QCOMPARE(run({"get-state"}).out, "device\n");
    // The record now holds "-s x get-state", which the regex rule also matches. With 1 earlier
    // match and a limit of 1, the rule is skipped and nothing else answers.
    QCOMPARE(run({"-s", "y", "get-state"}).out, "unrecognized command\n");
}

void TestAdbStub::recordHoldsEveryCall()
{
    AdbStubScenario scenario;
    scenario.addExact({"devices"}, "List of devices attached\n");
    useScenario(scenario);

    // Quotes, backslashes, a tab, empty arguments, an empty list and a UTF-8 serial must all come
    // back from the record exactly as they were passed.
    const QList<QStringList> calls = {
        {"-s", "1.2.3.4:5555", "shell", "pm list packages"},
        {"devices"},
        {"-s", "1.2.3.4:5555", "shell", "echo \"a  b\" 'c' $(id) ; \\"},
        {"push", "/tmp/my file.txt", "/sdcard/x y/", "\t", ""},
        {},
        {"-s", "\xc3\xa9t\xc3\xa9", "shell", "ls"},
    };
    for (const QStringList &call : calls)
        run(call);

    QCOMPARE(AdbStubScenario::readRecord(m_recordPath), calls);

    QFile record(m_recordPath);
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = record.readAll().split('\n');
    // One line per call, plus the empty piece after the final newline.
    QCOMPARE(lines.size(), calls.size() + 1);
    // Lines are compact JSON with no blanks between tokens.
    QCOMPARE(lines.first(), "{\"args\":[\"-s\",\"1.2.3.4:5555\",\"shell\",\"pm list packages\"]}");
    // JSON escapes the double quotes and the backslash. Apostrophes and "$(id)" are stored as they
    // are.
    QCOMPARE(lines.at(2),
             "{\"args\":[\"-s\",\"1.2.3.4:5555\",\"shell\","
             "\"echo \\\"a  b\\\" 'c' $(id) ; \\\\\"]}");
    QCOMPARE(lines.last(), QByteArray());
}

void TestAdbStub::recordWithoutScenario()
{
    // With no scenario the stub answers "unrecognized command" but still records the call.
    qunsetenv(AdbStubScenario::ScenarioVariable);
    const Result result = run({"devices"});
    QCOMPARE(result.out, "unrecognized command\n");
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(AdbStubScenario::readRecord(m_recordPath), QList<QStringList>{{"devices"}});

    // Neither variable: still an answer, and nothing written anywhere.
    qunsetenv(AdbStubScenario::RecordVariable);
    QCOMPARE(run({"devices"}).exitCode, 1);
    // With the record variable unset as well, nothing is appended, so the record still holds one
    // call.
    QCOMPARE(AdbStubScenario::readRecord(m_recordPath).size(), 1);
}

void TestAdbStub::parallelCallsKeepLinesWhole()
{
    AdbStubScenario scenario;
    scenario.addRegex("^shell ", "ok\n");
    useScenario(scenario);

    // The 24 children run at once, each with a 6000-character argument. The long lines test that
    // concurrent appends do not interleave.
    const int count = 24;
    QList<QStringList> expected;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < count; ++i) {
        // 'a' + i % 26 gives each child a different letter, so a line mixed from two calls would
        // not compare equal.
        const QStringList args = {"shell", QString(6000, QChar('a' + i % 26)), QString::number(i)};
        expected << args;
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(m_adb, args);
    }
    for (auto &process : processes) {
        QVERIFY(process->waitForFinished(20000));
        QCOMPARE(process->readAllStandardOutput(), QByteArray("ok\n"));
    }

    // Children finish in any order, so the calls are sorted by their trailing number before
    // comparing.
    QList<QStringList> recorded = AdbStubScenario::readRecord(m_recordPath);
    QCOMPARE(recorded.size(), count);
    auto byNumber = [](const QStringList &a, const QStringList &b) {
        return a.last().toInt() < b.last().toInt();
    };
    std::sort(recorded.begin(), recorded.end(), byNumber);
    QCOMPARE(recorded, expected);
}

void TestAdbStub::delayHoldsTheAnswer()
{
    AdbStubScenario scenario;
    scenario.addExact({"connect", "1.2.3.4:5555"}, "connected to 1.2.3.4:5555\n", 0, 600);
    useScenario(scenario);

    // Only the lower bound is certain on a loaded machine: the stand-in
    // itself may take a while to start.
    QElapsedTimer timer;
    timer.start();
    const Result slow = run({"connect", "1.2.3.4:5555"});
    const qint64 slowMs = timer.elapsed();
    QCOMPARE(slow.out, "connected to 1.2.3.4:5555\n");
    // The run must last at least the rule's 600 ms delay.
    QVERIFY2(slowMs >= 600, qPrintable(QString::number(slowMs)));
}

void TestAdbStub::gateHoldsTheAnswerUntilOpened()
{
    const QString gate = m_dir->filePath("gate-connect");
    AdbStubScenario scenario;
    scenario.addExact({"connect", "1.2.3.4:5555"}, "connected to 1.2.3.4:5555\n").gate(gate);
    useScenario(scenario);

    QProcess adb;
    adb.start(m_adb, {"connect", "1.2.3.4:5555"});
    QVERIFY(adb.waitForStarted());
    // The call is recorded before the rule answers; once it is, the answer
    // waits for the gate however long that takes.
    QTRY_COMPARE_WITH_TIMEOUT(AdbStubScenario::readRecord(m_recordPath).size(), 1, 20000);
    // The 200 ms wait must time out, showing that the answer is held back while the gate file is
    // missing.
    QVERIFY(!adb.waitForFinished(200));
    QCOMPARE(adb.state(), QProcess::Running);
    // Creating the empty gate file releases the stub, which checks for it every 10 ms.
    QVERIFY(writeFile(gate, QByteArray()));
    QVERIFY(adb.waitForFinished(20000));
    QCOMPARE(QString::fromUtf8(adb.readAllStandardOutput()), QString("connected to 1.2.3.4:5555\n"));
}

void TestAdbStub::pullCopiesFilesAndTrees()
{
    const QString device = m_dir->filePath("device");
    makeTree(device + "/sdcard/Kodi data");
    AdbStubScenario scenario;
    // Device paths such as "/sdcard/Kodi data" are resolved under this folder.
    scenario.setDeviceRoot(device);
    scenario.addRegex("^-s \\S+ pull ", "pulled\n").effect(AdbStubScenario::Effect::Pull);
    useScenario(scenario);

    const QString pc = m_dir->filePath("pc");
    QVERIFY(QDir().mkpath(pc + "/existing"));

    // Into an existing folder the tree keeps its name.
    Result result = run({"-s", "1.2.3.4:5555", "pull", "-a", "/sdcard/Kodi data", pc + "/existing"});
    QCOMPARE(result.out, "pulled\n");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(listTree(pc + "/existing/Kodi data"), TreeListing);

    // Elsewhere it becomes the destination, parents and all; a trailing
    // slash on the source does not change that.
    result = run({"-s", "1.2.3.4:5555", "pull", "/sdcard/Kodi data/", pc + "/new/place"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(listTree(pc + "/new/place"), TreeListing);

    // "/." at the end: the content, into the folder itself.
    QVERIFY(QDir().mkpath(pc + "/content"));
    // The destination already exists as a folder, but because the source ends in "/.", the content
    // goes straight into it and no "." subfolder is created.
    QCOMPARE(run({"-s", "s", "pull", "/sdcard/Kodi data/.", pc + "/content/"}).exitCode, 0);
    QCOMPARE(listTree(pc + "/content"), TreeListing);

    // A single file, onto a new name and into a folder.
    QCOMPARE(run({"-s", "s", "pull", "/sdcard/Kodi data/sub/b.txt", pc + "/b copy.txt"}).exitCode, 0);
    // Into an existing folder, a single file keeps its own name: pc/existing/a.txt.
    QCOMPARE(run({"-s", "s", "pull", "/sdcard/Kodi data/a.txt", pc + "/existing"}).exitCode, 0);
    QFile copy(pc + "/b copy.txt");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("beta"));
    QVERIFY(QFileInfo(pc + "/existing/a.txt").isFile());

    // An existing file is replaced, as adb does.
    QVERIFY(writeFile(device + "/sdcard/Kodi data/sub/b.txt", "newer"));
    QCOMPARE(run({"-s", "s", "pull", "/sdcard/Kodi data/sub/b.txt", pc + "/b copy.txt"}).exitCode, 0);
    copy.close();
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("newer"));

    // The device side is untouched.
    QVERIFY(QFileInfo(device + "/sdcard/Kodi data/sub/deeper/c.txt").isFile());
}

void TestAdbStub::pushCopiesFilesAndTrees()
{
    const QString device = m_dir->filePath("device");
    QVERIFY(QDir().mkpath(device + "/sdcard"));
    const QString pc = m_dir->filePath("pc");
    makeTree(pc + "/my backup");
    AdbStubScenario scenario;
    scenario.setDeviceRoot(device);
    scenario.addRegex("^-s \\S+ push ", "pushed\n").effect(AdbStubScenario::Effect::Push);
    useScenario(scenario);

    // /sdcard exists on the device side, so the tree lands at device/sdcard/my backup.
    Result result = run({"-s", "1.2.3.4:5555", "push", pc + "/my backup", "/sdcard"});
    QCOMPARE(result.out, "pushed\n");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(listTree(device + "/sdcard/my backup"), TreeListing);

    // No such folder exists yet, so the tree becomes /sdcard/Android/data/kodi, with Android/data
    // created along the way.
    result = run({"-s", "1.2.3.4:5555", "push", pc + "/my backup", "/sdcard/Android/data/kodi"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(listTree(device + "/sdcard/Android/data/kodi"), TreeListing);

    QVERIFY(QDir().mkpath(device + "/sdcard/content"));
    result = run({"-s", "s", "push", pc + "/my backup/.", "/sdcard/content/"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(listTree(device + "/sdcard/content"), TreeListing);

    // A single file onto a new name, with /data/local/tmp created under the device root.
    result = run({"-s", "s", "push", pc + "/my backup/a.txt", "/data/local/tmp/x.txt"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(listTree(device + "/data/local/tmp"), QStringList{"x.txt=alpha"});

    // ".." stops at the device's root, as it does on a device.
    result = run({"-s", "s", "push", pc + "/my backup/a.txt", "/../../escaped.txt"});
    QCOMPARE(result.exitCode, 0);
    // Each ".." at the root is dropped, so "/../../escaped.txt" resolves to device/escaped.txt and
    // not to the case folder above it.
    QVERIFY(QFileInfo(device + "/escaped.txt").isFile());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("escaped.txt")));
}

void TestAdbStub::moveRenamesOnTheDevice()
{
    const QString device = m_dir->filePath("device");
    QVERIFY(writeFile(device + "/sdcard/.part", "new"));
    QVERIFY(writeFile(device + "/sdcard/it's here", "old"));
    AdbStubScenario scenario;
    scenario.setDeviceRoot(device);
    // "(.* )?" lets "mv" appear after other shell words, as it does inside the if/elif line below.
    scenario.addRegex("^-s \\S+ shell (.* )?mv ", "moved\n").effect(AdbStubScenario::Effect::Move);
    useScenario(scenario);

    // The words as the device shell gets them from the program.
    Result result = run({"-s", "s", "shell", "if", "[", "-d", "'/sdcard/it'\\''s here'", "];", "then", "echo", "no;",
                         "elif", "mv", "'/sdcard/.part'", "'/sdcard/it'\\''s here'", ";", "then", "echo", "moved;", "fi"});
    QCOMPARE(result.out, "moved\n");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(listTree(device + "/sdcard"), QStringList{"it's here=new"});

    // .part was moved by the first run, so the rename fails. The stub prints mv's message on
    // standard output and exits with 1.
    result = run({"-s", "s", "shell", "mv", "'/sdcard/.part'", "'/sdcard/x'"});
    QCOMPARE(result.out, "mv: can't rename '/sdcard/.part': No such file or directory\n");
    QCOMPARE(result.exitCode, 1);
}

void TestAdbStub::missingSource_data()
{
    // "PC" in a row stands for the case's pc folder and is replaced in missingSource before the
    // run.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");

    QTest::newRow("pull")
        << QStringList{"-s", "s", "pull", "/sdcard/gone dir", "PC"}
        << "adb: error: failed to stat remote object '/sdcard/gone dir': "
           "No such file or directory\n";
    // "-a" does not affect the check: source and destination are always taken as the last two
    // arguments.
    QTest::newRow("pull -a")
        << QStringList{"-s", "s", "pull", "-a", "/sdcard/gone.txt", "PC"}
        << "adb: error: failed to stat remote object '/sdcard/gone.txt': "
           "No such file or directory\n";
    QTest::newRow("push")
        << QStringList{"-s", "s", "push", "PC/missing file", "/sdcard/"}
        << "adb: error: cannot stat 'PC/missing file': No such file or directory\n";
}

void TestAdbStub::missingSource()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);

    const QString pc = m_dir->filePath("pc");
    QVERIFY(QDir().mkpath(pc));
    QVERIFY(QDir().mkpath(m_dir->filePath("device/sdcard")));
    for (QString &arg : args)
        arg.replace("PC", pc);
    err.replace("PC", pc);

    AdbStubScenario scenario;
    scenario.setDeviceRoot(m_dir->filePath("device"));
    scenario.addRegex("^-s \\S+ pull ", "1 file pulled\n").effect(AdbStubScenario::Effect::Pull);
    scenario.addRegex("^-s \\S+ push ", "1 file pushed\n").effect(AdbStubScenario::Effect::Push);
    useScenario(scenario);

    // The error takes the place of the rule's answer: nothing on standard output, exit code 1, and
    // nothing created on either the pc side or the device side.
    const Result result = run(args);
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(listTree(pc), QStringList());
    QCOMPARE(listTree(m_dir->filePath("device")), QStringList{"sdcard/"});
}

void TestAdbStub::brokenScenarioIsReported()
{
    // Truncated JSON does not parse to an object, so the stub exits with 2 before trying any rule.
    QVERIFY(writeFile(m_scenarioPath, "{\"rules\": [ {\"args\": [\"devices\"] "));
    Result result = run({"devices"});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.startsWith("adbstub: "), qPrintable(result.err));

    // Valid JSON with an invalid pattern is reported with the index of the rule, here 0.
    QVERIFY(writeFile(m_scenarioPath, "{\"rules\": [{\"regex\": \"(unclosed\"}]}"));
    result = run({"devices"});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.startsWith("adbstub: rule 0: bad regex"), qPrintable(result.err));
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestAdbStub)
#include "tst_adbstub.moc"
