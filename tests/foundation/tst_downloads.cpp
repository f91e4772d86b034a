#include "core/net/downloadname.h"
#include "core/net/filedownload.h"
#include "core/net/webrequest.h"
#include "localhttpserver.h"

#include <QDir>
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
    static FileDownload::Outcome fetch(const QString& url, const QString& target, QString* error = nullptr)
    {
        QNetworkAccessManager network;
        auto* download = new FileDownload(target);
        QSignalSpy done(download, &FileDownload::finished);
        FileDownload::Outcome outcome = FileDownload::Outcome::Pending;
        QObject::connect(download, &FileDownload::finished, [&] {
            outcome = download->outcome();
            if (error)
                *error = download->errorString();
        });
        download->start(&network, webRequest(QUrl(url), "Probe/2"));
        if (!done.wait(10000))
            return FileDownload::Outcome::Pending;
        return outcome;
    }

    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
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
        QTest::newRow("nul") << QString::fromLatin1("x\0.apk", 6) << "";
    }
    void plainName()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(plainDownloadName(name), plain);
    }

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

    void failedDownloadLeavesNoFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("bodyLimit"); // bytes sent before the connection drops, -1: all
        QTest::addColumn<bool>("olderFile");
        const QByteArray apk = QByteArray("PK\3\4only a part").leftJustified(5000, 'x');
        QTest::newRow("not found") << 404 << QByteArray("not here!") << -1 << false;
        QTest::newRow("cut off halfway") << 200 << apk << 14 << false;
        QTest::newRow("cut off, older file kept") << 200 << apk << 14 << true;
        QTest::newRow("server error, older file kept") << 500 << QByteArray("oops") << -1 << true;
    }
    void failedDownloadLeavesNoFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, bodyLimit);
        QFETCH(bool, olderFile);
        LocalHttpServer server;
        QVERIFY(server.start());
        LocalHttpServer::Reply reply;
        reply.status = status;
        reply.body = body;
        reply.bodyLimit = bodyLimit;
        server.answer("/a.apk", reply);
        QTemporaryDir folder;
        const QString target = folder.filePath("a.apk");
        if (olderFile) {
            QFile older(target);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("the older file");
        }

        QString error;
        QCOMPARE(fetch(server.url("/a.apk"), target, &error), FileDownload::Outcome::NetworkError);

        QVERIFY(!error.isEmpty());
        QCOMPARE(entries(folder.path()), olderFile ? QStringList{"a.apk"} : QStringList());
        if (olderFile)
            QCOMPARE(read(target), QByteArray("the older file"));
    }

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

QTEST_GUILESS_MAIN(DownloadsTest)
#include "tst_downloads.moc"
