// The test web server itself, through Qt's own HTTP client: answers per path,
// redirects, recorded headers, bodies that stop halfway and no answer at all.
#include "localhttpserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QtTest>

// Each test starts its own LocalHttpServer and reads it through the shared QNetworkAccessManager,
// waiting at most 5 seconds on the reply's finished signal.
class LocalHttpServerTest : public QObject
{
    Q_OBJECT

    QNetworkAccessManager manager;

    // Sends a GET with the given User-Agent; the default "QtApp" is the value answersPerPath
    // expects the server to have recorded.
    QNetworkReply* get(const QString& url, const QByteArray& agent = "QtApp")
    {
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("User-Agent", agent);
        // With this policy Qt follows redirects itself, except from HTTPS to HTTP, so the redirect
        // test sees the final reply.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        return manager.get(request);
    }

private slots:
    // Each row gives the requested path and the status, body and content type the reply must
    // carry. The "no answer" row asks for a path never registered and expects 404 "Not Found" as
    // plain text.
    void answersPerPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("text") << "/version.txt" << 200 << QByteArray("7.3\n") << QByteArray("text/plain");
        QTest::newRow("json with query") << "/releases/latest?per_page=1" << 200 << QByteArray("{\"tag_name\":\"v1\"}")
                                         << QByteArray("application/json");
        QTest::newRow("server error") << "/broken" << 500 << QByteArray("oops") << QByteArray("text/plain");
        QTest::newRow("no answer") << "/missing" << 404 << QByteArray("Not Found") << QByteArray("text/plain");
    }
    void answersPerPath()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        LocalHttpServer web;
        QVERIFY(web.start());
        web.answer("/version.txt", 200, "7.3\n");
        // Registered without a query string: the json row asks for "?per_page=1" and still expects
        // this answer. Only this answer sets Content-Type; the other rows expect text/plain.
        web.answer("/releases/latest", 200, "{\"tag_name\":\"v1\"}", {{"Content-Type", "application/json"}});
        web.answer("/broken", 500, "oops");

        QNetworkReply* reply = get(web.url(path));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), type);
        QCOMPARE(reply->readAll(), body);
        // The recorded path keeps the query, since the json row compares it against the full path.
        QCOMPARE(web.requestedPaths(), QStringList{path});
        QCOMPARE(web.requests().first().method, QByteArray("GET"));
        // The lookup uses lower case while the request sent "User-Agent", and the redirect test
        // uses mixed case: both must find the header.
        QCOMPARE(web.requests().first().header("user-agent"), QByteArray("QtApp"));
        reply->deleteLater();
    }

    void redirectIsFollowedAndEveryRequestKept()
    {
        LocalHttpServer web;
        LocalHttpServer mirror;
        QVERIFY(web.start() && mirror.start());
        web.redirect("/download/latest", "/download/kodi-21.apk");
        // The first hop has a relative target and the default status; this one points with 301 at
        // another server, so the chain crosses servers.
        web.redirect("/download/kodi-21.apk", mirror.url("/files/kodi.apk"), 301);
        mirror.answer("/files/kodi.apk", 200, "APK");

        QNetworkReply* reply = get(web.url("/download/latest"), "Mozilla/5.0");
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->url(), QUrl(mirror.url("/files/kodi.apk")));
        QCOMPARE(reply->readAll(), QByteArray("APK"));
        // The first server keeps both requests of the chain in order. The mirror gets exactly one,
        // still carrying the client's User-Agent after two redirects.
        QCOMPARE(web.requestedPaths().join(' '), QStringLiteral("/download/latest /download/kodi-21.apk"));
        QCOMPARE(mirror.requests().size(), 1);
        QCOMPARE(mirror.requests().first().header("User-Agent"), QByteArray("Mozilla/5.0"));
        reply->deleteLater();
    }

    void bodyStopsHalfway()
    {
        LocalHttpServer web;
        QVERIFY(web.start());
        LocalHttpServer::Reply cut;
        cut.body = QByteArray(10000, 'k');
        // Only the first 4000 of the 10000 body bytes are sent.
        cut.bodyLimit = 4000;
        web.answer("/closed", cut);
        // /stalled gets the same cut body but with the connection held open, while /closed must
        // still close.
        cut.holdOpen = true;
        web.answer("/stalled", cut);

        // The connection closes before the announced length: an error, and
        // only the bytes sent arrive.
        QNetworkReply* closed = get(web.url("/closed"));
        QSignalSpy closedDone(closed, &QNetworkReply::finished);
        QVERIFY(closedDone.wait(5000));
        QVERIFY(closed->error() != QNetworkReply::NoError);
        QVERIFY(closed->readAll().size() <= 4000);
        closed->deleteLater();

        // Held open: the bytes arrive, the reply never finishes by itself.
        QNetworkReply* stalled = get(web.url("/stalled"));
        QSignalSpy stalledDone(stalled, &QNetworkReply::finished);
        QByteArray received;
        // readAll empties the reply's buffer, so the received bytes are collected on each poll
        // until exactly the 4000 sent have arrived.
        QVERIFY(QTest::qWaitFor([&] {
            received += stalled->readAll();
            return received.size() == 4000;
        }, 5000));
        // finished has not fired yet. abort() must then emit it at once, since its count is
        // checked right after without waiting.
        QVERIFY(stalledDone.isEmpty());
        stalled->abort();
        QCOMPARE(stalledDone.size(), 1);
        QCOMPARE(stalled->error(), QNetworkReply::OperationCanceledError);
        stalled->deleteLater();
    }

    // A server that never answers keeps the request and the connection,
    // until the client gives up.
    void hangUntilTheClientCloses()
    {
        LocalHttpServer web;
        QVERIFY(web.start());
        LocalHttpServer::Reply hang;
        hang.hang = true;
        web.answer("/version.txt", hang);

        QNetworkReply* reply = get(web.url("/version.txt"));
        QSignalSpy done(reply, &QNetworkReply::finished);
        // The request goes out asynchronously, so this waits until the server has recorded it.
        QTRY_COMPARE(web.requestedPaths(), QStringList{"/version.txt"});
        QCOMPARE(web.openConnections(), 1);
        // No finished within 300 ms and no bytes to read show that the server sent nothing back.
        QVERIFY(!done.wait(300));
        QCOMPARE(reply->bytesAvailable(), 0);
        reply->abort();
        // After the client aborts, the server has to notice the closed connection and drop it;
        // this polls until the count reaches 0.
        QTRY_COMPARE(web.openConnections(), 0);
        reply->deleteLater();
    }
};

// Runs the tests with a core application and no GUI; its event loop drives the network replies and
// the signal spies.
QTEST_GUILESS_MAIN(LocalHttpServerTest)
#include "tst_localhttpserver.moc"
