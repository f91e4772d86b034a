#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// One GET whose whole answer the program reads: the version file, a latest
// release. The body is read as it arrives and never beyond maxBytes, and the
// answer must be complete within the query time limit (webLimits()); past
// either bound the connection is closed at once. finished() follows exactly
// once, and a query whose owner goes first closes its connection too.
//
//   auto* query = new WebQuery(webRequest(url), versionFileMaxBytes, this);
//   connect(query, &WebQuery::finished, this, [query] { ... query->deleteLater(); });
//   query->start(network);
class WebQuery : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Pending, Answered, NetworkError, TimedOut, TooLarge };

    WebQuery(const QNetworkRequest& request, qint64 maxBytes, QObject* parent = nullptr);
    ~WebQuery() override;

    void start(QNetworkAccessManager* network);

    Outcome outcome() const { return m_outcome; }
    bool answered() const { return m_outcome == Outcome::Answered; }
    // The body of an answered query.
    QByteArray body() const { return m_body; }
    // Why there is no answer, for the log and the user: the network's error
    // text, the time-out or the size bound.
    QString errorString() const { return m_error; }

signals:
    void finished();

private:
    void readAvailable();
    void replyFinished();
    void conclude(Outcome outcome, const QString& error);

    QNetworkRequest m_request;
    qint64 m_maxBytes;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeLimit;
    QByteArray m_body;
    Outcome m_outcome = Outcome::Pending;
    QString m_error;
};
