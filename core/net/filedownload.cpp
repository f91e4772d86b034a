/*
 * Streams one GET reply into a QSaveFile and commits the file only after the reply passes its
 * checks. readyRead drives writeAvailable, which writes each chunk, counts the bytes and keeps the
 * zip tail. finished drives replyFinished, which drains the last data and then checks, in order,
 * the network error, the announced length, the zip archive and the commit. Every ending passes
 * through conclude, directly or through fail. conclude stops the stall timer, records the outcome,
 * detaches the reply and queues finished() followed by self-deletion.
 */
#include "core/net/filedownload.h"

#include "core/net/weblimits.h"
#include "core/net/zipcheck.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

FileDownload::FileDownload(const QString& targetPath, QObject* parent)
    : QObject(parent)
    , m_targetPath(targetPath)
    , m_file(targetPath)
{
    m_stall.setSingleShot(true);
    // The reply is disconnected before the abort, so the finished signal that the abort causes
    // never reaches replyFinished after the outcome is set.
    connect(&m_stall, &QTimer::timeout, this, [this] {
        // A local copy is kept because conclude, reached through fail, sets m_reply to null before
        // abort() is called.
        QNetworkReply* reply = m_reply;
        if (!reply)
            return;
        reply->disconnect(this);
        fail(Outcome::NetworkError, stalledText(m_stall.interval()));
        reply->abort();
    });
}

FileDownload::~FileDownload()
{
    // A download destroyed while its reply still runs aborts the reply. The QPointer is already
    // null once conclude has run or the reply was deleted.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void FileDownload::start(QNetworkAccessManager* network, const QNetworkRequest& request)
{
    const QString scheme = request.url().scheme();
    // Other schemes are refused before the file is opened, so no temporary file is made and fail
    // only concludes.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        fail(Outcome::NetworkError, QStringLiteral("Not a web address: ") + request.url().toString());
        return;
    }
    // Unbuffered: Qt 5's commit() does not notice a last flush that fails
    // on a full disk, and would keep a file cut short as the download.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(Outcome::FileError, QStringLiteral("Cannot write to ") + m_targetPath + QStringLiteral(": ")
                                     + m_file.errorString());
        return;
    }
    m_reply = network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::writeAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::replyFinished);
    // A server that stops sending would keep the connection open for ever.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { m_stall.start(); });
    // This first start() sets the interval to stallMs; the later start() calls without an argument
    // reuse it.
    m_stall.start(webLimits().stallMs);
}

void FileDownload::writeAvailable()
{
    if (m_outcome != Outcome::Pending || !m_reply)
        return;
    // Each batch of data restarts the stall wait, so only a gap without data longer than stallMs
    // ends the download.
    m_stall.start();
    const QByteArray chunk = m_reply->readAll();
    // A write shorter than the chunk counts as a failure, for example on a full disk.
    if (m_file.write(chunk) == chunk.size()) {
        m_received += chunk.size();
        if (m_zipRequired) {
            m_tail += chunk;
            // Only the last zipTailBytes are kept, so memory for the zip check stays bounded
            // whatever the body's size.
            if (m_tail.size() > zipTailBytes)
                m_tail.remove(0, m_tail.size() - zipTailBytes);
        }
        return;
    }
    const QString error = QStringLiteral("Cannot write to ") + m_targetPath + QStringLiteral(": ") + m_file.errorString();
    QNetworkReply* reply = m_reply;
    reply->disconnect(this);
    fail(Outcome::FileError, error);
    reply->abort();
}

void FileDownload::replyFinished()
{
    if (m_outcome != Outcome::Pending || !m_reply)
        return;
    // Drains data that arrived together with finished before the checks count m_received.
    writeAvailable();
    if (m_outcome != Outcome::Pending)
        return;
    // A compressed body announces the length of what was sent, not of what
    // Qt unpacked.
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    // A Content-Encoding such as gzip makes the announced length count the compressed bytes, so it
    // is ignored then.
    const bool lengthCounts = announced.isValid() && (encoding.isEmpty() || encoding == "identity");
    const bool closedEarly = m_reply->error() == QNetworkReply::RemoteHostClosedError;
    const bool countShort = lengthCounts && announced.toLongLong() != m_received;
    // A host that closed early with bytes missing is reported as Incomplete rather than as a
    // network error. For example, 500 of an announced 1000 bytes gives "500 of 1000 bytes
    // arrived". A closed connection with the full count is still a network error.
    if (m_reply->error() != QNetworkReply::NoError && !(closedEarly && countShort)) {
        fail(Outcome::NetworkError, m_reply->errorString());
        return;
    }
    // A count that differs from the announced length is also Incomplete when Qt reports no error.
    if (countShort) {
        fail(Outcome::Incomplete, QStringLiteral("The download is incomplete: %1 of %2 bytes arrived.")
                                      .arg(m_received)
                                      .arg(announced.toLongLong()));
        return;
    }
    // This check runs only after requireZipArchive(), using the kept tail and the total byte
    // count.
    if (m_zipRequired && !isWholeZipArchive(m_tail, m_received)) {
        fail(Outcome::Incomplete,
             QStringLiteral("The download is incomplete: the %1 bytes that arrived are no whole APK.").arg(m_received));
        return;
    }
    if (!m_file.commit()) {
        fail(Outcome::FileError, QStringLiteral("Cannot write to ") + m_targetPath + QStringLiteral(": ")
                                     + m_file.errorString());
        return;
    }
    conclude(Outcome::Saved, QString());
}

void FileDownload::fail(Outcome outcome, const QString& error)
{
    // Drops the temporary file at once; the target is never touched.
    if (m_file.isOpen()) {
        // cancelWriting makes the following commit discard the temporary file; that commit's false
        // return is expected and ignored.
        m_file.cancelWriting();
        m_file.commit();
    }
    conclude(outcome, error);
}

void FileDownload::conclude(Outcome outcome, const QString& error)
{
    m_stall.stop();
    m_outcome = outcome;
    m_error = error;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // Queued, so that a listener connected after start() hears it too.
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit finished();
            deleteLater();
        },
        Qt::QueuedConnection);
}
