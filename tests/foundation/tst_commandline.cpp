/*
 * Checks the command-line helpers: splitCommandLine must split the way the process class does,
 * where double quotes group words and three quotes in a row give one literal quote. oneToken and
 * deviceShellArg are run over one shared set of hostile texts. Each text must split back to
 * exactly one word with its exact value. For deviceShellArg the joined arguments are also run
 * through /bin/sh -c in a temporary folder, and the test checks both the printed output and that
 * no marker file appeared.
 */
#include "core/commandline.h"

#include <QProcess>
#include <QtTest>

// The two quoting helpers decide whether text from a device, the database or
// the user can add an argument or run a command; each hostile text must come
// out as exactly one word with its exact value.
class CommandLineTest : public QObject {
    Q_OBJECT

private:
    // Shared by three tests; the rows cover quotes, shell metacharacters, whitespace, leading
    // dashes, backslashes and a glob.
    static void addHostileRows()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("kodi");
        QTest::newRow("blank") << QStringLiteral("a b");
        QTest::newRow("run of blanks") << QStringLiteral("a    b");
        QTest::newRow("leading and trailing blanks") << QStringLiteral("  a  ");
        QTest::newRow("apostrophe") << QStringLiteral("it's");
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
        QTest::newRow("mixed quotes") << QStringLiteral("a 'b\"c");
        // The rows of one to three double quotes exercise the rule that three quotes in a row
        // stand for one literal quote.
        QTest::newRow("only a double quote") << QStringLiteral("\"");
        QTest::newRow("two double quotes") << QStringLiteral("\"\"");
        QTest::newRow("three double quotes") << QStringLiteral("\"\"\"");
        QTest::newRow("quote then blank") << QStringLiteral("\" x");
        QTest::newRow("command substitution") << QStringLiteral("$(touch ran)");
        QTest::newRow("backticks") << QStringLiteral("`touch ran`");
        QTest::newRow("semicolon") << QStringLiteral("a; touch ran");
        QTest::newRow("ampersand and pipe") << QStringLiteral("a && touch ran | c");
        QTest::newRow("tab") << QStringLiteral("a\tb");
        QTest::newRow("newline") << QStringLiteral("a\nb");
        QTest::newRow("leading dash") << QStringLiteral("-s");
        QTest::newRow("leading dashes and blank") << QStringLiteral("--foo bar");
        QTest::newRow("dollar variable") << QStringLiteral("$HOME");
        QTest::newRow("backslashes") << QStringLiteral("a\\b\\");
        QTest::newRow("glob") << QStringLiteral("*.xml");
    }

