#include "localhttpserver.h"

#include <QTcpSocket>

namespace {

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

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool LocalHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void LocalHttpServer::answer(const QString& path, const Reply& reply)
{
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
    int open = 0;
    for (const QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    }
    return open;
}

QStringList LocalHttpServer::requestedPaths() const
{
    QStringList paths;
    for (const Request& r : m_requests)
        paths << r.target;
    return paths;
}

LocalHttpServer::Reply LocalHttpServer::replyFor(const QString& target) const
{
    if (m_replies.contains(target))
        return m_replies.value(target);
    const QString path = target.left(target.indexOf(QLatin1Char('?')));
    if (m_replies.contains(path))
        return m_replies.value(path);
    Reply missing;
    missing.status = 404;
    missing.body = "Not Found";
    return missing;
}

void LocalHttpServer::serve(QTcpSocket* socket)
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
        Request request;
        request.method = first.value(0);
        request.target = QString::fromUtf8(first.value(1));
        for (const QByteArray& line : lines.mid(1)) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        const int length = end + 4 + request.header("Content-Length").toInt();
        if (buffer.size() < length)
            break;
        // On a busy machine Qt's client sometimes writes one request twice
        // on its connection and reads one answer: the copy is dropped.
        const QByteArray raw = buffer.left(length);
        buffer.remove(0, length);
        if (raw == socket->property("last").toByteArray())
            continue;
        socket->setProperty("last", raw);
        m_requests.append(request);

        const Reply reply = replyFor(request.target);
        if (reply.hang) {
            emit requestServed(request.target);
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
        const bool cut = reply.bodyLimit >= 0 && reply.bodyLimit < reply.body.size();
        const bool close = cut || request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (close)
            head += "Connection: close\r\n";
        socket->write(head + "\r\n" + (cut ? reply.body.left(reply.bodyLimit) : reply.body));
        emit requestServed(request.target);
        if (close) {
            socket->setProperty("cut", true);
            if (!(cut && reply.holdOpen))
                socket->disconnectFromHost();
            return;
        }
    }
    socket->setProperty("request", buffer);
}
