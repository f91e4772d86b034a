#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QThread>

class HttpServerWorker;

// An HTTP/1.1 server on 127.0.0.1 for the program's web requests (the update
// check, the Kodi and launcher downloads). Each path has an answer of its
// own: a status with headers and a body, a redirect, or a body that stops
// halfway. Every request is kept with its headers. A path without an answer
// gets 404. Connections stay open between requests (a body cut short closes
// its connection). A request that arrives twice in a row, byte for byte, on
// one connection is answered and kept once: on a busy machine Qt's client
// sometimes writes a request twice and reads one answer.
//
// The server runs on a thread of its own, so that writing a large answer
// never holds the thread of the program under test: a stall a test
// measures there is the program's own.
//
//   LocalHttpServer web;
//   QVERIFY(web.start());
//   web.redirect("/latest", "/files/app.apk");
//   web.answer("/files/app.apk", 200, apk);
//   ... request web.url("/latest") ...
//   QCOMPARE(web.requests().first().header("User-Agent"), "QtApp");
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply
    {
        int status = 200;
        QByteArray body;
        // Sent as given, before Content-Length; a Content-Type here replaces
        // the default text/plain.
        Headers headers;
        // From 0 on: Content-Length still announces the whole body, but only
        // this many bytes of it are sent, then the connection closes (or,
        // with holdOpen, stays open and silent until the server goes).
        int bodyLimit = -1;
        bool holdOpen = false;
        // No Content-Length: the body ends where the server closes the
        // connection, and a client cannot tell a cut body from a whole one.
        bool withoutLength = false;
        // The request is kept and never answered: the connection stays open
        // and silent until the client closes it or the server goes.
        bool hang = false;
    };

    struct Request
    {
        QByteArray method;
        QString target; // the path with its query, as requested
        Headers headers;
        // The value of a header by case-insensitive name; empty when absent.
        QByteArray header(const QByteArray& name) const;
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    bool start();
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path) const;

    // The answer for a path (matched without its query when no answer
    // names the query too).
    void answer(const QString& path, const Reply& reply);
    void answer(const QString& path, int status, const QByteArray& body, const Headers& headers = {});
    // A redirect to target: a path of this server or a whole URL.
    void redirect(const QString& path, const QString& target, int status = 302);

    QList<Request> requests() const;
    // Connections the clients have opened and not closed yet.
    int openConnections() const;
    QStringList requestedPaths() const;

signals:
    void requestServed(const QString& target);

private:
    friend class HttpServerWorker;
    Reply replyFor(const QString& target) const;
    void keep(const Request& request);

    QThread m_thread;
    HttpServerWorker* m_worker = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex; // guards the answers and the requests
    QHash<QString, Reply> m_replies;
    QList<Request> m_requests;
};
