/*
 * Checks that the main window's ADB shell, console and scrcpy actions write shell scripts into the
 * scripts folder under the data folder and hand them to a terminal through the recorded detached
 * start. Some scripts are then run with the host's /bin/sh to prove that serials, paths and typed
 * arguments arrive as exact words and that nothing in them runs. Bed fills a private PATH folder
 * with empty executables named after terminals, so each case decides which are installed. scrcpy
 * arguments come from the device table's flag5 column or from scrcpy.txt, which tests seed before
 * clicking and read back afterwards, together with prompts and log lines.
 */
#include "windowbed.h"

#include "core/tools/hostscripts.h"
#include "tools/scpdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include "smalldisk.h"
#include "testenv.h"

#include <QtTest>

namespace {

// The text console.sh holds after the serial. \$ keeps $PATH for the remote shell, as the recorded
// argument "export PATH=$PATH:..." shows.
const QString consoleRemote = QStringLiteral(" shell -t \"export PATH=\\$PATH:/data/local/tmp/morvane; sh -i\"\n\n");

// Returns false if the file cannot be opened, is written short, or cannot get owner read, write
// and execute. The mkpath result is ignored, so a missing parent shows up as a failed open. Plain
// text files such as scrcpy.txt are written with it too.
bool writeExecutable(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A stand-in for a program that a script runs: it writes its arguments, one
// a line, to the file named by $ARGS_RECORD.
const QByteArray recordingProgram = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ARGS_RECORD\"\n";

// "<missing>" keeps a missing file from matching an expected empty text.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

struct ShRun {
    // Stays -1 only in the default-constructed value; runSh always fills it from the finished or
    // killed process.
    int exitCode = -1;
    QString output;
};

// Runs a script with the host's sh in folder, PATH prepended with pathFolder.
ShRun runSh(const QStringList& arguments, const QString& folder, const QString& pathFolder,
            const QByteArray& input = QByteArray())
{
    QProcess sh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The given folder comes before the system folders, so the recording adb or scrcpy placed
    // there is the one found.
    environment.insert("PATH", pathFolder + ":/usr/bin:/bin");
    // recordingProgram writes its arguments to folder/args.
    environment.insert("ARGS_RECORD", folder + "/args");
    sh.setProcessEnvironment(environment);
    sh.setWorkingDirectory(folder);
    // stderr is merged in, so an empty output also means sh printed no errors.
    sh.setProcessChannelMode(QProcess::MergedChannels);
    sh.start("/bin/sh", arguments);
    // Input is written and then stdin is closed, so an interactive sh reads it and then stops at
    // end of file.
    sh.write(input);
    sh.closeWriteChannel();
    // Waits at most 10 seconds, then kills sh and waits for it to end.
    if (!sh.waitForFinished(10000)) {
        sh.kill();
        sh.waitForFinished();
    }
    return {sh.exitCode(), QString::fromUtf8(sh.readAll())};
}

} // namespace

// ADB Shell, Console and Scrcpy write their scripts and start a terminal of
// the host through the recorded detached start. PATH is a folder of the
// test's own, so which terminals are installed is up to each case.
class TerminalsTest : public QObject
{
    Q_OBJECT

    const QString appDir = QCoreApplication::applicationDirPath();

    struct Bed : WindowBed {
        QString terminals; // the PATH of the program under test

        // Each terminal is an empty sh script. PATH becomes this folder alone, so only these names
        // can be found, which lets missingTerminalFallsBack control the fallback.
        explicit Bed(const QStringList& installed = {"gnome-terminal", "xfce4-terminal", "konsole"})
        {
            terminals = env().tmp() + "/terminals";
            QDir().mkpath(terminals);
            for (const QString& name : installed)
                writeExecutable(terminals + "/" + name, "#!/bin/sh\n");
            env().setVariable("PATH", terminals.toUtf8());
        }
        // The path ends in "scripts/", so file names are appended directly.
        QString scripts() const { return const_cast<Bed*>(this)->env().dataDir() + "scripts/"; }
        // The dropdown setting selects the terminal by index; values outside 0 to 2 fall back to
        // the first.
        void setDropdown(const QString& value) { env().writeSettings({{"dropdown", value}}); }
        // Scrcpy without its dialog.
        void noScrcpyDialog() { env().writeSettings({{"scrcpy", false}}); }
    };

