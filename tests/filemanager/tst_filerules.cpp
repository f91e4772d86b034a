#include "core/files/devicelisting.h"
#include "core/files/devicepaths.h"
#include "core/files/edittext.h"
#include "core/files/fileanswers.h"
#include "core/files/leftovers.h"
#include "core/files/treetally.h"

#include <QtTest>

namespace {

// find's -print0 output as the listing asks for it: each path ended by
// a NUL, then the line break of the final echo.
QByteArray printed(const QStringList& paths)
{
    QByteArray output;
    for (const QString& path : paths)
        output += path.toUtf8() + '\0';
    return output + '\n';
}

// Output bytes as written, NUL bytes included.
template <int size>
QByteArray raw(const char (&text)[size])
{
    return QByteArray(text, size - 1);
}

} // namespace

// The rules of the file manager that need no device: the listing parse,
// device paths, the delete judgement and what the editor may open.
class FileRulesTest : public QObject {
    Q_OBJECT

private slots:
    void listing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("folders");
        QTest::addColumn<QByteArray>("links");
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("groups, each sorted by character code")
            << "/sdcard/x/" << printed({"/sdcard/x/", "/sdcard/x/b", "/sdcard/x/A"}) << printed({"/sdcard/x/L"})
            << printed({"/sdcard/x/z", "/sdcard/x/c"})
            << QStringList{"/sdcard/x/A", "/sdcard/x/b", "/sdcard/x/L", "/sdcard/x/c", "/sdcard/x/z"};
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
        QTest::newRow("names with a colon are real entries")
            << "/sdcard/" << printed({"/sdcard/", "/sdcard/12:30 party"}) << printed({}) << printed({"/sdcard/a:b.txt"})
            << QStringList{"/sdcard/12:30 party", "/sdcard/a:b.txt"};
        QTest::newRow("blanks belong to the name")
            << "/sdcard/" << printed({"/sdcard/", "/sdcard/ lead"}) << printed({})
            << printed({"/sdcard/trail ", "/sdcard/ ", "/sdcard/a b"})
            << QStringList{"/sdcard/ lead", "/sdcard/ ", "/sdcard/a b", "/sdcard/trail "};
        QTest::newRow("a leading dash")
            << "/sdcard/" << printed({"/sdcard/", "/sdcard/-rf"}) << printed({}) << printed({"/sdcard/--help"})
            << QStringList{"/sdcard/-rf", "/sdcard/--help"};
        QTest::newRow("the internal storage lists its folders")
            << "/storage/emulated/0/" << printed({"/storage/emulated/0/", "/storage/emulated/0/Download"}) << printed({})
            << printed({"/storage/emulated/0/emulated.txt"})
            << QStringList{"/storage/emulated/0/Download", "/storage/emulated/0/emulated.txt"};
        QTest::newRow("storage keeps emulated")
            << "/storage/" << printed({"/storage/", "/storage/emulated", "/storage/self", "/storage/1A2B-3C4D"})
            << printed({}) << printed({})
            << QStringList{"/storage/1A2B-3C4D", "/storage/emulated", "/storage/self"};
        QTest::newRow("a folder named without its last slash")
            << "/sdcard" << printed({"/sdcard/", "/sdcard/Movies"}) << printed({}) << printed({})
            << QStringList{"/sdcard/Movies"};
        QTest::newRow("adb and shell errors are no entries")
            << "/" << QByteArray("error: device offline\n")
            << QByteArray("/system/bin/sh: /data/local/tmp/morvane/busybox: not found\n")
            << QByteArray("adb: error: closed\n") << QStringList{};
        QTest::newRow("what no NUL ends is no entry")
            << "/sdcard/" << raw("/sdcard/\0/sdcard/a\0/sdcard/cut") << QByteArray("/sdcard/b\n")
            << QByteArray() << QStringList{"/sdcard/a"};
        QTest::newRow("root lists its entries")
            << "/" << printed({"/", "/data", "/acct"}) << printed({"/sdcard"}) << printed({"/init"})
            << QStringList{"/acct", "/data", "/sdcard", "/init"};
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
        QCOMPARE(folderEntries(folder, folders, links, files), entries);
    }

    void shownPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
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
        QTest::newRow("listed folder") << "/sdcard/Download/" << "/sdcard/";
        QTest::newRow("typed without the last slash") << "/sdcard/Download" << "/sdcard/";
        QTest::newRow("one level below root") << "/sdcard" << "/";
        QTest::newRow("root") << "/" << "/";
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
        QCOMPARE(fixDirectory(QString()), QStringLiteral("/"));
        QCOMPARE(fixDirectory("sdcard"), QStringLiteral("/sdcard/"));
        QCOMPARE(fixDirectory("/sdcard/"), QStringLiteral("/sdcard/"));
        QCOMPARE(folderOfEntry("/sdcard/a b"), QStringLiteral("/sdcard/"));
        QCOMPARE(folderOfEntry("/init"), QStringLiteral("/"));
        QCOMPARE(entryName("/sdcard/-a b"), QStringLiteral("-a b"));
    }

    void localPlainName_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("local");
        QTest::newRow("ordinary") << "guisettings.xml" << "guisettings.xml";
        QTest::newRow("shell characters stay") << "-a b'c\"d$e;f`g" << "-a b'c\"d$e;f`g";
        QTest::newRow("slash") << "a/../b" << "a_.._b";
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
        const int none = int(Leftover::Kind::None);
        const int copy = int(Leftover::Kind::Copy);
        const int original = int(Leftover::Kind::Original);
        QTest::newRow("a name of the user's") << ".morvane-copy of mine" << none << "";
        QTest::newRow("the safe push's own") << ".morvane-push-0123456789abcdef0123456789abcdef" << none << "";
        QTest::newRow("unfinished copy") << ".morvane-copy-0123456789ab" << copy << "";
        QTest::newRow("original with its name") << ".morvane-old-0123456789ab-photo.jpg" << original << "photo.jpg";
        QTest::newRow("dashes and a line break") << ".morvane-old-0123456789ab-a-b\nc d" << original << "a-b\nc d";
        QTest::newRow("original of an earlier version") << ".morvane-old-0123456789ab" << original << "";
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
        const QString copy = unfinishedCopyPath(folder);
        QVERIFY(copy.startsWith(folder));
        QCOMPARE(int(leftoverOf(entryName(copy)).kind), int(Leftover::Kind::Copy));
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
        QTest::newRow("before the extension") << "photo.jpg" << 1 << "photo (original).jpg";
        QTest::newRow("the second one") << "photo.jpg" << 2 << "photo (original 2).jpg";
        QTest::newRow("a folder") << "Music" << 1 << "Music (original)";
        QTest::newRow("a dot file") << ".nomedia" << 1 << ".nomedia (original)";
        QTest::newRow("a dot at the end") << "notes." << 1 << "notes. (original)";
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
        QCOMPARE(tally.files, 3);
        QCOMPARE(tally.bytes, 8);
        QVERIFY(!localTreeTally(dir.filePath("missing")).valid);
    }

    void deleteJudgement_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("failed");
        QTest::newRow("silent") << "" << false;
        QTest::newRow("missing") << "rm: can't remove '/sdcard/x': No such file or directory\n" << true;
        QTest::newRow("permission") << "rm: can't remove '/system/app': Permission denied\n" << true;
        QTest::newRow("read-only") << "rm: can't remove '/system/bin/sh': Read-only file system\n" << true;
        QTest::newRow("not empty") << "rm: can't remove '/mnt/x': Directory not empty\n" << true;
        QTest::newRow("does not exist") << "rm: /sdcard/x: does not exist\n" << true;
        QTest::newRow("device offline") << "error: device offline\n" << true;
        QTest::newRow("device gone") << "error: device '127.0.0.1:5555' not found\n" << true;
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

    void editableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("ascii") << QByteArray("<a>1</a>\n") << QString();
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac\n") << QString();
        QTest::newRow("utf-8 byte order mark") << QByteArray("\xef\xbb\xbf<a/>") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("NUL byte") << QByteArray("ab\0cd", 5) << "it holds NUL bytes";
        QTest::newRow("UTF-16 LE") << QByteArray("\xff\xfe<\0a\0", 6) << "it holds NUL bytes";
        QTest::newRow("UTF-16 LE without NUL") << QByteArray("\xff\xfe\x41\x42") << "it is UTF-16 text";
        QTest::newRow("UTF-16 BE without NUL") << QByteArray("\xfe\xff\x41\x42") << "it is UTF-16 text";
        QTest::newRow("latin-1") << QByteArray("caf\xe9\n") << "it is not UTF-8 text";
        QTest::newRow("cut in a character") << QByteArray("caf\xc3") << "it is not UTF-8 text";
    }
    void editableBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QCOMPARE(notTextReason(bytes), reason);
    }

    // Beyond a size, or a line length, the editor would hold the window up.
    void tooLargeToEdit()
    {
        QCOMPARE(tooLargeReason(editableFileBytes), QString());
        QCOMPARE(tooLargeReason(editableFileBytes + 1), QStringLiteral("it is 128.0 MB, more than the editor takes (128.0 MB)"));
        QCOMPARE(tooLargeReason(2048LL * 1024 * 1024), QStringLiteral("it is 2048.0 MB, more than the editor takes (128.0 MB)"));
        QCOMPARE(tooLongLineReason(editableLineLength), QString());
        QCOMPARE(tooLongLineReason(editableLineLength + 1),
                 QStringLiteral("it has a line of 50,001 characters, longer than the editor takes (50,000)"));
        QCOMPARE(EditableText("ab\r\nabc\xe2\x80\xa9" "abcd\nx").longestLine(), 4);
    }

    // Open and Save without an edit: the same bytes.
    void unchangedTextSavesTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF") << QByteArray("a\nb\n") << "a\nb\n";
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << "a\nb\n";
        QTest::newRow("LF and CR LF") << QByteArray("a\nb\r\nc\n\r\nd\n") << "a\nb\nc\n\nd\n";
        QTest::newRow("LF, CR LF and CR") << QByteArray("a\r\r\nb\n\rc") << "a\n\nb\n\nc";
        QTest::newRow("no last line end") << QByteArray("<x>\r\n</x>") << "<x>\n</x>";
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf<a/>\r\n</b>\n") << "<a/>\n</b>\n";
        QTest::newRow("byte order mark alone") << QByteArray("\xef\xbb\xbf") << "";
        QTest::newRow("two byte order marks") << QByteArray("\xef\xbb\xbf\xef\xbb\xbfx") << QString(QChar(0xfeff)) + "x";
        QTest::newRow("non-ASCII") << QByteArray("\xc2\xa0\xe2\x80\xa8\xf0\x9f\x8e\xac\r\nK\xc3\xb6ln\r")
                                   << QString::fromUtf8("\xc2\xa0\xe2\x80\xa8\xf0\x9f\x8e\xac\nK\xc3\xb6ln\n");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("line ends only") << QByteArray("\r\n\n\r") << "\n\n\n";
        // The editor's document breaks the line at each of these.
        QTest::newRow("paragraph separators") << QByteArray("a\xe2\x80\xa9" "b\r\n\xe2\x80\xa9\xe2\x80\xa9")
                                              << "a\nb\n\n\n";
        QTest::newRow("frame marks") << QByteArray("a\xef\xb7\x90" "b\xef\xb7\x91" "c\n") << "a\nb\nc\n";
    }
    void unchangedTextSavesTheSameBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const EditableText text(bytes);
        QCOMPARE(text.text(), shown);
        QCOMPARE(text.savedBytes(text.text()), bytes);
    }

    // An edit changes the bytes of the lines the user changed, and no others.
    void editChangesOnlyItsLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("changed line keeps its end")
            << QByteArray("a\r\nb\nc\r\n") << "a\nB\nc\n" << QByteArray("a\r\nB\nc\r\n");
        QTest::newRow("every line changed")
            << QByteArray("a1\r\na2\na3\r") << "b1\nb2\nb3\n" << QByteArray("b1\r\nb2\nb3\r");
        QTest::newRow("added line takes the end of the line above")
            << QByteArray("a\r\nb\nc\r\n") << "a\nnew\nb\nc\n" << QByteArray("a\r\nnew\r\nb\nc\r\n");
        QTest::newRow("added lines at the top take the end below")
            << QByteArray("a\rb\n") << "top\n\na\nb\n" << QByteArray("top\r\ra\rb\n");
        QTest::newRow("removed line")
            << QByteArray("a\r\nb\nc\r") << "a\nc\n" << QByteArray("a\r\nc\r");
        QTest::newRow("added and changed lines, apart")
            << QByteArray("1\n2\r\n3\n4\r\n5\n6\r\n") << "1\nx\n2\n3\n4\nfive\n6\n"
            << QByteArray("1\nx\n2\r\n3\n4\r\nfive\n6\r\n");
        QTest::newRow("removed and added lines, apart")
            << QByteArray("1\r\n2\n3\r4\r\n5\n") << "1\n3\n4\n5\nnew\n"
            << QByteArray("1\r\n3\r4\r\n5\nnew\n");
        QTest::newRow("line end typed after the last line")
            << QByteArray("x\r\ny") << "x\ny\n" << QByteArray("x\r\ny\r\n");
        QTest::newRow("last line end removed") << QByteArray("a\nb\r\n") << "a\nb" << QByteArray("a\nb");
        QTest::newRow("file without line ends") << QByteArray("x") << "x\ny" << QByteArray("x\ny");
        QTest::newRow("new file") << QByteArray() << "a\nb\n" << QByteArray("a\nb\n");
        QTest::newRow("byte order mark stays")
            << QByteArray("\xef\xbb\xbf" "a\r\n") << "b\n" << QByteArray("\xef\xbb\xbf" "b\r\n");
        QTest::newRow("paragraph separator stays, a typed line takes a line end")
            << QByteArray("a\r\nb\xe2\x80\xa9" "c\r\n") << "a\nb\nnew\nc\n"
            << QByteArray("a\r\nb\xe2\x80\xa9new\r\nc\r\n");
        QTest::newRow("changed line keeps its paragraph separator")
            << QByteArray("a\xe2\x80\xa9" "b\n") << "A\nb\n" << QByteArray("A\xe2\x80\xa9" "b\n");
        QTest::newRow("lines typed in a file of paragraph separators only")
            << QByteArray("a\xe2\x80\xa9" "b") << "a\nb\nc" << QByteArray("a\xe2\x80\xa9" "b\nc");
        QTest::newRow("everything removed") << QByteArray("\xef\xbb\xbf" "a\r\n") << "" << QByteArray("\xef\xbb\xbf");
    }
    void editChangesOnlyItsLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, edited);
        QFETCH(QByteArray, saved);
        QCOMPARE(EditableText(bytes).savedBytes(edited), saved);
        // In pieces as the editor gives them, two lines each, or cut
        // anywhere: the same bytes.
        QStringList pieces;
        for (int from = 0; from < edited.size();) {
            const int first = edited.indexOf(QLatin1Char('\n'), from);
            const int second = first < 0 ? -1 : edited.indexOf(QLatin1Char('\n'), first + 1);
            const int next = second < 0 ? edited.size() : second + 1;
            pieces << edited.mid(from, next - from);
            from = next;
        }
        QCOMPARE(EditableText(bytes).savedBytes(pieces), saved);
        QCOMPARE(EditableText(bytes).savedBytes(QStringList{edited.left(1), edited.mid(1)}), saved);
    }

    // A long file of mixed line ends, of lines mostly alike, with lines
    // removed, changed and added far apart: every other line keeps its end.
    void longMixedFileKeepsTheLinesNobodyEdited()
    {
        const auto lineEnd = [](const QByteArray& line) { return line.endsWith("\r\n") ? "\r\n" : "\n"; };
        QList<QByteArray> lines;
        for (int i = 0; i < 20000; ++i)
            lines << QByteArray::number(i % 7) + (i % 3 == 0 ? "\r\n" : "\n");
        const EditableText text(lines.join());

        QStringList edited = text.text().split(QLatin1Char('\n'));
        edited.insert(15000, QStringLiteral("added"));
        edited[10000] = QStringLiteral("changed");
        edited.removeAt(100);
        edited.removeAt(100);
        lines.insert(15000, QByteArray("added") + lineEnd(lines.at(14999)));
        lines[10000] = QByteArray("changed") + lineEnd(lines.at(10000));
        lines.removeAt(100);
        lines.removeAt(100);

        QElapsedTimer timer;
        timer.start();
        const QByteArray saved = text.savedBytes(edited.join(QLatin1Char('\n')));
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + " ms"));
        QCOMPARE(saved, lines.join());
    }
};

QTEST_GUILESS_MAIN(FileRulesTest)
#include "tst_filerules.moc"
