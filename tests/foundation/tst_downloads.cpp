/*
 * Tests the program's web helpers. Pure checks cover download file names, version file text and
 * zip archive tails. FileDownload and WebQuery are then run against a local HTTP server that can
 * redirect, hang, cut a body short or leave out Content-Length. The fetch helper drives one
 * download to its finished signal and returns the outcome, and the folder is then listed and read.
 * This lets each test assert that a failed download leaves the folder, and any older file at the
 * target, exactly as before. The global web limits are changed only inside queryBounds and
 * restored there.
 */
#include "core/net/downloadname.h"
#include "core/net/filedownload.h"
#include "core/net/versiontext.h"
#include "core/net/weblimits.h"
#include "core/net/webquery.h"
#include "core/net/webrequest.h"
#include "core/net/zipcheck.h"
#include "localhttpserver.h"
#include "smalldisk.h"
#include "ziparchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtTest>

// A download either puts the whole body at its target or leaves the folder as
// it was; a file name from a web reply stays a plain name inside its folder.
class DownloadsTest : public QObject
{
    Q_OBJECT

    // Runs one download to its end.
    static FileDownload::Outcome fetch(const QString& url, const QString& target, QString* error = nullptr,
                                       bool zip = false)
    {
        QNetworkAccessManager network;
        auto* download = new FileDownload(target);
        // With this set, the download also judges the body by its zip form. That is how a cut body
        // is caught when no Content-Length gives the expected size.
        if (zip)
            download->requireZipArchive();
        // The spy is attached before start, so a finished signal that comes at once is not missed.
        QSignalSpy done(download, &FileDownload::finished);
        FileDownload::Outcome outcome = FileDownload::Outcome::Pending;
        // The outcome and error text are copied the moment finished fires, while the download
        // object is still in that state.
        QObject::connect(download, &FileDownload::finished, [&] {
            outcome = download->outcome();
            if (error)
                *error = download->errorString();
        });
        // Probe/2 is the User-Agent that wholeBodyArrivesThroughARedirect expects in every request
        // the server saw.
        download->start(&network, webRequest(QUrl(url), "Probe/2"));
        // Pending is expected by no test, so a download that does not finish within ten seconds
        // fails the comparison instead of blocking.
        if (!done.wait(10000))
            return FileDownload::Outcome::Pending;
        return outcome;
    }

