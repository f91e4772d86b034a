#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class WebQuery;

// Asks the maker's version file for the latest version of the program. The
// file is one short line; a reply that is larger, is not one line or does
// not look like a version holds "no valid version information". Every
// failure is logged here; what the user is shown is the caller's.
//
//   auto* check = new UpdateCheck(this);
//   connect(check, &UpdateCheck::finished, this, [check] { ... check->deleteLater(); });
//   check->start(network, url);
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    enum class Answer {
        Pending,
        SameVersion,  // the file names this program's version
        OtherVersion, // version() is another one, newer or older
        NoVersion,    // the reply holds no valid version information
        Failed,       // no reply: a network error or the time limit
    };

    explicit UpdateCheck(QObject* parent = nullptr);

    void start(QNetworkAccessManager* network, const QUrl& url);

    Answer answer() const { return m_answer; }
    QString version() const { return m_version; }
    // Why there is no version: the network's error text, the time-out, or
    // noValidVersionText() with what was wrong with the reply.
    QString failure() const { return m_failure; }

signals:
    void finished();

private:
    void judge(const WebQuery& query);

    Answer m_answer = Answer::Pending;
    QString m_version;
    QString m_failure;
};
