/*
 * Gives each web address from its environment variable or a built-in default, and recognises
 * placeholder addresses by their host. Each accessor calls the shared address() helper.
 * isPlaceholder compares the host with the reserved example names.
 */
#include "core/net/webaddresses.h"

#include <QByteArray>
#include <QUrl>
#include <QtGlobal>

namespace {

QString address(const char* variable, const char* fallback)
{
    const QByteArray value = qgetenv(variable);
    // An empty variable counts as unset, so setting it to "" gives the default; a value that is
    // set is decoded as UTF-8.
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromUtf8(value);
}

// The maker's site is not known to this build: its addresses are
// placeholders under a name reserved for examples.
const char makerSite[] = "https://morvane.example.net/";

} // namespace

namespace WebAddresses {

QString versionFile()
{
    return address("MORVANE_VERSION_URL", "https://morvane.example.net/version.txt");
}

QString changelog()
{
    return address("MORVANE_CHANGELOG_URL", "https://morvane.example.net/changelog.txt");
}

QString homePage()
{
    return address("MORVANE_HOMEPAGE_URL", makerSite);
}

QString donationPage()
{
    return address("MORVANE_DONATE_URL", "https://morvane.example.net/donate");
}

QString kodiReleaseApi()
{
    return address("MORVANE_KODI_RELEASE_API_URL", "https://api.github.com/repos/xbmc/xbmc/releases/latest");
}

QString kodiMirror()
{
    return address("MORVANE_KODI_MIRROR_URL", "https://mirrors.kodi.tv");
}

QString kodiDownloadPage()
{
    return address("MORVANE_KODI_DOWNLOAD_PAGE_URL", "https://kodi.tv/download/android");
}

QString launcherReleaseApi()
{
    return address("MORVANE_LAUNCHER_RELEASE_API_URL", "https://api.github.com/repos/spocky/miproja1/releases/latest");
}

QString launcherReleasesPage()
{
    return address("MORVANE_LAUNCHER_RELEASES_URL", "https://github.com/spocky/miproja1/releases");
}

bool isPlaceholder(const QString& address)
{
    // The names that RFC 2606 keeps for examples and tests, which no site can have.
    const QString host = QUrl(address).host().toLower();
    for (const char* reserved : {"example.com", "example.net", "example.org", "example", "invalid", "test"}) {
        const QString name = QString::fromLatin1(reserved);
        if (host == name || host.endsWith(QLatin1Char('.') + name))
            return true;
    }
    return false;
}

QString versionCheckSkippedLine()
{
    // The log line names the variable to set, so the missing configuration can be found from the
    // log alone.
    return QStringLiteral("Version check skipped: no version address is configured (set MORVANE_VERSION_URL)");
}

QString noVersionAddressText()
{
    return QStringLiteral("No version address is configured.\n"
                          "To check for updates, start morvane with the environment variable MORVANE_VERSION_URL "
                          "set to the address of the version file.");
}

} // namespace WebAddresses
