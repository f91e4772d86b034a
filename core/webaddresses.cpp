/*
 * Supplies the web addresses the program uses, one function for each address. Each passes its own
 * environment variable to address(), so setting that variable replaces the built-in address.
 */
#include "core/webaddresses.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

QString address(const char* variable, const char* fallback)
{
    // An unset or empty variable gives the built-in address, read as Latin-1; a set value is read
    // as UTF-8.
    const QByteArray value = qgetenv(variable);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromUtf8(value);
}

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
    // The home page's fallback is makerSite, the site's root address.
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

} // namespace WebAddresses
