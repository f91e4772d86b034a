/*
 * Reads Kodi versions from a dumpsys answer and from release JSON, compares an installed version
 * with the latest by major and minor number, and builds the APK's file name and mirror address.
 * Every reader falls back to "Unknown" when it finds nothing. The architecture picks both the file
 * suffix and the mirror folder.
 */
#include "core/kodi/kodiversion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

QString withoutV(QString text)
{
    // Every "v" goes, not only a leading one: "v21.0" gives "21.0".
    return text.remove(QLatin1Char('v'));
}

// A part that is not a plain whole number (such as "0-Omega") counts as 0.
int versionNumber(const QString& part)
{
    bool ok = false;
    const int number = part.toInt(&ok);
    return ok ? number : 0;
}

QString apkSuffix(KodiArchitecture architecture)
{
    return architecture == KodiArchitecture::ArmV7a ? QStringLiteral("-armeabi-v7a.apk")
                                                    : QStringLiteral("-arm64-v8a.apk");
}

} // namespace

QString unknownKodiVersion()
{
    return QStringLiteral("Unknown");
}

QString installedKodiVersion(const QString& dumpsysOutput)
{
    static const QString key = QStringLiteral("versionName=");
    const QStringList lines = dumpsysOutput.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int at = line.indexOf(key);
        if (at < 0)
            continue;
        // A "versionName=" line with an empty value is skipped, and the first non-empty one wins.
        const QString version = line.mid(at + key.size()).trimmed();
        if (!version.isEmpty())
            return version;
    }
    return unknownKodiVersion();
}

QString latestKodiVersion(const QByteArray& releaseJson, ReleaseField field, bool* isObject)
{
    const QJsonDocument document = QJsonDocument::fromJson(releaseJson);
    // Set before the check, so the caller learns the body's kind even when no version comes back.
    if (isObject)
        *isObject = document.isObject();
    if (!document.isObject())
        return unknownKodiVersion();
    const QJsonObject release = document.object();
    QString version;
    // A missing "name" reads as empty text, so NameElseTagName falls back to "tag_name"; TagName
    // reads only "tag_name".
    if (field == ReleaseField::NameElseTagName)
        version = release.value(QStringLiteral("name")).toString();
    if (version.isEmpty())
        version = release.value(QStringLiteral("tag_name")).toString();
    version = withoutV(version);
    // A release without the field names no version to compare or fetch.
    return version.isEmpty() ? unknownKodiVersion() : version;
}

bool isKodiUpToDate(const QString& installed, const QString& latest)
{
    const QStringList have = installed.split(QLatin1Char('.'));
    const QStringList newest = latest.split(QLatin1Char('.'));
    // "21" against "21.0" has a one-part text, so only equality counts and the answer is false.
    if (have.size() < 2 || newest.size() < 2)
        return installed == latest;
    const int haveMajor = versionNumber(have.at(0));
    const int newestMajor = versionNumber(newest.at(0));
    if (haveMajor != newestMajor)
        return haveMajor > newestMajor;
    // Parts after the minor are not compared: "21.1" and "21.1.2" count as up to date against each
    // other.
    return versionNumber(have.at(1)) >= versionNumber(newest.at(1));
}

QString shortKodiVersion(const QString& latest)
{
    // A text without "-" comes back whole.
    return latest.section(QLatin1Char('-'), 0, 0);
}

QString kodiApkName(const QString& version, KodiArchitecture architecture)
{
    return QStringLiteral("kodi-") + version + apkSuffix(architecture);
}

QString kodiApkUrl(const QString& mirrorHost, const QString& version, KodiArchitecture architecture)
{
    QString host = mirrorHost;
    // Trailing slashes are removed so that "host/" does not give "host//releases".
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    const QString folder = architecture == KodiArchitecture::ArmV7a ? QStringLiteral("arm/") : QStringLiteral("arm64-v8a/");
    // "21.0-Omega" on Arm64V8a gives host +
    // "/releases/android/arm64-v8a/kodi-21.0-Omega-arm64-v8a.apk".
    return host + QStringLiteral("/releases/android/") + folder + kodiApkName(version, architecture);
}
