#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

// A one-answer HTTP server on loopback: every GET gets the same status and
// body, and the requested paths are kept.
class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    explicit LocalHttpServer(QObject* parent = nullptr);

    bool start();
    void answer(int status, const QByteArray& body);
    QString url(const QString& path) const;

    QStringList requestedPaths;

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    int status_ = 200;
    QByteArray body_;
};
