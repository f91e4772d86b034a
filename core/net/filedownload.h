#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches one web address into a file. The body goes into a temporary file
// beside the target as it arrives, and that file takes the target's place
// only when the whole transfer succeeded: a failed, refused, cut-off or
// stalled download (no data for the stall limit of webLimits()) leaves no
// partial file, and an older file of the same name stays as it was. A body
// is whole when it has the length its Content-Length announced and, for a
// download that asks for it, is a whole zip archive (an APK): a server that
// closes the connection early without a length ends a reply that Qt takes
// for complete.
//
//   auto* download = new FileDownload(folder + "/" + name, window);
//   connect(download, &FileDownload::finished, window, [download] { ... });
//   download->start(network, webRequest(url));
class FileDownload : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Pending, Saved, NetworkError, FileError, Incomplete };

    explicit FileDownload(const QString& targetPath, QObject* parent = nullptr);
    ~FileDownload() override;

    // Sends the GET. Only http and https addresses are fetched. finished()
    // follows exactly once, always from the event loop, and the object then
    // deletes itself later.
    void start(QNetworkAccessManager* network, const QNetworkRequest& request);
    // Before start(): the body must be a whole zip archive (an APK).
    void requireZipArchive() { m_zipRequired = true; }

    QString targetPath() const { return m_targetPath; }
    Outcome outcome() const { return m_outcome; }
    bool succeeded() const { return m_outcome == Outcome::Saved; }
    // What went wrong, for the log and the user; empty after success.
    QString errorString() const { return m_error; }

signals:
    void finished();

private:
    void writeAvailable();
    void replyFinished();
    void fail(Outcome outcome, const QString& error);
    void conclude(Outcome outcome, const QString& error);

    QString m_targetPath;
    QSaveFile m_file;
    QPointer<QNetworkReply> m_reply;
    QTimer m_stall;
    bool m_zipRequired = false;
    qint64 m_received = 0;
    QByteArray m_tail; // the last bytes, for the zip check
    Outcome m_outcome = Outcome::Pending;
    QString m_error;
};