    // Uses the default database connection; it succeeds only when exactly one device has that
    // description, so a missing or duplicated name returns false.
    static bool setScrcpyArguments(const QString& description, const QString& arguments)
    {
        QSqlQuery query;
        query.prepare("UPDATE device SET flag5 = ? WHERE description = ?");
        query.addBindValue(arguments);
        query.addBindValue(description);
        return query.exec() && query.numRowsAffected() == 1;
    }

    // Without the "scpargs" field the dialog is rejected and *shown is left alone; otherwise the
    // text the program filled in is recorded before the test's text replaces it.
    static int acceptWithArguments(QDialog* dialog, const QString& arguments, QString* shown)
    {
        auto* field = dialog->findChild<QLineEdit*>("scpargs");
        if (!field)
            return QDialog::Rejected;
        *shown = field->text();
        field->setText(arguments);
        return QDialog::Accepted;
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void shellScriptAndTerminal_data()
    {
        QTest::addColumn<QString>("dropdown");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QStringList>("options");
        const QString app = QCoreApplication::applicationDirPath();
        // Index 0 and 1 share the same options; konsole uses its own spelling of the working
        // directory and -e.
        QTest::newRow("0 gnome-terminal") << "0" << "gnome-terminal" << QStringList{"--working-directory=" + app, "-x"};
        QTest::newRow("1 xfce4-terminal") << "1" << "xfce4-terminal" << QStringList{"--working-directory=" + app, "-x"};
        QTest::newRow("2 konsole") << "2" << "konsole" << QStringList{"--workdir=" + app, "-e"};
        // Out-of-range and non-numeric values both fall back to index 0.
        QTest::newRow("other value") << "9" << "gnome-terminal" << QStringList{"--working-directory=" + app, "-x"};
        QTest::newRow("not a number") << "x" << "gnome-terminal" << QStringList{"--working-directory=" + app, "-x"};
    }
    void shellScriptAndTerminal()
    {
        QFETCH(QString, dropdown);
        QFETCH(QString, terminal);
        QFETCH(QStringList, options);
        Bed bed;
        bed.open();
        QVERIFY(bed.addDevice("Stick", "R58M123", QString(), true));
        // The connected box is the one the first shell run uses, with ":5555" appended to its
        // address.
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.setDropdown(dropdown);
        const QString adb = bed.env().stubFolder() + "/adb";

        bed.window().adbshellButton_clicked();
        const QString script = bed.scripts() + "console.sh";
        // The adb path and the serial are single-quoted, so the shell treats each as one word.
        QCOMPARE(readText(script), "#!/bin/sh\n'" + adb + "' -s '192.168.1.50:5555'" + consoleRemote);
        // 0x7077 drops the ReadUser, WriteUser and ExeUser bits (0x0700), which QFile sets
        // according to the running user.
        QCOMPARE(QFileInfo(script).permissions() & 0x7077, // owner, group, others
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                     | QFile::ReadOther | QFile::ExeOther);
        // The terminal's full path, its options, then the script as the last argument.
        QCOMPARE(bed.prompt().detached, (QList<QStringList>{QStringList{bed.terminals + "/" + terminal} + options
                                                             + QStringList{script}}));
        const QStringList log = bed.logLines();
        QVERIFY(log.contains("adb: " + adb));
        QVERIFY(log.contains("detaching console process"));
        QVERIFY(log.contains("192.168.1.50:"));
        // The script's whole text is logged after its name.
        QVERIFY(bed.env().logText().contains("console.sh:\n" + readText(script)));

        // The same for a USB record: the serial is its address alone.
        bed.prompt().clear();
        // A USB record has no port appended: its serial is used as stored.
        bed.setStatus("Stick", "Connected");
        bed.select("Stick");
        bed.window().adbshellButton_clicked();
        QCOMPARE(readText(script), "#!/bin/sh\n'" + adb + "' -s 'R58M123'" + consoleRemote);
        // After clear(), this run alone was recorded.
        QCOMPARE(bed.prompt().detached.size(), 1);

        // Console needs no device, and with the user's own adb folder in use
        // it leaves PATH alone.
        bed.prompt().clear();
        bed.window().doConsole_clicked();
        // Without a PATH line the script only starts /bin/sh.
        QCOMPARE(readText(bed.scripts() + "cpath.sh"), QString("#!/bin/sh\n/bin/sh\n"));
        QCOMPARE(bed.prompt().detached, (QList<QStringList>{QStringList{bed.terminals + "/" + terminal} + options
                                                             + QStringList{bed.scripts() + "cpath.sh"}}));
        QVERIFY(bed.env().logText().contains("cpath.sh:\n#!/bin/sh\n/bin/sh\n"));
    }

    void consolePutsTheProgramsAdbOnPath()
    {
        Bed bed;
        bed.open();
        // An empty local adb folder setting makes the console use the program's own adbfiles
        // folder.
        bed.env().writeSettings({{"localadb", ""}});
        bed.window().doConsole_clicked();
        QCOMPARE(readText(bed.scripts() + "cpath.sh"),
                 "#!/bin/sh\nexport PATH='" + appDir + "/adbfiles':$PATH\n/bin/sh\n");
        QVERIFY(QFileInfo(bed.scripts() + "cpath.sh").isExecutable());
        QCOMPARE(bed.prompt().detached.size(), 1);
    }

    void shellWithoutDeviceStartsNothing()
    {
        Bed bed;
        bed.open();
        // A device that is not connected: both actions refuse with a box each and write no script.
        QVERIFY(bed.addDevice("Box", "192.168.1.50"));
        bed.window().adbshellButton_clicked();
        bed.window().scpyButton_clicked();
        QVERIFY(bed.prompt().detached.isEmpty());
        QVERIFY(!QFile::exists(bed.scripts() + "console.sh"));
        QVERIFY(!QFile::exists(bed.scripts() + "scrcpy.txt"));
        QCOMPARE(bed.prompt().ofKind("critical").size(), 2);
    }

    void scrcpyArguments_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QString>("remembered"); // scrcpy.txt before the run, "-" for none
        QTest::addColumn<QString>("flag5");
        QTest::addColumn<QString>("offered");    // what the dialog shows
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("inScript"); // the arguments as scrcpy.sh holds them
        // With nothing remembered and no device arguments, the field starts empty.
        QTest::newRow("ask, nothing remembered") << true << "-" << "" << "" << "-f" << "-f" << "'-f'";
        // Only the last line of scrcpy.txt is offered.
        QTest::newRow("ask, last line of scrcpy.txt") << true << "-b 2M\n--max-size 800\n" << "" << "--max-size 800"
                                                      << "--max-size 800" << "--max-size 800" << "'--max-size' '800'";
        // Device arguments from flag5 are offered instead of the remembered line.
        QTest::newRow("ask, device arguments first") << true << "-b 2M\n" << "--turn-screen-off" << "--turn-screen-off"
                                                     << "--turn-screen-off -f" << "--turn-screen-off -f"
                                                     << "'--turn-screen-off' '-f'";
        // Without the dialog neither source is used; the script ends with a space after the
        // serial, and scrcpy.txt is rewritten as an empty line.
        QTest::newRow("no dialog, no arguments") << false << "-b 2M\n" << "--turn-screen-off" << "" << "" << "" << "";
    }
    void scrcpyArguments()
    {
        QFETCH(bool, ask);
        QFETCH(QString, remembered);
        QFETCH(QString, flag5);
        QFETCH(QString, offered);
        QFETCH(QString, typed);
        QFETCH(QString, used);
        QFETCH(QString, inScript);
        Bed bed;
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        if (!flag5.isEmpty())
            QVERIFY(setScrcpyArguments("Box", flag5));
        bed.env().writeSettings({{"scrcpy", ask}});
        if (remembered != "-")
            QVERIFY(writeExecutable(bed.scripts() + "scrcpy.txt", remembered.toUtf8()));
        QString shown = "<no dialog>";
        // Only consumed when the dialog is asked for; otherwise shown keeps its sentinel.
        bed.prompt().queueDialog([&](QDialog* dialog) { return acceptWithArguments(dialog, typed, &shown); });

        bed.window().scpyButton_clicked();

        QCOMPARE(shown, ask ? offered : QString("<no dialog>"));
        const QString script = bed.scripts() + "scrcpy.sh";
        // Each argument is single-quoted on its own, e.g. "--max-size 800" becomes '--max-size'
        // '800'.
        QCOMPARE(readText(script), "#!/bin/sh\nscrcpy -s '192.168.1.50:5555' " + inScript + "\n");
        // scrcpy.txt is rewritten with the used line alone, so earlier lines are dropped.
        QCOMPARE(readText(bed.scripts() + "scrcpy.txt"), used + "\n");
        QVERIFY(QFileInfo(script).isExecutable());
        QCOMPARE(bed.prompt().detached,
                 (QList<QStringList>{{bed.terminals + "/gnome-terminal", "--working-directory=" + appDir, "-x", script}}));
        QVERIFY(bed.logLines().contains("detaching scrcpy console process"));
    }

