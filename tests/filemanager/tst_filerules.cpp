/*
 * Tests the file manager's rules that need no device, each data function feeding rows to the test
 * slot of the same name, which compares one free function's result with the expected column. The
 * listing rows take the raw output of three find runs (folders, links, files) and expect the
 * direct children of the asked folder: the folders group first, then links, then files, each
 * sorted by character code, with every byte of a name kept. Other slots cover path helpers, checks
 * on typed and saved names, the hidden names left by unfinished work, the name given to a kept
 * original, the tally of a PC folder and the judgement of rm output.
 */
#include "core/files/devicelisting.h"
#include "core/files/devicepaths.h"
#include "core/files/fileanswers.h"
#include "core/files/leftovers.h"
#include "core/files/treetally.h"

#include <QtTest>

namespace {

// find's -print0 output as the listing asks for it: each path ended by
// a NUL, then the line break of the final echo.
QByteArray printed(const QStringList& paths)
{
    // An empty list gives only "\n", the output of a find that found nothing.
    QByteArray output;
    for (const QString& path : paths)
        output += path.toUtf8() + '\0';
    // Since names end at their NUL, a name that itself ends in a line break, such as
    // "/sdcard/nl/end\n", still keeps that break ahead of the echo's own.
    return output + '\n';
}

// Output bytes as written, NUL bytes included.
template <int size>
QByteArray raw(const char (&text)[size])
{
    // The size - 1 drops only the literal's closing NUL; the NULs inside the text stay, whereas
    // building from a plain char pointer would stop at the first one.
    return QByteArray(text, size - 1);
}

} // namespace

