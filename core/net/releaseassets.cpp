/*
 * Reads a release JSON object's "assets" array into name and address pairs, and picks the first
 * APK among them.
 */
#include "core/net/releaseassets.h"

#include <QJsonArray>

QList<ReleaseAsset> releaseAssets(const QJsonObject& release)
{
    QList<ReleaseAsset> assets;
    const QJsonArray array = release.value(QStringLiteral("assets")).toArray();
    for (const QJsonValue& value : array) {
        const QJsonObject asset = value.toObject();
        // An entry that is not an object, or lacks a key, still adds an asset with empty strings,
        // so the list keeps the array's length and order.
        assets.append({asset.value(QStringLiteral("name")).toString(),
                       asset.value(QStringLiteral("browser_download_url")).toString()});
    }
    return assets;
}

ReleaseAsset firstApkAsset(const QList<ReleaseAsset>& assets)
{
    for (const ReleaseAsset& asset : assets) {
        // The match is case-sensitive, so a name ending in ".APK" is skipped.
        if (asset.name.endsWith(QLatin1String(".apk")))
            return asset;
    }
    return {};
}
