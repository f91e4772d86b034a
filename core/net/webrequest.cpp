/*
 * Builds a request that follows a redirect only when it is no less safe than its own scheme.
 */
#include "core/net/webrequest.h"

QNetworkRequest webRequest(const QUrl& url, const QByteArray& userAgent)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // An empty agent adds no User-Agent header of its own.
    if (!userAgent.isEmpty())
        request.setRawHeader("User-Agent", userAgent);
    return request;
}
