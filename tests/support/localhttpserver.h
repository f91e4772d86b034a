#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 for the program's web requests (the update
// check, the Kodi and launcher downloads). Each path has an answer of its
// own: a status with headers and a body, a redirect, or a body that stops
// halfway. Every request is kept with its headers. A path without an answer
// gets 404. Connections stay open between requests (a body cut short closes
// its connection). A request that arrives twice in a row, byte for byte, on
// one connection is answered and kept once: on a busy machine Qt's client
// sometimes writes a request twice and reads one answer.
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

    bool start();
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path) const;

    // The answer for a path (matched without its query when no answer
    // names the query too).
    void answer(const QString& path, const Reply& reply);
    void answer(const QString& path, int status, const QByteArray& body, const Headers& headers = {});
    // A redirect to target: a path of this server or a whole URL.
    void redirect(const QString& path, const QString& target, int status = 302);

    QList<Request> requests() const { return m_requests; }
    // Connections the clients have opened and not closed yet.
    int openConnections() const;
    QStringList requestedPaths() const;

signals:
    void requestServed(const QString& target);

private:
    void serve(QTcpSocket* socket);
    Reply replyFor(const QString& target) const;

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QList<Request> m_requests;
};