    void cancelledScrcpyWritesAndStartsNothing()
    {
        Bed bed;
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        QVERIFY(writeExecutable(bed.scripts() + "scrcpy.txt", "-b 2M\n"));
        bed.prompt().queueDialog([](QDialog* dialog) {
            // Clear empties the field; Cancel still decides.
            QMetaObject::invokeMethod(dialog, "on_pushButton_clicked");
            // 99 is neither Accepted nor Rejected, so the case fails if Clear left the field
            // filled.
            return dialog->findChild<QLineEdit*>("scpargs")->text().isEmpty() ? int(QDialog::Rejected) : 99;
        });
        bed.window().scpyButton_clicked();
        QCOMPARE(bed.prompt().ofKind("dialog").size(), 1);
        QCOMPARE(readText(bed.scripts() + "scrcpy.txt"), QString("-b 2M\n"));
        QVERIFY(!QFile::exists(bed.scripts() + "scrcpy.sh"));
        QVERIFY(bed.prompt().detached.isEmpty());
    }

    void missingTerminalFallsBack_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("dropdown");
        QTest::addColumn<QStringList>("started"); // the program's name on PATH first; empty: nothing
        // The chosen konsole exists, so it is used with its own options.
        QTest::newRow("chosen one installed") << QStringList{"konsole", "x-terminal-emulator"} << "2"
                                              << QStringList{"konsole", "--workdir=" + QCoreApplication::applicationDirPath(), "-e"};
        // When the chosen terminal is missing, x-terminal-emulator is used with -e alone, even
        // though konsole is installed.
        QTest::newRow("chosen one missing") << QStringList{"konsole", "x-terminal-emulator"} << "0"
                                            << QStringList{"x-terminal-emulator", "-e"};
        // Neither the chosen terminal nor x-terminal-emulator exists, so nothing starts, even with
        // konsole present.
        QTest::newRow("none at all") << QStringList{"konsole"} << "1" << QStringList();
    }
    void missingTerminalFallsBack()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, dropdown);
        QFETCH(QStringList, started);
        Bed bed(installed);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.setDropdown(dropdown);
        bed.noScrcpyDialog();

        bed.window().doConsole_clicked();
        bed.window().scpyButton_clicked();

        const QString message =
            "No terminal program found (gnome-terminal, xfce4-terminal, konsole or x-terminal-emulator)";
        if (started.isEmpty()) {
            QVERIFY(bed.prompt().detached.isEmpty());
            // One box for each of the two actions.
            QCOMPARE(bed.prompt().texts(), (QStringList{message, message}));
            QVERIFY(bed.logLines().contains(message));
            return;
        }
        // started holds only the name, so the full path in the bed's PATH folder is filled in
        // here.
        started[0] = bed.terminals + "/" + started[0];
        QCOMPARE(bed.prompt().detached, (QList<QStringList>{started + QStringList{bed.scripts() + "cpath.sh"},
                                                             started + QStringList{bed.scripts() + "scrcpy.sh"}}));
        QVERIFY(bed.prompt().shown.isEmpty());
    }

    void failedStartIsReported()
    {
        Bed bed;
        bed.open();
        // The start is still recorded but reported as failed.
        bed.prompt().detachedStartSucceeds = false;
        bed.window().doConsole_clicked();
        QCOMPARE(bed.prompt().detached.size(), 1);
        QCOMPARE(bed.prompt().ofKind("critical").size(), 1);
        QCOMPARE(bed.prompt().shown.first().text, "Failed to start " + bed.terminals + "/gnome-terminal. See log.");
        // The log gives the whole command line, words joined by spaces.
        QVERIFY(bed.logLines().contains("Failed to start: " + bed.terminals + "/gnome-terminal --working-directory="
                                        + appDir + " -x " + bed.scripts() + "cpath.sh"));
    }

    void scriptsFolderThatCannotBeWritten()
    {
        Bed bed;
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        // A file in place of the folder makes every script write fail.
        QVERIFY(QDir(bed.scripts()).removeRecursively());
        QVERIFY(writeExecutable(bed.env().dataDir() + "scripts", "a file where the folder was"));
        bed.noScrcpyDialog();
        bed.window().adbshellButton_clicked();
        bed.window().doConsole_clicked();
        bed.window().scpyButton_clicked();
        // Each box and log line gives the system's reason after the program's words.
        const QStringList texts = bed.prompt().texts();
        QCOMPARE(texts.size(), 3);
        const QStringList boxes{"Error creating command file!", "Error creating sh file!", "Error saving arguments!"};
        // Each log line ends with a space before the system's reason.
        const QStringList logs{"error creating console.sh! ", "error creating cpath! ", "error saving arguments! "};
        for (int i = 0; i < 3; ++i) {
            const QStringList lines = texts[i].split('\n');
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0], boxes[i]);
            QVERIFY(!lines[1].isEmpty());
            QVERIFY2(bed.logLines().contains(logs[i] + lines[1]), qPrintable(logs[i] + lines[1]));
        }
        QVERIFY(bed.prompt().detached.isEmpty());
    }

    // On a full disk the remembered scrcpy arguments keep their old text,
    // and the box says why the new ones were not saved.
    void fullDiskKeepsTheRememberedArguments()
    {
        Bed bed;
        // Mounts a small file system over the data folder.
        SmallDisk disk(bed.env().dataDir());
        if (!disk.isMounted())
            QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk.error()));
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        // Seeded before the disk is filled, so this older text must survive.
        QVERIFY(writeExecutable(bed.scripts() + "scrcpy.txt", "--max-size 1024\n"));
        QVERIFY(disk.fill());
        QString shown;
        bed.prompt().queueDialog([&shown](QDialog* d) { return acceptWithArguments(d, "--bit-rate 2M", &shown); });

        bed.window().scpyButton_clicked();

        QCOMPARE(shown, QString("--max-size 1024"));
        // The second line is the system's reason for the failed write.
        QCOMPARE(bed.prompt().texts().last(), QString("Error saving arguments!\nNo space left on device"));
        QVERIFY(bed.prompt().detached.isEmpty());
        QFile remembered(bed.scripts() + "scrcpy.txt");
        QVERIFY(remembered.open(QIODevice::ReadOnly));
        QCOMPARE(remembered.readAll(), QByteArray("--max-size 1024\n"));
    }

    // Paths and the serial holding sh's special characters stay one word
    // with their exact value, and nothing in them runs.
    void hostilePathsNeitherSplitNorRun()
    {
        // If any part ran, files named subst or tick would appear in the working folder; the text
        // also holds an apostrophe, double quotes and $HOME.
        const QString hostile = "/$(touch subst) `touch tick` it's a \"dir\" $HOME";
        Bed bed;
        bed.open();
        // The ";touch semi" part would create a file named semi if it ran.
        QVERIFY(bed.addConnectedDevice("Box", "10.0.0.5;touch semi"));
        const QString adbFolder = bed.env().tmp() + hostile;
        QVERIFY(writeExecutable(adbFolder + "/adb", recordingProgram));
        bed.env().writeSettings({{"localadb", adbFolder}});
        bed.noScrcpyDialog();

        bed.window().adbshellButton_clicked();
        bed.window().scpyButton_clicked();

        const QString run = bed.env().tmp() + "/run";
        QDir().mkpath(run);
        QVERIFY(writeExecutable(run + "/bin/scrcpy", recordingProgram));
        const QString console = bed.scripts() + "console.sh";
        // -n only parses the script, which proves its quoting is valid before it is run.
        QCOMPARE(runSh({"-n", console}, run, run + "/bin").exitCode, 0);
        const ShRun shell = runSh({console}, run, run + "/bin");
        QCOMPARE(shell.exitCode, 0);
        // The serial arrives whole with ":5555" after the semicolon, and the remote command stays
        // one word with $PATH unexpanded.
        QCOMPARE(readText(run + "/args"), QString("-s\n10.0.0.5;touch semi:5555\nshell\n-t\n"
                                                  "export PATH=$PATH:/data/local/tmp/morvane; sh -i\n"));
        const QString scrcpy = bed.scripts() + "scrcpy.sh";
        QCOMPARE(runSh({"-n", scrcpy}, run, run + "/bin").exitCode, 0);
        QCOMPARE(runSh({scrcpy}, run, run + "/bin").exitCode, 0);
        QCOMPARE(readText(run + "/args"), QString("-s\n10.0.0.5;touch semi:5555\n"));
        // Only the recorded args and the bin folder exist, so no substitution or command in the
        // paths ran.
        QCOMPARE(QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"args", "bin"}));
    }

    // The user's arguments reach scrcpy as the words they typed, split as a
    // command line (double quotes group), and nothing in them runs.
    void scrcpyArgumentsRunAsWords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "--max-size 800 -b 2M" << QStringList{"--max-size", "800", "-b", "2M"};
        // Double quotes group and keep both blanks.
        QTest::newRow("quoted with blanks") << "--window-title \"My TV  box\" -f"
                                            << QStringList{"--window-title", "My TV  box", "-f"};
        // Outside quotes the semicolon is just part of the word "800;".
        QTest::newRow("semicolon") << "--max-size 800; touch stray" << QStringList{"--max-size", "800;", "touch", "stray"};
        QTest::newRow("semicolon in quotes") << "--window-title \"a; touch stray\""
                                             << QStringList{"--window-title", "a; touch stray"};
        // $( is not substituted; the text is split at blanks only.
        QTest::newRow("command substitution") << "--window-title $(touch stray)"
                                              << QStringList{"--window-title", "$(touch", "stray)"};
        QTest::newRow("backquotes") << "--window-title \"`touch stray`\" -f"
                                    << QStringList{"--window-title", "`touch stray`", "-f"};
        QTest::newRow("apostrophe and variable") << "--window-title \"it's $HOME\" | touch stray"
                                                 << QStringList{"--window-title", "it's $HOME", "|", "touch", "stray"};
        QTest::newRow("single quotes") << "--window-title 'My TV' -f" << QStringList{"--window-title", "My TV", "-f"};
        // A double-quoted part and a single-quoted part glued to the word join into one word;
        // inside single quotes the backslash stays.
        QTest::newRow("quotes glued to a word") << "--window-title=\"Living room\"'s\\ box'"
                                                << QStringList{"--window-title=Living rooms\\ box"};
        // Outside quotes a backslash escapes the next character; inside double quotes \" gives a
        // quote and \c stays as written.
        QTest::newRow("backslashes") << "--window-title My\\ TV \\$HOME \"a\\\"b\\c\""
                                     << QStringList{"--window-title", "My TV", "$HOME", "a\"b\\c"};
        // 'it'\''s' closes the quotes, adds an escaped apostrophe, and reopens them, giving it's.
        QTest::newRow("apostrophe in single quotes") << "--window-title 'it'\\''s'" << QStringList{"--window-title", "it's"};
        // An empty quoted word is kept as an empty argument.
        QTest::newRow("empty quoted word") << "--window-title '' -f" << QStringList{"--window-title", "", "-f"};
        QTest::newRow("none") << "" << QStringList{};
    }
    void scrcpyArgumentsRunAsWords()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, words);
        Bed bed;
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.env().writeSettings({{"scrcpy", true}});
        QString shown;
        bed.prompt().queueDialog([&](QDialog* dialog) { return acceptWithArguments(dialog, typed, &shown); });

        bed.window().scpyButton_clicked();

        const QString run = bed.env().tmp() + "/run";
        QDir().mkpath(run);
        QVERIFY(writeExecutable(run + "/bin/scrcpy", recordingProgram));
        const ShRun ran = runSh({bed.scripts() + "scrcpy.sh"}, run, run + "/bin");
        // Empty output means sh printed nothing, not even an error.
        QCOMPARE(ran.output, QString());
        QCOMPARE(ran.exitCode, 0);
        const QStringList expected = QStringList{"-s", "192.168.1.50:5555"} + words;
        QCOMPARE(readText(run + "/args"), expected.join('\n') + '\n');
        // No stray file was created by anything in the typed text.
        QCOMPARE(QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"args", "bin"}));
        // What was typed is remembered as typed.
        QCOMPARE(readText(bed.scripts() + "scrcpy.txt"), typed + "\n");
    }

    void hostileProgramFolderStaysOnPath()
    {
        QTemporaryDir dir;
        // The program folder itself holds sh's special characters.
        const QString app = dir.path() + "/$(touch subst) `touch tick` it's a dir";
        QVERIFY(writeExecutable(app + "/adbfiles/adb", recordingProgram));
        const QString script = dir.path() + "/cpath.sh";
        QVERIFY(writeExecutable(script, consolePathScript(app + "/adbfiles").toUtf8()));
        // PATH points to a folder that does not exist, so only the folder that cpath.sh exports
        // can supply adb.
        QCOMPARE(runSh({"-n", script}, dir.path(), "/nowhere").exitCode, 0);
        // cpath.sh ends in an interactive sh, which reads its commands here.
        const ShRun run = runSh({script}, dir.path(), "/nowhere", "adb devices\n");
        QCOMPARE(run.exitCode, 0);
        // The recorded adb got "devices", so the exported folder was found on PATH.
        QCOMPARE(readText(dir.path() + "/args"), QString("devices\n"));
        // Only the program folder, args and the script exist, so nothing in the folder's name ran.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"$(touch subst) `touch tick` it's a dir", "args", "cpath.sh"}));
    }

    void pastePathSlot()
    {
        Bed bed;
        bed.open();
        bed.window().on_actionPaste_path_triggered();
        // The text copied is a PATH line adding /data/local/tmp/morvane.
        QCOMPARE(bed.prompt().clipboard, QString("PATH=$PATH:/data/local/tmp/morvane\n"));
    }
};

// Generates main(), which runs every private slot of TerminalsTest.
QTEST_MAIN(TerminalsTest)
#include "tst_terminals.moc"
