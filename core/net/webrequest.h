#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

// A GET request for the program's web queries and downloads: it follows
// redirects only while they keep the scheme's security (never from HTTPS to
// HTTP), and sends the given User-Agent when there is one.
QNetworkRequest webRequest(const QUrl& url, const QByteArray& userAgent = QByteArray());
