#pragma once

#include <QString>

// The web addresses the program uses. Each has a built-in default and can be
// overridden by an environment variable of the same name as the function in
// upper case with a MORVANE_ prefix (listed in the README), so a test can
// point it at a local server.
namespace WebAddresses {
QString versionFile();          // MORVANE_VERSION_URL
QString changelog();            // MORVANE_CHANGELOG_URL
QString homePage();             // MORVANE_HOMEPAGE_URL
QString donationPage();         // MORVANE_DONATE_URL
QString kodiReleaseApi();       // MORVANE_KODI_RELEASE_API_URL
QString kodiMirror();           // MORVANE_KODI_MIRROR_URL
QString kodiDownloadPage();     // MORVANE_KODI_DOWNLOAD_PAGE_URL
QString launcherReleaseApi();   // MORVANE_LAUNCHER_RELEASE_API_URL
QString launcherReleasesPage(); // MORVANE_LAUNCHER_RELEASES_URL

// Whether the address is one of the placeholders that stand for the maker's
// site in this build (names reserved for examples, where no site answers).
bool isPlaceholder(const QString& address);

// What a version check without a configured version address logs, and the
// box that tells the user how to configure one.
QString versionCheckSkippedLine();
QString noVersionAddressText();
} // namespace WebAddresses
