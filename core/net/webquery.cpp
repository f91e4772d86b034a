#include "core/net/webquery.h"

#include "core/net/weblimits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

WebQuery::WebQuery(const QNetworkRequest& request, qint64 maxBytes, QObject* parent)
    : QObject(parent)
    , m_request(request)
    , m_maxBytes(maxBytes)
{
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this,
            [this] { conclude(Outcome::TimedOut, timedOutText(m_timeLimit.interval())); });
}

WebQuery::~WebQuery()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void WebQuery::start(QNetworkAccessManager* network)
{
    m_reply = network->get(m_request);
    // Qt reads into the reply's buffer as fast as the server sends unless
    // the buffer is bounded; one byte past the bound tells the reply is too big.
    m_reply->setReadBufferSize(m_maxBytes + 1);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebQuery::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &WebQuery::replyFinished);
    m_timeLimit.start(webLimits().queryMs);
}

void WebQuery::readAvailable()
{
    if (m_outcome != Outcome::Pending || !m_reply)
        return;
    m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
    if (m_body.size() > m_maxBytes) {
        m_body.clear();
        conclude(Outcome::TooLarge, tooLargeText(m_maxBytes));
    }
}

void WebQuery::replyFinished()
{
    if (m_outcome != Outcome::Pending || !m_reply)
        return;
    readAvailable();
    if (m_outcome != Outcome::Pending)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        m_body.clear();
        conclude(Outcome::NetworkError, m_reply->errorString());
        return;
    }
    // A server that closed early: a version cut short is no version.
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool lengthCounts = announced.isValid() && (encoding.isEmpty() || encoding == "identity");
    if (lengthCounts && announced.toLongLong() != m_body.size()) {
        const QString error = QStringLiteral("The reply is incomplete: %1 of %2 bytes arrived.")
                                  .arg(m_body.size())
                                  .arg(announced.toLongLong());
        m_body.clear();
        conclude(Outcome::NetworkError, error);
        return;
    }
    conclude(Outcome::Answered, QString());
}

void WebQuery::conclude(Outcome outcome, const QString& error)
{
    m_timeLimit.stop();
    m_outcome = outcome;
    m_error = error;
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        // A reply that has not ended holds its connection until it is aborted.
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    emit finished();
}
