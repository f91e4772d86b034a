#include "core/files/editedlines.h"
#include "core/files/editortextreader.h"
#include "core/files/edittext.h"
#include "core/files/followedfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// What the reader makes of bytes that come size bytes at a time (0: all at
// once): its verdict, and the text it handed on, joined.
struct Read {
    QString reason;
    QString shown;
};
Read readInParts(const QByteArray& bytes, int size)
{
    Read read;
    EditorTextReader reader([&read](const QString& piece) { read.shown += piece; });
    const int step = size > 0 ? size : qMax(1, bytes.size());
    for (int at = 0; at < bytes.size(); at += step)
        reader.read(bytes.constData() + at, qMin(step, bytes.size() - at));
    read.reason = reader.finish();
    return read;
}

// The lines of text, given in pieces cut after `cut` characters and then
// every two lines, as the editor's paragraphs come.
EditedLines inPieces(const QString& text, int cut, const EditableText* original = nullptr)
{
    EditedLines lines(original, false);
    lines.append(QStringView(text).left(cut));
    const QString rest = text.mid(cut);
    for (int from = 0; from < rest.size();) {
        const int first = rest.indexOf(QLatin1Char('\n'), from);
        const int second = first < 0 ? -1 : rest.indexOf(QLatin1Char('\n'), first + 1);
        const int next = second < 0 ? rest.size() : second + 1;
        lines.append(QStringView(rest).mid(from, next - from));
        from = next;
    }
    return lines;
}

QByteArray joinedLines(const EditedLines& lines)
{
    QByteArrayList joined;
    for (int i = 0; i < lines.count(); ++i) {
        int size = 0;
        const char* bytes = lines.line(i, &size);
        joined << QByteArray(bytes, size);
    }
    return joined.join('\n');
}

} // namespace

