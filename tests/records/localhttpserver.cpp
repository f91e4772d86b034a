/*
 * Serves HTTP on the local loopback for tests: start() listens on a port the system picks, and
 * url() builds addresses with that port. Each connection collects bytes until the header ends,
 * then gets the status and body last set by answer(), after which the requested path is recorded
 * and the connection closed.
 */
#include "localhttpserver.h"

#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool LocalHttpServer::start()
{
    // Port 0 lets the system choose a free port, so url() only gives a usable address after
    // start() succeeds.
    return server_.listen(QHostAddress::LocalHost, 0);
}

void LocalHttpServer::answer(int status, const QByteArray& body)
{
    status_ = status;
    body_ = body;
}

QString LocalHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void LocalHttpServer::serve(QTcpSocket* socket)
{
    // Partial requests are kept on the socket as a property until the blank line ending the
    // headers arrives.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    requestedPaths.append(QString::fromLatin1(first.value(1)));
    const QByteArray reason = status_ == 200 ? "OK" : status_ == 404 ? "Not Found" : "Error";
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason + "\r\n";
    reply += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body_.size());
    reply += "\r\nConnection: close\r\n\r\n" + body_;
    socket->write(reply);
    socket->disconnectFromHost();
}