private slots:
    void splitsLikeTheProcessClass_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("tokens");
        // The line is only split and never run, so "null" is just an ordinary first word.
        QTest::newRow("null line") << QStringLiteral("null devices") << QStringList{"null", "devices"};
        QTest::newRow("quoted adb path with blanks")
            << QStringLiteral("\"/opt/my tools/adb\" -s 1.2.3.4:5555 shell ls")
            << QStringList{"/opt/my tools/adb", "-s", "1.2.3.4:5555", "shell", "ls"};
        // A pair of empty quotes produces no empty token.
        QTest::newRow("empty quotes add nothing") << QStringLiteral("null \"\" devices") << QStringList{"null", "devices"};
        // The three quotes between a and b give one literal quote, so the token is a"b.
        QTest::newRow("three quotes give one") << QStringLiteral("null a\"\"\"b x") << QStringList{"null", "a\"b", "x"};
        // A quoted stretch glues onto the unquoted text next to it: a"b c"d becomes the single
        // token "ab cd".
        QTest::newRow("quoted stretch joins") << QStringLiteral("null a\"b c\"d") << QStringList{"null", "ab cd"};
        QTest::newRow("runs of white space") << QStringLiteral("  null \t devices  ") << QStringList{"null", "devices"};
    }
    void splitsLikeTheProcessClass()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, tokens);
        QCOMPARE(splitCommandLine(line), tokens);
    }

    // Whether the first token is a bare word or a quoted path must not change the arguments after
    // it.
    void samePrefixFormsGiveSameArguments()
    {
        const QStringList viaNull = splitCommandLine(QStringLiteral("null devices")).mid(1);
        const QStringList viaPrefix = splitCommandLine(QStringLiteral("\"/x/adb\" devices")).mid(1);
        QCOMPARE(viaNull, viaPrefix);
    }

    void oneTokenIsExactlyOneToken_data() { addHostileRows(); }
    void oneTokenIsExactlyOneToken()
    {
        QFETCH(QString, text);
        // The quoted text sits between other words and must split back to exactly itself without
        // disturbing "pull" or "/dst".
        const QStringList tokens = splitCommandLine(QStringLiteral("null pull ") + oneToken(text) + QStringLiteral(" /dst"));
        QCOMPARE(tokens, (QStringList{"null", "pull", text, "/dst"}));
    }

    void oneTokenRefusesTheEmptyText()
    {
        // Both the null and the empty string give an empty result, so a caller can see that there
        // is no token to add.
        QVERIFY(oneToken(QString()).isEmpty());
        QVERIFY(oneToken(QStringLiteral("")).isEmpty());
    }

    void deviceShellArgIsOneArgument_data() { addHostileRows(); }
    void deviceShellArgIsOneArgument()
    {
        QFETCH(QString, text);
        const QStringList tokens = splitCommandLine(QStringLiteral("null -s x shell ls ") + deviceShellArg(text));
        // Five fixed tokens plus exactly one for the text.
        QCOMPARE(tokens.size(), 6);
        QCOMPARE(tokens.mid(0, 5), (QStringList{"null", "-s", "x", "shell", "ls"}));
        // The host split leaves the single quotes in place, so the device shell does the
        // unquoting; for example it's becomes 'it'\''s'.
        QCOMPARE(tokens.at(5), QLatin1Char('\'') + QString(text).replace("'", "'\\''") + QLatin1Char('\''));
    }

    // adb joins the arguments after "shell" with single blanks and the device
    // shell parses that; /bin/sh stands in for it here.
    void deviceShellArgReachesTheShellAsOneWord_data() { addHostileRows(); }
    void deviceShellArgReachesTheShellAsOneWord()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath(QStringLiteral("ran"));
        // printf '%s\n' prints each argument on its own line, and END shows that nothing after the
        // text was swallowed or added.
        const QStringList tokens = splitCommandLine(
            QStringLiteral("null -s x shell printf '%s\\n' ") + deviceShellArg(text) + QStringLiteral(" END"));
        // mid(4) drops "null -s x shell", leaving the command from printf onward.
        const QString joined = tokens.mid(4).join(QLatin1Char(' '));

        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        // A command that the text smuggled in would leave the file "ran" here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME points into the temporary folder, so the "$HOME" row could not reach the real home
        // folder even if it were expanded.
        env.insert(QStringLiteral("HOME"), dir.path());
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), joined});
        // Allows the shell at most ten seconds.
        QVERIFY(shell.waitForFinished(10000));
        QCOMPARE(shell.exitCode(), 0);
        // The exact output proves that the text reached printf unexpanded as one argument; the
        // newline row prints its own embedded newline.
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), text + QStringLiteral("\nEND\n"));
        QVERIFY(!QFile::exists(marker));
    }

    void deviceShellArgOfEmptyTextIsAnEmptyWord()
    {
        // mid(2) drops "null" and "shell", leaving printf [%s] and the quoted empty text for
        // /bin/sh.
        const QStringList tokens = splitCommandLine(QStringLiteral("null shell printf [%s] ") + deviceShellArg(QString()));
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), tokens.mid(2).join(QLatin1Char(' '))});
        QVERIFY(shell.waitForFinished(10000));
        QCOMPARE(shell.readAllStandardOutput(), QByteArray("[]"));
    }

    void stripSpacesRemovesAllWhiteSpace()
    {
        // Blanks, tabs and newlines are all removed, not just trimmed from the ends.
        QCOMPARE(stripSpaces(QStringLiteral(" a b\t c\n")), QStringLiteral("abc"));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
