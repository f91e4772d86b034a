/*
 * Answers HTTP/1.1 requests from a worker that lives on the server's own thread with the listening
 * socket and every connection. The server's calls reach the worker by blocking queued invocations,
 * while the answers and the request record are shared under the server's mutex. On each readyRead
 * the worker joins the socket's leftover bytes with the new ones, cuts whole requests off the
 * front, keeps each one and writes the answer replyFor picks.
 */
#include "localhttpserver.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Any status without a case still gets a phrase, so the status line stays well formed: 418 goes
// out as "HTTP/1.1 418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

QByteArray LocalHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

// Lives on the server's thread with the listening socket and every
// connection; the answers and the record are the server's, under its lock.
class HttpServerWorker : public QObject
{
public:
    explicit HttpServerWorker(LocalHttpServer* server)
        : m_server(server)
    {
    }

    // Port 0 lets the system choose a free port; 0 comes back when listening fails, which start()
    // reports as false.
    quint16 listen()
    {
        m_listener = new QTcpServer(this);
        connect(m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
                // Parented to the worker so that openConnections and closeAll find it among the
                // worker's children; deleteLater on disconnect takes it out again.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_listener->listen(QHostAddress::LocalHost, 0) ? m_listener->serverPort() : 0;
    }

    int openConnections() const
    {
        int open = 0;
        for (const QTcpSocket* socket : findChildren<QTcpSocket*>()) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                ++open;
        }
        return open;
    }

    void closeAll() { qDeleteAll(children()); }

private:
    void served(const QString& target)
    {
        // The target is copied into the queued call, so the signal fires on the server object's
        // thread after this answer has been written.
        LocalHttpServer* server = m_server;
        QMetaObject::invokeMethod(
            server, [server, target] { emit server->requestServed(target); }, Qt::QueuedConnection);
    }
    void serve(QTcpSocket* socket);

    LocalHttpServer* m_server;
    QTcpServer* m_listener = nullptr;
};

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("LocalHttpServer"));
    // The worker has no parent, as an object with one cannot be moved to another thread; the
    // destructor deletes it by hand.
    m_worker = new HttpServerWorker(this);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

LocalHttpServer::~LocalHttpServer()
{
    HttpServerWorker* worker = m_worker;
    // Blocking, so the sockets and the listener are gone before the thread's event loop stops.
    QMetaObject::invokeMethod(worker, [worker] { worker->closeAll(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

bool LocalHttpServer::start()
{
    HttpServerWorker* worker = m_worker;
    quint16 port = 0;
    // port is captured by reference, which holds only because the call waits for the worker to
    // finish.
    QMetaObject::invokeMethod(worker, [worker, &port] { port = worker->listen(); }, Qt::BlockingQueuedConnection);
    m_port = port;
    return port != 0;
}

QString LocalHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LocalHttpServer::answer(const QString& path, const Reply& reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, reply);
}

void LocalHttpServer::answer(const QString& path, int status, const QByteArray& body, const Headers& headers)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.headers = headers;
    answer(path, reply);
}

void LocalHttpServer::redirect(const QString& path, const QString& target, int status)
{
    const QString location = target.startsWith(QLatin1Char('/')) ? url(target) : target;
    answer(path, status, QByteArray(), {{"Location", location.toUtf8()}});
}

int LocalHttpServer::openConnections() const
{
    HttpServerWorker* worker = m_worker;
    int open = 0;
    QMetaObject::invokeMethod(
        worker, [worker, &open] { open = worker->openConnections(); }, Qt::BlockingQueuedConnection);
    return open;
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QStringList LocalHttpServer::requestedPaths() const
{
    QStringList paths;
    for (const Request& r : requests())
        paths << r.target;
    return paths;
}

void LocalHttpServer::keep(const Request& request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
}

LocalHttpServer::Reply LocalHttpServer::replyFor(const QString& target) const
{
    QMutexLocker lock(&m_mutex);
    if (m_replies.contains(target))
        return m_replies.value(target);
    // With no '?', indexOf gives -1 and left(-1) keeps the whole target; "/a?x=1" with no exact
    // answer falls back to "/a".
    const QString path = target.left(target.indexOf(QLatin1Char('?')));
    if (m_replies.contains(path))
        return m_replies.value(path);
    Reply missing;
    missing.status = 404;
    missing.body = "Not Found";
    return missing;
}

void HttpServerWorker::serve(QTcpSocket* socket)
{
    // Connections stay open between requests, as with any HTTP/1.1 server:
    // Qt's client resends a request when a server closes the connection it
    // sent it on, and each request is to reach the record once.
    if (socket->property("cut").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    for (;;) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            break;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        LocalHttpServer::Request request;
        request.method = first.value(0);
        request.target = QString::fromUtf8(first.value(1));
        for (const QByteArray& line : lines.mid(1)) {
            // Split at the first colon, so a value may hold colons; trimming removes the '\r' that
            // the split on '\n' leaves behind.
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // The header block, its four-byte terminator and the body: a blank line at 100 with
        // Content-Length 10 makes 114 bytes; with no Content-Length the body counts as empty.
        const int length = end + 4 + request.header("Content-Length").toInt();
        if (buffer.size() < length)
            break;
        // On a busy machine Qt's client sometimes writes one request twice
        // on its connection and reads one answer: the copy is dropped.
        const QByteArray raw = buffer.left(length);
        buffer.remove(0, length);
        // Only the request just before on this connection is compared, so the same request sent
        // again later is answered again.
        if (raw == socket->property("last").toByteArray())
            continue;
        socket->setProperty("last", raw);
        // Kept before the answer is chosen, so a test sees it even when the path has no answer.
        m_server->keep(request);

        const LocalHttpServer::Reply reply = m_server->replyFor(request.target);
        if (reply.hang) {
            served(request.target);
            socket->setProperty("cut", true);
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        bool typed = false;
        for (const auto& h : reply.headers) {
            head += h.first + ": " + h.second + "\r\n";
            typed = typed || h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        }
        if (!typed)
            head += "Content-Type: text/plain\r\n";
        // A body of 1000 bytes with bodyLimit 300: Content-Length says 1000 and 300 bytes go out.
        const bool cut = reply.bodyLimit >= 0 && reply.bodyLimit < reply.body.size();
        const bool close = cut || reply.withoutLength
                           || request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        if (!reply.withoutLength)
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (close)
            head += "Connection: close\r\n";
        socket->write(head + "\r\n" + (cut ? reply.body.left(reply.bodyLimit) : reply.body));
        served(request.target);
        if (close) {
            socket->setProperty("cut", true);
            // holdOpen matters only for a cut body; a close for any other reason disconnects.
            if (!(cut && reply.holdOpen))
                socket->disconnectFromHost();
            return;
        }
    }
    socket->setProperty("request", buffer);
}