// The rules of the file manager that need no device: the listing parse,
// device paths and the delete judgement.
class FileRulesTest : public QObject {
    Q_OBJECT

private slots:
    void listing_data()
    {
        // The asked folder, which may lack its last slash.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("folders");
        QTest::addColumn<QByteArray>("links");
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<QStringList>("entries");

        // A plus L: uppercase sorts before lowercase, so folders give A, b; the link L comes next;
        // the files z, c follow as c, z. The folder itself, listed first by find, is dropped.
        QTest::newRow("groups, each sorted by character code")
            << "/sdcard/x/" << printed({"/sdcard/x/", "/sdcard/x/b", "/sdcard/x/A"}) << printed({"/sdcard/x/L"})
            << printed({"/sdcard/x/z", "/sdcard/x/c"})
            << QStringList{"/sdcard/x/A", "/sdcard/x/b", "/sdcard/x/L", "/sdcard/x/c", "/sdcard/x/z"};
        // Sorting by code puts "keep" before "keep\njunk", since a shorter prefix comes first, and
        // "cr..." before "end\n".
        QTest::newRow("a line break belongs to the name")
            << "/sdcard/nl/" << printed({"/sdcard/nl/"}) << printed({})
            << printed({"/sdcard/nl/keep", "/sdcard/nl/keep\njunk", "/sdcard/nl/cr\r\nlf", "/sdcard/nl/end\n"})
            << QStringList{"/sdcard/nl/cr\r\nlf", "/sdcard/nl/end\n", "/sdcard/nl/keep", "/sdcard/nl/keep\njunk"};
        // adbd before Android 7 runs the command in a terminal: each LF
        // arrives as CR LF, the echo's included.
        QTest::newRow("through a terminal")
            << "/sdcard/nl/" << raw("/sdcard/nl/\0/sdcard/nl/sub\r\ndir\0\r\n") << QByteArray("\r\n")
            << raw("/sdcard/nl/keep\0/sdcard/nl/keep\r\njunk\0/sdcard/nl/cr\r\r\nlf\0/sdcard/nl/a\rb\0\r\n")
            << QStringList{"/sdcard/nl/sub\ndir", "/sdcard/nl/a\rb", "/sdcard/nl/cr\r\nlf", "/sdcard/nl/keep",
                           "/sdcard/nl/keep\njunk"};
        // Unlike the error lines of a later row, which also hold a colon, these end in a NUL, so
        // they are listed.
        QTest::newRow("names with a colon are real entries")
            << "/sdcard/" << printed({"/sdcard/", "/sdcard/12:30 party"}) << printed({}) << printed({"/sdcard/a:b.txt"})
            << QStringList{"/sdcard/12:30 party", "/sdcard/a:b.txt"};
        // Files " ", "a b" and "trail " keep their blanks and sort by code, a blank coming before
        // letters.
        QTest::newRow("blanks belong to the name")
            << "/sdcard/" << printed({"/sdcard/", "/sdcard/ lead"}) << printed({})
            << printed({"/sdcard/trail ", "/sdcard/ ", "/sdcard/a b"})
            << QStringList{"/sdcard/ lead", "/sdcard/ ", "/sdcard/a b", "/sdcard/trail "};
        QTest::newRow("a leading dash")
            << "/sdcard/" << printed({"/sdcard/", "/sdcard/-rf"}) << printed({}) << printed({"/sdcard/--help"})
            << QStringList{"/sdcard/-rf", "/sdcard/--help"};
        // A file named emulated.txt under /storage/emulated/0/ is listed like any other.
        QTest::newRow("the internal storage lists its folders")
            << "/storage/emulated/0/" << printed({"/storage/emulated/0/", "/storage/emulated/0/Download"}) << printed({})
            << printed({"/storage/emulated/0/emulated.txt"})
            << QStringList{"/storage/emulated/0/Download", "/storage/emulated/0/emulated.txt"};
        // All three folders stay, and the one starting with a digit sorts first.
        QTest::newRow("storage keeps emulated")
            << "/storage/" << printed({"/storage/", "/storage/emulated", "/storage/self", "/storage/1A2B-3C4D"})
            << printed({}) << printed({})
            << QStringList{"/storage/1A2B-3C4D", "/storage/emulated", "/storage/self"};
        // "/sdcard" matches the "/sdcard/" that find prints for the folder itself, so only Movies
        // is listed.
        QTest::newRow("a folder named without its last slash")
            << "/sdcard" << printed({"/sdcard/", "/sdcard/Movies"}) << printed({}) << printed({})
            << QStringList{"/sdcard/Movies"};
        // None of these outputs holds a NUL, so none yields an entry.
        QTest::newRow("adb and shell errors are no entries")
            << "/" << QByteArray("error: device offline\n")
            << QByteArray("/system/bin/sh: /data/local/tmp/morvane/busybox: not found\n")
            << QByteArray("adb: error: closed\n") << QStringList{};
        // "/sdcard/cut" has no closing NUL and the links line has none at all, so only "/sdcard/a"
        // counts.
        QTest::newRow("what no NUL ends is no entry")
            << "/sdcard/" << raw("/sdcard/\0/sdcard/a\0/sdcard/cut") << QByteArray("/sdcard/b\n")
            << QByteArray() << QStringList{"/sdcard/a"};
        QTest::newRow("root lists its entries")
            << "/" << printed({"/", "/data", "/acct"}) << printed({"/sdcard"}) << printed({"/init"})
            << QStringList{"/acct", "/data", "/sdcard", "/init"};
        // Only direct children are kept: the sibling /sdcard/y and the grandchild /sdcard/x/a/b
        // are dropped.
        QTest::newRow("paths outside the folder")
            << "/sdcard/x/" << printed({"/sdcard/x/", "/sdcard/y", "/sdcard/x/a/b", "/sdcard/x/in"}) << printed({})
            << printed({}) << QStringList{"/sdcard/x/in"};
    }
    void listing()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, folders);
        QFETCH(QByteArray, links);
        QFETCH(QByteArray, files);
        QFETCH(QStringList, entries);
        // folderEntries parses the three group outputs together against the asked folder.
        QCOMPARE(folderEntries(folder, folders, links, files), entries);
    }

    void shownPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // Display only: each CR and each LF is shown as one ⏎, so "a\r\nb\n" becomes "a⏎⏎b⏎";
        // other characters pass unchanged.
        QTest::newRow("plain") << "/sdcard/a b" << "/sdcard/a b";
        QTest::newRow("LF") << "/sdcard/keep\njunk" << "/sdcard/keep⏎junk";
        QTest::newRow("CR LF and a last LF") << "/sdcard/a\r\nb\n" << "/sdcard/a⏎⏎b⏎";
    }
    void shownPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(::shownPath(path), shown);
    }

    void parentFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("parent");
        // The parent always ends in a slash, whether or not the folder given did.
        QTest::newRow("listed folder") << "/sdcard/Download/" << "/sdcard/";
        QTest::newRow("typed without the last slash") << "/sdcard/Download" << "/sdcard/";
        QTest::newRow("one level below root") << "/sdcard" << "/";
        // Root has no parent above it, so it is its own.
        QTest::newRow("root") << "/" << "/";
        // Doubled slashes count as one: "/data//tmp//" has the parent "/data/".
        QTest::newRow("doubled slashes") << "/data//tmp//" << "/data/";
        QTest::newRow("kodi entry")
            << "/sdcard/Android/data/org.xbmc.kodi/files/.kodi/userdata"
            << "/sdcard/Android/data/org.xbmc.kodi/files/.kodi/";
    }
    void parentFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, parent);
        QCOMPARE(::parentFolder(folder), parent);
    }

    void pathPieces()
    {
        // A null path becomes root; a missing leading or trailing slash is added and a path that
        // already has both is kept.
        QCOMPARE(fixDirectory(QString()), QStringLiteral("/"));
        QCOMPARE(fixDirectory("sdcard"), QStringLiteral("/sdcard/"));
        QCOMPARE(fixDirectory("/sdcard/"), QStringLiteral("/sdcard/"));
        // The folder of an entry keeps its trailing slash, and an entry right under root gives
        // "/".
        QCOMPARE(folderOfEntry("/sdcard/a b"), QStringLiteral("/sdcard/"));
        QCOMPARE(folderOfEntry("/init"), QStringLiteral("/"));
        // The last part of the path is returned whole, leading dash and blank included.
        QCOMPARE(entryName("/sdcard/-a b"), QStringLiteral("-a b"));
    }

    void localPlainName_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("local");
        QTest::newRow("ordinary") << "guisettings.xml" << "guisettings.xml";
        // Only what could change where the file lands on the PC is altered; quotes, dollars and
        // semicolons pass through.
        QTest::newRow("shell characters stay") << "-a b'c\"d$e;f`g" << "-a b'c\"d$e;f`g";
        // Each slash becomes an underscore, so "a/../b" is one name, "a_.._b".
        QTest::newRow("slash") << "a/../b" << "a_.._b";
        // ".", ".." and the empty name get an underscore in front, so none of them names a folder.
        QTest::newRow("dot dot") << ".." << "_..";
        QTest::newRow("dot") << "." << "_.";
        QTest::newRow("empty") << "" << "_";
    }
    void localPlainName()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, local);
        QCOMPARE(::localPlainName(deviceName), local);
    }

    void typedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        // A typed name may hold blanks, quotes or a leading dash, but no slash or backslash, no
        // "." or "..", no empty text, and no ".." anywhere inside, as "a..b" shows.
        QTest::newRow("plain") << "notes.txt" << true;
        QTest::newRow("shell characters") << "a b'c\"$;`" << true;
        QTest::newRow("leading dash") << "-n" << true;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("up") << ".." << false;
        QTest::newRow("holding dot dot") << "a..b" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
    }
    void typedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainTypedName(name), plain);
    }

    // The hidden names of unfinished work: what each leftover is, and the
    // name an original put aside goes back to.
    void leftovers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("realName");
        // Kinds are compared as ints so the rows can carry them as plain columns.
        const int none = int(Leftover::Kind::None);
        const int copy = int(Leftover::Kind::Copy);
        const int original = int(Leftover::Kind::Original);
        // Names that only resemble the hidden prefix, or belong to the push, are no leftovers at
        // all.
        QTest::newRow("a name of the user's") << ".morvane-copy of mine" << none << "";
        QTest::newRow("the safe push's own") << ".morvane-push-0123456789abcdef0123456789abcdef" << none << "";
        // An unfinished copy carries no name to go back to.
        QTest::newRow("unfinished copy") << ".morvane-copy-0123456789ab" << copy << "";
        // Everything after the hex digits and their dash is the real name, dashes and line breaks
        // included.
        QTest::newRow("original with its name") << ".morvane-old-0123456789ab-photo.jpg" << original << "photo.jpg";
        QTest::newRow("dashes and a line break") << ".morvane-old-0123456789ab-a-b\nc d" << original << "a-b\nc d";
        // With nothing after the hex digits, the real name is empty.
        QTest::newRow("original of an earlier version") << ".morvane-old-0123456789ab" << original << "";
        // A trailing ".." is no name a folder can hold, so the real name is left empty.
        QTest::newRow("no name that a folder can hold") << ".morvane-old-0123456789ab-.." << original << "";
    }
    void leftovers()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, realName);
        const Leftover leftover = leftoverOf(name);
        QCOMPARE(int(leftover.kind), kind);
        QCOMPARE(leftover.realName, realName);
    }

    void hiddenNamesLeadBack()
    {
        const QString folder = QStringLiteral("/sdcard/x/");
        // The copy path lies in the given folder and reads back as a Copy.
        const QString copy = unfinishedCopyPath(folder);
        QVERIFY(copy.startsWith(folder));
        QCOMPARE(int(leftoverOf(entryName(copy)).kind), int(Leftover::Kind::Copy));
        // A second call gives a different path, so two copies in one folder never share a name.
        QVERIFY(unfinishedCopyPath(folder) != copy);
        // A device ends a name at 255 bytes: an aside name carries the real
        // one while the whole fits, else none.
        for (const QString& name : {QStringLiteral("a 'b\"$;`\nc"), QString(229, QLatin1Char('n')),
                                    QString(114, QChar(0xe9)) + QStringLiteral("n")}) {
            const QString aside = putAsidePath(folder, name);
            QVERIFY(aside.startsWith(folder));
            QVERIFY(entryName(aside).toUtf8().size() <= 255);
            QCOMPARE(leftoverOf(entryName(aside)).realName, name);
        }
        // 230 bytes, whether 230 single-byte letters or 115 two-byte characters, no longer fit, so
        // the aside name keeps no real name and reads back as an Original with an empty one.
        for (const QString& name : {QString(230, QLatin1Char('n')), QString(115, QChar(0xe9))}) {
            const Leftover leftover = leftoverOf(entryName(putAsidePath(folder, name)));
            QCOMPARE(int(leftover.kind), int(Leftover::Kind::Original));
            QCOMPARE(leftover.realName, QString());
        }
    }

    void keptOriginalName_data()
    {
        QTest::addColumn<QString>("realName");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("kept");
        // The mark goes before the last extension, and a number is added only from the second kept
        // original on.
        QTest::newRow("before the extension") << "photo.jpg" << 1 << "photo (original).jpg";
        QTest::newRow("the second one") << "photo.jpg" << 2 << "photo (original 2).jpg";
        QTest::newRow("a folder") << "Music" << 1 << "Music (original)";
        // A leading dot, or a dot at the end, is no extension, so the mark goes after the whole
        // name.
        QTest::newRow("a dot file") << ".nomedia" << 1 << ".nomedia (original)";
        QTest::newRow("a dot at the end") << "notes." << 1 << "notes. (original)";
        // With no real name, the aside name without its leading dot is used, and a later one gets
        // " (2)".
        QTest::newRow("name not known") << "" << 1 << "morvane-old-0123456789ab";
        QTest::newRow("name not known, second") << "" << 2 << "morvane-old-0123456789ab (2)";
    }
    void keptOriginalName()
    {
        QFETCH(QString, realName);
        QFETCH(int, n);
        QFETCH(QString, kept);
        QCOMPARE(::keptOriginalName(QStringLiteral(".morvane-old-0123456789ab"), realName, n), kept);
    }

    // What a push of a PC folder must find on the device: its regular
    // files, hidden ones too, links not.
    void localTally()
    {
        QTemporaryDir dir;
        // The tree: a/one.txt of 3 bytes, a/b/.hidden of 5, a/b/two of 0, the empty folder
        // a/b/empty and the link a/b/link to one.txt.
        QVERIFY(QDir().mkpath(dir.filePath("a/b/empty")));
        for (const auto& file : {qMakePair(QStringLiteral("a/one.txt"), 3), qMakePair(QStringLiteral("a/b/.hidden"), 5),
                                 qMakePair(QStringLiteral("a/b/two"), 0)}) {
            QFile out(dir.filePath(file.first));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(file.second, 'x'));
        }
        QVERIFY(QFile::link(dir.filePath("a/one.txt"), dir.filePath("a/b/link")));
        const TreeTally tally = localTreeTally(dir.filePath("a"));
        QVERIFY(tally.valid);
        // 3 files and 3 + 5 + 0 = 8 bytes; counting the link would give 4 files and 11 bytes, and
        // the empty folder adds nothing.
        QCOMPARE(tally.files, 3);
        QCOMPARE(tally.bytes, 8);
        // A folder that is not there gives an invalid tally rather than a zero one.
        QVERIFY(!localTreeTally(dir.filePath("missing")).valid);
    }

    void deleteJudgement_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("failed");
        // Empty output means the rm went through.
        QTest::newRow("silent") << "" << false;
        // Any rm complaint, and adb's own "error:" lines about the device, count as a failed
        // delete.
        QTest::newRow("missing") << "rm: can't remove '/sdcard/x': No such file or directory\n" << true;
        QTest::newRow("permission") << "rm: can't remove '/system/app': Permission denied\n" << true;
        QTest::newRow("read-only") << "rm: can't remove '/system/bin/sh': Read-only file system\n" << true;
        QTest::newRow("not empty") << "rm: can't remove '/mnt/x': Directory not empty\n" << true;
        QTest::newRow("does not exist") << "rm: /sdcard/x: does not exist\n" << true;
        QTest::newRow("device offline") << "error: device offline\n" << true;
        QTest::newRow("device gone") << "error: device '127.0.0.1:5555' not found\n" << true;
        // The lines adb prints while starting its server are no failure.
        QTest::newRow("daemon start lines") << "* daemon not running; starting now at tcp:5037\n"
                                               "* daemon started successfully\n"
                                            << false;
    }
    void deleteJudgement()
    {
        QFETCH(QString, output);
        QFETCH(bool, failed);
        QCOMPARE(deleteFailed(output), failed);
    }
};

// Needs no GUI: these rules run with a core application only.
QTEST_GUILESS_MAIN(FileRulesTest)
#include "tst_filerules.moc"