// The text of a device file in the editor: what the reader lets into the
// editor and how, the lines a save takes out of it, the bytes a save
// writes, and a file read while adb writes it.
class EditTextTest : public QObject {
    Q_OBJECT

private slots:
    // Read whole, byte by byte, or cut in the middle of a character or of
    // a CR LF: the same verdict and the same text.
    void readerVerdict_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QByteArray("<a>1</a>\n") << QString() << "<a>1</a>\n";
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac\n") << QString()
                               << QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac\n");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf<a/>\r\n</b>\n") << QString() << "<a/>\n</b>\n";
        QTest::newRow("byte order mark alone") << QByteArray("\xef\xbb\xbf") << QString() << "";
        QTest::newRow("two byte order marks")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbfx") << QString() << QString(QChar(0xfeff)) + "x";
        QTest::newRow("empty") << QByteArray() << QString() << "";
        QTest::newRow("one byte") << QByteArray("x") << QString() << "x";
        QTest::newRow("line ends of every kind")
            << QByteArray("a\nb\r\nc\rd\xe2\x80\xa9" "e\xef\xb7\x90" "f\xef\xb7\x91" "g\r\n\r\n\r") << QString()
            << "a\nb\nc\nd\ne\nf\ng\n\n\n";
        QTest::newRow("line separator of its own") << QByteArray("a\xe2\x80\xa8" "b") << QString()
                                                   << QString::fromUtf8("a\xe2\x80\xa8" "b");
        QTest::newRow("a character beyond U+FFFF") << QByteArray("\xf0\x9f\x8e\xac\r\n") << QString()
                                                   << QString::fromUtf8("\xf0\x9f\x8e\xac\n");
        QTest::newRow("NUL byte") << QByteArray("ab\0cd", 5) << "it holds NUL bytes" << "";
        QTest::newRow("UTF-16 LE") << QByteArray("\xff\xfe<\0a\0", 6) << "it holds NUL bytes" << "";
        QTest::newRow("UTF-16 LE without NUL") << QByteArray("\xff\xfe\x41\x42") << "it is UTF-16 text" << "";
        QTest::newRow("UTF-16 BE without NUL") << QByteArray("\xfe\xff\x41\x42") << "it is UTF-16 text" << "";
        QTest::newRow("latin-1") << QByteArray("caf\xe9\n") << "it is not UTF-8 text" << "";
        QTest::newRow("cut in a character") << QByteArray("caf\xc3") << "it is not UTF-8 text" << "";
        QTest::newRow("a NUL after what is not UTF-8") << QByteArray("caf\xe9\n\0", 6) << "it holds NUL bytes" << "";
        const QByteArray longest(editableLineLength, 'x');
        QTest::newRow("the longest line, and a CR LF") << longest + "\r\n" + longest << QString()
                                                       << QString(longest + "\n" + longest);
        const QByteArray tooLong(editableLineLength + 1, 'x');
        QTest::newRow("a line too long") << "a\n" + tooLong + "\nb\n"
                                         << "it has a line of 50,001 characters, longer than the editor takes (50,000)"
                                         << "";
        QTest::newRow("a line too long, not UTF-8 further on")
            << tooLong + "\n\xff\n" << "it is not UTF-8 text" << "";
    }
    void readerVerdict()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        for (const int size : {0, 1, 2, 3, 4093}) {
            const Read read = readInParts(bytes, size);
            QCOMPARE(read.reason, reason);
            // What went to the editor before the verdict is thrown away;
            // a text that may be edited went whole.
            if (reason.isEmpty())
                QCOMPARE(read.shown, shown);
        }
    }

    // The counts that choose how the editor holds the text.
    void readerCounts()
    {
        EditorTextReader reader;
        const QByteArray bytes("\xef\xbb\xbf" "a\r\nb\xe2\x80\xa8\xf0\x9f\x8e\xac");
        reader.read(bytes.constData(), bytes.size());
        QCOMPARE(reader.finish(), QString());
        QCOMPARE(reader.characters(), qint64(6)); // a, LF, b, U+2028 and a pair of surrogates
        QVERIFY(reader.hasLineSeparators());
        EditorTextReader plain;
        plain.read("a\nb", 3);
        plain.finish();
        QVERIFY(!plain.hasLineSeparators());
    }

    // Beyond a size, or a line length, the editor would hold the window up.
    void tooLargeToEdit()
    {
        QCOMPARE(tooLargeReason(editableFileBytes), QString());
        QCOMPARE(tooLargeReason(editableFileBytes + 1), QStringLiteral("it is 128.0 MB, more than the editor takes (128.0 MB)"));
        QCOMPARE(tooLargeReason(2048LL * 1024 * 1024), QStringLiteral("it is 2048.0 MB, more than the editor takes (128.0 MB)"));
        QCOMPARE(tooLongLineReason(editableLineLength), QString());
        QCOMPARE(tooLongLineReason(3000000),
                 QStringLiteral("it has a line of 3,000,000 characters, longer than the editor takes (50,000)"));
    }

    // The lines a save takes out of the editor, given in pieces cut
    // anywhere: a surrogate pair or a CR LF cut in two stays one.
    void editedLinesInPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("lines"); // joined by LF
        QTest::newRow("line ends of every kind")
            << QString::fromUtf8("a\nb\r\nc\rd\xe2\x80\xa9" "e\xef\xb7\x90" "f\xef\xb7\x91" "g")
            << QByteArray("a\nb\nc\nd\ne\nf\ng");
        QTest::newRow("CR LF") << "a\r\nb" << QByteArray("a\nb");
        QTest::newRow("non-ASCII") << QString::fromUtf8("K\xc3\xb6ln \xe2\x82\xac\n\xf0\x9f\x8e\xac")
                                   << QByteArray("K\xc3\xb6ln \xe2\x82\xac\n\xf0\x9f\x8e\xac");
        QTest::newRow("line separator is a character") << QString::fromUtf8("a\xe2\x80\xa8" "b")
                                                       << QByteArray("a\xe2\x80\xa8" "b");
        // As QString::toUtf8 writes them.
        QTest::newRow("unpaired surrogates") << QString(QChar(0xd800)) + "a" + QChar(0xdc00) + QChar(0xd83d)
                                             << QByteArray("?a??");
        QTest::newRow("empty lines") << "\n\n" << QByteArray("\n\n");
        QTest::newRow("long ASCII line") << QString(100, QLatin1Char('x')) + "\r" << QByteArray(100, 'x') + '\n';
    }
    void editedLinesInPieces()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, lines);
        QCOMPARE(joinedLines(EditedLines(text)), lines);
        for (int cut = 0; cut <= text.size(); ++cut) {
            EditedLines pieces;
            for (int at = 0; at < text.size(); at += qMax(1, cut))
                pieces.append(QStringView(text).mid(at, qMax(1, cut)));
            QCOMPARE(joinedLines(pieces), lines);
        }
    }

    // Where the editor joins lines into paragraphs, its line separators end
    // lines too.
    void lineSeparatorsThatEndLines()
    {
        EditedLines joined(nullptr, true);
        joined.append(QString::fromUtf8("a\xe2\x80\xa8" "b\nc"));
        QCOMPARE(joinedLines(joined), QByteArray("a\nb\nc"));
    }

    // Open and Save without an edit: the same bytes.
    void unchangedTextSavesTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("LF") << QByteArray("a\nb\n");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone CR") << QByteArray("a\rb\r");
        QTest::newRow("LF and CR LF") << QByteArray("a\nb\r\nc\n\r\nd\n");
        QTest::newRow("LF, CR LF and CR") << QByteArray("a\r\r\nb\n\rc");
        QTest::newRow("no last line end") << QByteArray("<x>\r\n</x>");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf<a/>\r\n</b>\n");
        QTest::newRow("byte order mark alone") << QByteArray("\xef\xbb\xbf");
        QTest::newRow("two byte order marks") << QByteArray("\xef\xbb\xbf\xef\xbb\xbfx");
        QTest::newRow("non-ASCII") << QByteArray("\xc2\xa0\xe2\x80\xa8\xf0\x9f\x8e\xac\r\nK\xc3\xb6ln\r");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("line ends only") << QByteArray("\r\n\n\r");
        QTest::newRow("paragraph separators") << QByteArray("a\xe2\x80\xa9" "b\r\n\xe2\x80\xa9\xe2\x80\xa9");
        QTest::newRow("frame marks") << QByteArray("a\xef\xb7\x90" "b\xef\xb7\x91" "c\n");
    }
    void unchangedTextSavesTheSameBytes()
    {
        QFETCH(QByteArray, bytes);
        const QString shown = readInParts(bytes, 0).shown;
        const EditableText text(bytes);
        QCOMPARE(text.savedBytes(EditedLines(shown)), bytes);
        // Compared with the file as it comes, every line is kept as the
        // file's own.
        const EditedLines kept = inPieces(shown, 1, &text);
        QCOMPARE(text.savedBytes(kept), bytes);
        for (int i = 0; i < kept.count() - 1; ++i)
            QVERIFY2(kept.originalLine(i) == i, qPrintable(QString::number(i)));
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
        QTest::newRow("many lines removed at once")
            << QByteArray("0\r\n1\n2\n3\n4\n5\n6\n7\n8\n9\r\n10\n11\r") << "0\n10\n11\n"
            << QByteArray("0\r\n10\n11\r");
        QTest::newRow("a line moved far down")
            << QByteArray("m\r\n1\n2\n3\n4\n5\n6\n7\n") << "1\n2\n3\n4\n5\n6\n7\nm\n"
            << QByteArray("1\n2\n3\n4\n5\n6\n7\nm\n");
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
        const EditableText original(bytes);
        QCOMPARE(original.savedBytes(EditedLines(edited)), saved);
        // In pieces as the editor gives them, cut after the first character
        // and then two lines each, and compared with the file as they come:
        // the same bytes.
        QCOMPARE(original.savedBytes(inPieces(edited, 1)), saved);
        QCOMPARE(original.savedBytes(inPieces(edited, 1, &original)), saved);
    }

    // A long file of mixed line ends, of lines mostly alike, with lines
    // removed, changed and added far apart: every other line keeps its end,
    // and only the changed and the added line are held as bytes of their own.
    void longMixedFileKeepsTheLinesNobodyEdited()
    {
        const auto lineEnd = [](const QByteArray& line) { return line.endsWith("\r\n") ? "\r\n" : "\n"; };
        QList<QByteArray> lines;
        for (int i = 0; i < 20000; ++i)
            lines << QByteArray::number(i % 7) + (i % 3 == 0 ? "\r\n" : "\n");
        const QByteArray bytes = lines.join();
        const EditableText text(bytes);

        QStringList edited = readInParts(bytes, 0).shown.split(QLatin1Char('\n'));
        edited.insert(15000, QStringLiteral("added"));
        edited[10000] = QStringLiteral("changed");
        edited.removeAt(100);
        edited.removeAt(100);
        lines.insert(15000, QByteArray("added") + lineEnd(lines.at(14999)));
        lines[10000] = QByteArray("changed") + lineEnd(lines.at(10000));
        lines.removeAt(100);
        lines.removeAt(100);

        const EditedLines kept = inPieces(edited.join(QLatin1Char('\n')), 5, &text);
        int ownLines = 0;
        for (int i = 0; i < kept.count() - 1; ++i)
            ownLines += kept.originalLine(i) < 0;
        QCOMPARE(ownLines, 2);
        QElapsedTimer timer;
        timer.start();
        const QByteArray saved = text.savedBytes(kept);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + " ms"));
        QCOMPARE(saved, lines.join());
    }

    // A file read while it is written, as adb pull writes its file: every
    // byte in order, the file there only after following began; a file put
    // in its place or cut short meanwhile, or none at all, is no whole file.
    void followedFile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("whole");
        QTest::newRow("written in parts") << "" << true;
        QTest::newRow("replaced by another file") << "replaced" << false;
        QTest::newRow("cut short") << "cut" << false;
        QTest::newRow("never made") << "none" << false;
    }
    void followedFile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, whole);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("settings.xml"));
        QByteArray written;
        for (int i = 0; written.size() < 3 * 1024 * 1024; ++i)
            written += "<setting id=\"" + QByteArray::number(i) + "\">a value</setting>\r\n";

        QByteArray taken;
        std::atomic<bool> writing{true};
        {
            FollowedFile following(path, [&taken](const char* bytes, qint64 size) {
                taken.append(bytes, int(size));
                return true;
            });
            std::thread writer([&] {
                if (meanwhile == QLatin1String("none"))
                    return;
                QThread::msleep(20); // it comes after following began
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                    return;
                for (int at = 0; at < written.size(); at += 64 * 1024) {
                    file.write(written.mid(at, 64 * 1024));
                    QThread::msleep(1);
                }
                file.close();
                if (meanwhile == QLatin1String("cut"))
                    QFile::resize(path, written.size() / 2);
                if (meanwhile == QLatin1String("replaced")) {
                    QFile other(path + QStringLiteral(".other"));
                    if (other.open(QIODevice::WriteOnly) && other.write(written) == written.size()) {
                        other.close();
                        QFile::remove(path);
                        QFile::rename(other.fileName(), path);
                    }
                }
            });
            writer.join();
            writing = false;
            QCOMPARE(following.finish(), whole);
        }
        if (whole)
            QVERIFY(taken == written);
    }

    // What no longer wants bytes gets none, and the file counts as whole.
    void followedFileStopsGiving()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("a.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(3 * 1024 * 1024, 'x')), qint64(3 * 1024 * 1024));
        file.close();
        int calls = 0;
        FollowedFile following(path, [&calls](const char*, qint64) { return ++calls < 2; });
        QVERIFY(following.finish());
        QCOMPARE(calls, 2);
    }
};

QTEST_GUILESS_MAIN(EditTextTest)
#include "tst_edittext.moc"
