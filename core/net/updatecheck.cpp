/*
 * Runs one WebQuery capped at versionFileMaxBytes and sorts its result into an Answer. start
 * creates the query as a child. When the query finishes, judge sets the answer and either the
 * version or the failure text and logs any failure. The query is then scheduled for deletion and
 * finished() is emitted.
 */
#include "core/net/updatecheck.h"

#include "core/appinfo.h"
#include "core/net/versiontext.h"
#include "core/net/weblimits.h"
#include "core/net/webquery.h"
#include "core/net/webrequest.h"
#include "core/programlog.h"

UpdateCheck::UpdateCheck(QObject* parent)
    : QObject(parent)
{
}

void UpdateCheck::start(QNetworkAccessManager* network, const QUrl& url)
{
    auto* query = new WebQuery(webRequest(url), versionFileMaxBytes, this);
    connect(query, &WebQuery::finished, this, [this, query] {
        judge(*query);
        query->deleteLater();
        emit finished();
    });
    query->start(network);
}

void UpdateCheck::judge(const WebQuery& query)
{
    switch (query.outcome()) {
    case WebQuery::Outcome::Answered:
        break;
    // An oversized reply means something did answer, so it counts as NoVersion rather than Failed,
    // and the size error is appended in brackets.
    case WebQuery::Outcome::TooLarge:
        m_answer = Answer::NoVersion;
        m_failure = noValidVersionText() + QStringLiteral(" (") + query.errorString() + QLatin1Char(')');
        logfile(QStringLiteral("Update check: ") + m_failure);
        return;
    // Network errors and time-outs end up here as Failed, with the query's error text.
    default:
        m_answer = Answer::Failed;
        m_failure = query.errorString();
        logfile(QStringLiteral("Network error: ") + m_failure);
        return;
    }
    const QString text = versionFileText(query.body());
    if (!looksLikeVersion(text)) {
        m_answer = Answer::NoVersion;
        m_failure = noValidVersionText() + QStringLiteral(" (the reply is not one short line of a version)");
        logfile(QStringLiteral("Update check: ") + m_failure);
        return;
    }
    m_version = text;
    // The comparison is exact text, so "7.2" against "7.2.0" gives OtherVersion; which one is
    // newer is not judged.
    m_answer = text == programVersion ? Answer::SameVersion : Answer::OtherVersion;
}
