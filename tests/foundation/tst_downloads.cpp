#include "core/downloadname.h"
#include "core/filedownload.h"
#include "core/webrequest.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers each GET with the raw bytes scripted for its path (status line,
// headers and body as they go on the wire) and closes the connection, so a
// test can send a redirect or a body shorter than its announced length.
class RawHttpServer : public QObject
{
public:
    RawHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { reply(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void answer(const QString& path, const QByteArray& raw) { m_answers.insert(path, raw); }
    static QByteArray ok(const QByteArray& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body;
    }

    QStringList requests; // "PATH User-Agent"

private:
    void reply(QTcpSocket* socket)
    {
        const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(head.left(head.indexOf("\r\n")).split(' ').value(1));
        QByteArray agent;
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("user-agent:"))
                agent = line.mid(11).trimmed();
        }
        requests << path + QLatin1Char(' ') + QString::fromLatin1(agent);
        socket->write(m_answers.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_answers;
};

} // namespace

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
        RawHttpServer server;
        QByteArray body(300000, 'x');
        body.replace(0, 4, "PK\3\4");
        server.answer("/latest", "HTTP/1.1 302 Found\r\nLocation: " + server.url("/files/a.apk").toLatin1()
                                     + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        server.answer("/files/a.apk", RawHttpServer::ok(body));
        QTemporaryDir folder;
        const QString target = folder.filePath("a.apk");

        QCOMPARE(fetch(server.url("/latest"), target), FileDownload::Outcome::Saved);

        QCOMPARE(read(target), body);
        QCOMPARE(entries(folder.path()), QStringList{"a.apk"});
        QCOMPARE(server.requests, (QStringList{"/latest Probe/2", "/files/a.apk Probe/2"}));
    }

    void failedDownloadLeavesNoFile_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("olderFile");
        QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here!") << false;
        QTest::newRow("cut off halfway") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nPK\3\4only a part")
                                         << false;
        QTest::newRow("cut off, older file kept")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nPK\3\4only a part") << true;
        QTest::newRow("server error, older file kept")
            << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops") << true;
    }
    void failedDownloadLeavesNoFile()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, olderFile);
        RawHttpServer server;
        server.answer("/a.apk", raw);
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
        RawHttpServer server;
        server.answer("/a.apk", RawHttpServer::ok("PK\3\4"));
        QTemporaryDir folder;
        QString error;
        QCOMPARE(fetch(server.url("/a.apk"), folder.filePath("missing/a.apk"), &error),
                 FileDownload::Outcome::FileError);
        QVERIFY2(error.startsWith("Cannot write to " + folder.filePath("missing/a.apk")), qPrintable(error));
        QVERIFY(server.requests.isEmpty());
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