    static QStringList entries(const QString& folder)
    {
        // Files only, hidden ones included, so a hidden leftover beside the target would also show
        // up in the comparisons.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A missing file reads as the marker, which equals no expected body, so a vanished file
        // fails the comparison instead of matching empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    // A name is kept unchanged only when it is one plain component; otherwise the result is empty.
    // Separators of either kind, dot and dot-dot, a drive prefix, a line break and NUL all give
    // empty, while inner blanks, inner dots and a leading dot are kept.
    void plainName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::newRow("apk") << "launcher-4.66.apk" << "launcher-4.66.apk";
        QTest::newRow("blanks and dots inside") << "My App ..v2.apk" << "My App ..v2.apk";
        QTest::newRow("hidden name") << ".x.apk" << ".x.apk";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("parent then name") << "../x.apk" << "";
        QTest::newRow("sub folder") << "a/x.apk" << "";
        QTest::newRow("absolute") << "/etc/x.apk" << "";
        QTest::newRow("trailing separator") << "x.apk/" << "";
        QTest::newRow("backslash parent") << "..\\x.apk" << "";
        QTest::newRow("drive") << "C:x.apk" << "";
        QTest::newRow("line break") << "x\n.apk" << "";
        // The explicit length 6 keeps the embedded NUL; without it, the string would end after x.
        QTest::newRow("nul") << QString::fromLatin1("x\0.apk", 6) << "";
    }
    void plainName()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(plainDownloadName(name), plain);
    }

    // Taken together, versionFileText and looksLikeVersion drop surrounding whitespace and ignore
    // what follows a zero byte. The rest must be one token of at most 32 characters containing a
    // digit, made of ASCII letters, digits, dots and dashes. So "7.3" followed by NUL and markup
    // passes, while an underscore, an inner blank, a slash or a non-ASCII letter fails.
    void versionText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("version");
        QTest::newRow("the program's") << QByteArray("7.2DEZO\n") << true;
        QTest::newRow("dashes") << QByteArray("21.0-Omega") << true;
        QTest::newRow("digits only") << QByteArray("8") << true;
        QTest::newRow("blanks around") << QByteArray(" \t7.3\r\n") << true;
        QTest::newRow("32 characters") << QByteArray(32, '7') << true;
        QTest::newRow("33 characters") << QByteArray(33, '7') << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no digit") << QByteArray("Omega") << false;
        QTest::newRow("two lines") << QByteArray("7.3\n7.4") << false;
        QTest::newRow("a blank inside") << QByteArray("Kodi 21") << false;
        QTest::newRow("markup") << QByteArray("<b>7.3</b>") << false;
        QTest::newRow("a path") << QByteArray("../7.3") << false;
        QTest::newRow("an underscore") << QByteArray("7_3") << false;
        QTest::newRow("a letter from afar") << QByteArray("7.3\xc3\xa9") << false;
        // The length 10 keeps the zero byte and the markup after it inside the array.
        QTest::newRow("junk after a zero byte") << QByteArray("7.3\0<html>", 10) << true;
    }
    void versionText()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, version);
        QCOMPARE(looksLikeVersion(versionFileText(body)), version);
    }

    // A query is read up to its bound and no further, and given up at its
    // time limit.
    void queryBounds_data()
    {
        QTest::addColumn<int>("size"); // -1: never answers
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("limitMs");
        // The size cases must end by the size bound, however busy the
        // machine: their time limit stands far off. The time-out case sets
        // a short one.
        const int far = 60000;
        // 1024 matches the bound given to WebQuery below, so a 1024-byte body is answered and 1025
        // bytes is too large.
        QTest::newRow("at the bound") << 1024 << int(WebQuery::Outcome::Answered) << far;
        QTest::newRow("one byte more") << 1025 << int(WebQuery::Outcome::TooLarge) << far;
        QTest::newRow("20 MB") << 20 * 1024 * 1024 << int(WebQuery::Outcome::TooLarge) << far;
        // An 800 ms limit against a reply that never comes; the error text then gives 0.8 seconds.
        QTest::newRow("never answers") << -1 << int(WebQuery::Outcome::TimedOut) << 800;
    }
    void queryBounds()
    {
        QFETCH(int, size);
        QFETCH(int, outcome);
        QFETCH(int, limitMs);
        // The limits are process-wide. They are saved here and put back right after the wait,
        // before any QVERIFY can return early and leave them changed for later tests.
        const WebLimits saved = webLimits();
        setWebLimits({limitMs, limitMs});
        LocalHttpServer web;
        QVERIFY(web.start());
        LocalHttpServer::Reply reply;
        reply.hang = size < 0;
        // qMax turns the -1 of the hanging row into an empty body.
        reply.body = QByteArray(qMax(size, 0), '7');
        web.answer("/v", reply);
        QNetworkAccessManager network;
        WebQuery query(webRequest(QUrl(web.url("/v"))), 1024);
        QSignalSpy finished(&query, &WebQuery::finished);
        QElapsedTimer clock;
        clock.start();
        query.start(&network);
        // The wait runs ten seconds past the limit, so a slow machine still sees finished.
        const bool ended = finished.wait(limitMs + 10000);
        setWebLimits(saved);
        QVERIFY(ended);
        // Exactly one finished signal is emitted, even when the query is given up.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(int(query.outcome()), outcome);
        // A body is kept only for an answered query; too large or timed out gives an empty one.
        QCOMPARE(query.body(), outcome == int(WebQuery::Outcome::Answered) ? reply.body : QByteArray());
        if (size < 0) {
            // Coarse timers may fire up to 5 % early.
            QVERIFY2(clock.elapsed() >= 750, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(query.errorString(), QString("The request timed out: no complete answer within 0.8 seconds"));
        }
        // Given up before the whole reply came: the connection is closed.
        if (size < 0 || size > 1024 * 1024)
            QTRY_COMPARE(web.openConnections(), 0);
    }

    // Qt's NoLessSafeRedirectPolicy does not follow a redirect from https to http. User-Agent is
    // set only when an agent is passed.
    void requestFollowsOnlySafeRedirects()
    {
        const QNetworkRequest request = webRequest(QUrl("https://example.org/a"), "QtApp");
        QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::NoLessSafeRedirectPolicy));
        QCOMPARE(request.rawHeader("User-Agent"), QByteArray("QtApp"));
        QVERIFY(!webRequest(QUrl("https://example.org/a")).hasRawHeader("User-Agent"));
    }

    void wholeBodyArrivesThroughARedirect()
    {
        LocalHttpServer server;
        QVERIFY(server.start());
        // A 300000-byte body that begins with the same four bytes as the zip data in other tests.
        // The saved file must match it byte for byte, be alone in the folder, and both the
        // redirect and its target must have been requested.
        QByteArray body(300000, 'x');
        body.replace(0, 4, "PK\3\4");
        server.redirect("/latest", "/files/a.apk");
        server.answer("/files/a.apk", 200, body);
        QTemporaryDir folder;
        const QString target = folder.filePath("a.apk");

        QCOMPARE(fetch(server.url("/latest"), target), FileDownload::Outcome::Saved);

        QCOMPARE(read(target), body);
        QCOMPARE(entries(folder.path()), QStringList{"a.apk"});
        QCOMPARE(server.requestedPaths(), (QStringList{"/latest", "/files/a.apk"}));
        for (const LocalHttpServer::Request& request : server.requests())
            QCOMPARE(request.header("User-Agent"), QByteArray("Probe/2"));
    }

    // Every row fails. An HTTP error status gives NetworkError, and a body dropped after 14 bytes
    // gives Incomplete. With no older file the folder stays empty; with one, it still holds the
    // older text, so the target changes only on success.
    void failedDownloadLeavesNoFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("bodyLimit"); // bytes sent before the connection drops, -1: all
        QTest::addColumn<bool>("olderFile");
        QTest::addColumn<int>("outcome");
        // leftJustified pads the text with x to 5000 bytes.
        const QByteArray apk = QByteArray("PK\3\4only a part").leftJustified(5000, 'x');
        const int network = int(FileDownload::Outcome::NetworkError);
        const int incomplete = int(FileDownload::Outcome::Incomplete);
        QTest::newRow("not found") << 404 << QByteArray("not here!") << -1 << false << network;
        QTest::newRow("cut off halfway") << 200 << apk << 14 << false << incomplete;
        QTest::newRow("cut off, older file kept") << 200 << apk << 14 << true << incomplete;
        QTest::newRow("server error, older file kept") << 500 << QByteArray("oops") << -1 << true << network;
    }
    void failedDownloadLeavesNoFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, bodyLimit);
        QFETCH(bool, olderFile);
        QFETCH(int, outcome);
        LocalHttpServer server;
        QVERIFY(server.start());
        LocalHttpServer::Reply reply;
        reply.status = status;
        reply.body = body;
        reply.bodyLimit = bodyLimit;
        server.answer("/a.apk", reply);
        QTemporaryDir folder;
        const QString target = folder.filePath("a.apk");
        // older is closed when this block ends, before the download starts.
        if (olderFile) {
            QFile older(target);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("the older file");
        }

        QString error;
        QCOMPARE(int(fetch(server.url("/a.apk"), target, &error)), outcome);

        // Each failure sets a non-empty error string.
        QVERIFY(!error.isEmpty());
        QCOMPARE(entries(folder.path()), olderFile ? QStringList{"a.apk"} : QStringList());
        if (olderFile)
            QCOMPARE(read(target), QByteArray("the older file"));
    }

    // isWholeZipArchive sees only the last zipTailBytes of a file plus its full size. A complete
    // archive must pass from that tail alone, including one with a comment. Truncation, bytes
    // after the end, a lone end record, non-zip data and empty input must all fail.
    void wholeZipArchive_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("whole");
        const QByteArray small = storedZip("AndroidManifest.xml", "<manifest/>");
        // The directory lies beyond the last 64 KB that the check keeps.
        const QByteArray large = storedZip("classes.dex", QByteArray(300 * 1024, 'd'));
        const QByteArray commented = storedZip("a", "b", "signed by someone");
        QTest::newRow("small") << small << true;
        QTest::newRow("large") << large << true;
        QTest::newRow("with a comment") << commented << true;
        QTest::newRow("large, a tenth") << large.left(large.size() / 10) << false;
        QTest::newRow("large, one byte short") << large.left(large.size() - 1) << false;
        QTest::newRow("comment cut short") << commented.left(commented.size() - 3) << false;
        QTest::newRow("bytes after the end") << small + "xyz" << false;
        // The last 22 bytes of the commentless large archive are taken alone; the directory they
        // refer to is not there.
        QTest::newRow("the end record alone, directory missing") << large.right(22) << false;
        QTest::newRow("not a zip") << QByteArray(5000, 'x') << false;
        QTest::newRow("only the local header") << QByteArray("PK\3\4only a part").leftJustified(5000, 'x') << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void wholeZipArchive()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, whole);
        // right() returns the whole array when it is shorter than zipTailBytes, so small files are
        // checked in full.
        QCOMPARE(isWholeZipArchive(file.right(zipTailBytes), file.size()), whole);
    }

    // A server that closes the connection early: with Content-Length the
    // count comes up short; without, only the APK's own form tells. Either
    // way the older file of that name stays, byte for byte.
    void cutDownloadIsIncomplete_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("zip"); // the download asks for a whole zip archive
        QTest::addColumn<int>("outcome");
        const int saved = int(FileDownload::Outcome::Saved);
        const int incomplete = int(FileDownload::Outcome::Incomplete);
        QTest::newRow("Content-Length, 10 %") << true << 10 << true << incomplete;
        QTest::newRow("Content-Length, 10 %, any file") << true << 10 << false << incomplete;
        QTest::newRow("Content-Length, 99 %") << true << 99 << true << incomplete;
        QTest::newRow("no Content-Length, 10 %") << false << 10 << true << incomplete;
        QTest::newRow("no Content-Length, 99 %") << false << 99 << true << incomplete;
        QTest::newRow("no Content-Length, whole") << false << 100 << true << saved;
        QTest::newRow("Content-Length, whole") << true << 100 << true << saved;
    }
    void cutDownloadIsIncomplete()
    {
        QFETCH(bool, withLength);
        QFETCH(int, percent);
        QFETCH(bool, zip);
        QFETCH(int, outcome);
        // A stored entry of 2 MB, so a percentage of the archive size gives a cut point well
        // inside the data; 10 % is about 200 KB.
        const QByteArray apk = storedZip("classes.dex", QByteArray(2 * 1024 * 1024, 'd'));
        LocalHttpServer server;
        QVERIFY(server.start());
        LocalHttpServer::Reply reply;
        reply.body = apk;
        reply.withoutLength = !withLength;
        if (percent < 100)
            reply.bodyLimit = int(qint64(apk.size()) * percent / 100);
        server.answer("/kodi.apk", reply);
        QTemporaryDir folder;
        const QString target = folder.filePath("kodi.apk");
        // A different, smaller archive already sits at the target, so a kept older file can be
        // told apart from the new one byte for byte.
        const QByteArray older = storedZip("classes.dex", QByteArray(100 * 1024, 'o'));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(older) == older.size());
        file.close();

        QString error;
        QCOMPARE(int(fetch(server.url("/kodi.apk"), target, &error, zip)), outcome);

        // Whatever the outcome, the folder holds only kodi.apk, with no partial file left beside
        // it.
        QCOMPARE(entries(folder.path()), QStringList{"kodi.apk"});
        if (outcome == int(FileDownload::Outcome::Saved)) {
            QCOMPARE(read(target), apk);
            return;
        }
        // Every cut row must report an incomplete download and leave the older archive untouched.
        QVERIFY2(error.startsWith("The download is incomplete"), qPrintable(error));
        QCOMPARE(read(target), older);
    }

    // The version file and release replies: a reply cut short is no answer.
    void cutQueryIsNoAnswer()
    {
        LocalHttpServer server;
        QVERIFY(server.start());
        LocalHttpServer::Reply reply;
        reply.body = "7.3DEZO\n";
        // Only 3 of the 8 body bytes are sent before the connection drops. The query reports
        // NetworkError and keeps no body rather than the partial text.
        reply.bodyLimit = 3;
        server.answer("/v", reply);
        QNetworkAccessManager network;
        WebQuery query(webRequest(QUrl(server.url("/v"))), 1024);
        QSignalSpy finished(&query, &WebQuery::finished);
        query.start(&network);
        QVERIFY(finished.wait(20000));
        QCOMPARE(int(query.outcome()), int(WebQuery::Outcome::NetworkError));
        QVERIFY(query.body().isEmpty());
    }

    // When the target's folder does not exist, the download fails as FileError before asking the
    // server, so the server sees no request.
    void unwritableFolderIsAFileError()
    {
        LocalHttpServer server;
        QVERIFY(server.start());
        server.answer("/a.apk", 200, "PK\3\4");
        QTemporaryDir folder;
        QString error;
        QCOMPARE(fetch(server.url("/a.apk"), folder.filePath("missing/a.apk"), &error),
                 FileDownload::Outcome::FileError);
        QVERIFY2(error.startsWith("Cannot write to " + folder.filePath("missing/a.apk")), qPrintable(error));
        QVERIFY(server.requests().isEmpty());
    }

    // A download onto a full disk: a file cut short is never kept as the
    // download, and the older file stays.
    void fullDiskIsAFileError()
    {
        LocalHttpServer server;
        QVERIFY(server.start());
        server.answer("/a.apk", 200, QByteArray(10 * 1024, 'k'));
        QTemporaryDir folder;
        // The older file is written before fill(), so it is already on the disk when the space
        // runs out.
        SmallDisk disk(folder.path());
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        const QString target = folder.filePath("a.apk");
        QFile older(target);
        QVERIFY(older.open(QIODevice::WriteOnly) && older.write("the older file") == 14);
        older.close();
        QVERIFY(disk.fill());
        QString error;
        QCOMPARE(fetch(server.url("/a.apk"), target, &error), FileDownload::Outcome::FileError);
        // The system's own error text for a full device is carried into the error string.
        QVERIFY2(error.contains("No space left on device"), qPrintable(error));
        QCOMPARE(read(target), QByteArray("the older file"));
    }

    // A file: URL counts as NetworkError and nothing is written, so the folder holds only the
    // local file.
    void onlyWebAddressesAreFetched()
    {
        QTemporaryDir folder;
        QFile secret(folder.filePath("secret"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("local data");
        secret.close();

        QCOMPARE(fetch(QUrl::fromLocalFile(secret.fileName()).toString(), folder.filePath("a.apk")),
                 FileDownload::Outcome::NetworkError);
        QCOMPARE(entries(folder.path()), QStringList{"secret"});
    }
};

// No widgets are used; a QCoreApplication runs the event loop that the network classes and signal
// spies need.
QTEST_GUILESS_MAIN(DownloadsTest)
#include "tst_downloads.moc"
