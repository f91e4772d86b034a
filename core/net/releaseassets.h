#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// An attachment of a release in a latest-release reply: its "name" and
// "browser_download_url" (empty when missing).
struct ReleaseAsset {
    QString name;
    QString url;
};

// The release's "assets", in order.
QList<ReleaseAsset> releaseAssets(const QJsonObject& release);

// The first asset whose name ends in ".apk" (exactly, in lower case); an
// empty asset when there is none.
ReleaseAsset firstApkAsset(const QList<ReleaseAsset>& assets);
