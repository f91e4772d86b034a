/*
 * Switches a launcher's accessibility service on or off on the selected device, fetches its latest
 * APK from the release API, or opens its releases page. run reads the device's build id for a
 * warning, asks askChoice which of the four actions to take and dispatches. The service path reads
 * the secure setting, writes it back with the service added or removed, then asks dumpsys whether
 * the service is active. The download path is asynchronous: downloadApk's reply goes to
 * takeRelease, which picks the APK asset for fetchApk, and the finished download leads to
 * offerInstall.
 */
#include "tools/launcherservice.h"

#include "core/actioncontext.h"
#include "core/devices/devicehelpers.h"
#include "core/net/downloadname.h"
#include "core/net/filedownload.h"
#include "core/net/releaseassets.h"
#include "core/net/webaddresses.h"
#include "core/net/weblimits.h"
#include "core/net/webquery.h"
#include "core/net/webrequest.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
#include "core/tools/accessibilityservices.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Checked with checkPackage before any setting is touched; serviceComponent is the package/class
// entry added to or removed from the enabled list.
const QString launcherPackage = QStringLiteral("com.spocky.projengmenu");
const QString serviceComponent =
    QStringLiteral("com.spocky.projengmenu/com.spocky.projengmenu.services.ProjectivyAccessibilityService");
// The build on which the flow is known to work (a Fire TV Stick 4K Max).
// The launcher's name on the device, by which Android 9 lists its service.
const QString launcherLabel = QStringLiteral("Projectivy Launcher");
// Compared in run with the device's ro.build.display.id; a different answer only adds a warning to
// the choice dialog and blocks nothing.
const QString testedBuild = QStringLiteral("RS8145.3070N");
// Sent with both the release query and the APK download.
const QByteArray userAgent = QByteArrayLiteral("QtApp");

// The order matters: askChoice gives radio button n the id n, so these values are the ids its
// checkedId returns.
enum Choice { EnableService, DisableService, DownloadApk, OpenWebsite };

// Runs after a saved download; only the Install button goes on to select a device and install, and
// when no device is chosen the file stays on disk.
void offerInstall(ActionContext& context, const QString& path)
{
    // Enter keeps the file without installing it.
    if (Prompt::choose(nullptr, Prompt::Icon::NoIcon, QStringLiteral("Download Complete"),
                       QStringLiteral("Download complete, see log for details"), {QStringLiteral("Install")},
                       Prompt::Ok, Prompt::Ok)
        != Prompt::actionButton(0))
        return;
    TargetDevice device;
    if (context.selectDevice(&device))
        DeviceHelpers(context).installAPK(device, path);
}

void fetchApk(ActionContext& context, const QUrl& url, const QString& path)
{
    // Parented to the dialog parent, which also scopes the finished connection: if that widget is
    // destroyed first, the lambda no longer runs.
    auto* download = new FileDownload(path, context.dialogParent());
    // The asset's name ends in ".apk".
    download->requireZipArchive();
    // context is captured by reference, so the ActionContext must outlive the download.
    QObject::connect(download, &FileDownload::finished, context.dialogParent(), [&context, download] {
        const QString path = download->targetPath();
        // Saved leads to the install offer, a write error names the target path, and every other
        // outcome shows the download's own error text.
        switch (download->outcome()) {
        case FileDownload::Outcome::Saved:
            logfile(QStringLiteral("Download complete, saved to: ") + path);
            offerInstall(context, path);
            break;
        case FileDownload::Outcome::FileError:
            logfile(download->errorString());
            Prompt::critical(nullptr, QStringLiteral("File Error"), QStringLiteral("Cannot write to ") + path);
            break;
        default:
            logfile(QStringLiteral("Download failed: ") + download->errorString());
            Prompt::critical(nullptr, QStringLiteral("Download Failed"), download->errorString());
            break;
        }
    });
    download->start(context.network(), webRequest(url, userAgent));
}

// Each check stops at the first failure with its own box: no reply, a body that is not a JSON
// object, no assets, no APK among them, or an asset name that plainDownloadName refuses.
void takeRelease(ActionContext& context, const WebQuery& query, const QString& folder)
{
    QWidget* window = context.dialogParent();
    if (!query.answered()) {
        logfile(QStringLiteral("Launcher release query failed: ") + query.errorString());
        Prompt::critical(window, QStringLiteral("API Error"), query.errorString());
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(query.body());
    if (!document.isObject()) {
        Prompt::critical(window, QStringLiteral("Error"), QStringLiteral("Invalid JSON reply"));
        return;
    }
    const QList<ReleaseAsset> assets = releaseAssets(document.object());
    if (assets.isEmpty()) {
        Prompt::critical(window, QStringLiteral("Error"), QStringLiteral("No assets found in release"));
        return;
    }
    const ReleaseAsset apk = firstApkAsset(assets);
    if (apk.url.isEmpty()) {
        Prompt::critical(window, QStringLiteral("Error"), QStringLiteral("No APK found in release assets"));
        return;
    }
    // An empty result means the name was refused; a kept name is joined to the folder with a
    // slash.
    const QString name = plainDownloadName(apk.name);
    if (name.isEmpty()) {
        logfile(QStringLiteral("Refused the release asset name: ") + apk.name);
        Prompt::critical(window, QStringLiteral("Error"), QStringLiteral("Invalid file name in release assets: ") + apk.name);
        return;
    }
    fetchApk(context, QUrl(apk.url), folder + QLatin1Char('/') + name);
}

} // namespace

LauncherService::LauncherService(ActionContext& context)
    : m_context(context)
{
}

void LauncherService::run()
{
    QString warning;
    TargetDevice device;
    // The warning is only computed when a device is selected now; otherwise the dialog shows an
    // empty warning label.
    if (m_context.selectDevice(&device)) {
        // Only a build id the device told is compared; adb's error is none.
        const DeviceProof build = DeviceHelpers(m_context).readProperty(device, "ro.build.display.id");
        if (build.done() && build.output != testedBuild)
            warning = QStringLiteral("This device not tested");
    }

    // Returns -1 when the dialog is cancelled, which falls to the default case and does nothing.
    const int choice = askChoice(warning);
    switch (choice) {
    // The device of the build check, whatever its row reads by now.
    case EnableService:
    case DisableService:
        // A device selected for the build check is reused; the user is asked here only when none
        // was selected.
        if (device.isValid() || m_context.selectDevice(&device))
            setServiceEnabled(device, choice == EnableService);
        break;
    case DownloadApk: {
        // The "install" setting names the download folder; an empty value falls back to the home
        // folder.
        const QString folder = settingString(readSettingsFile(m_context.dataFolder()), QStringLiteral("install"));
        downloadApk(folder.isEmpty() ? QDir::homePath() : folder);
        break;
    }
    case OpenWebsite:
        Prompt::instance().openUrl(QUrl(WebAddresses::launcherReleasesPage()));
        break;
    default:
        break;
    }
}

int LauncherService::askChoice(const QString& warning)
{
    QDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    dialog.setWindowTitle(QStringLiteral("Accessibility"));
    dialog.setStyleSheet(QStringLiteral("QDialog { border: 1px solid grey; }"));
    dialog.setFixedWidth(250);

    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QStringLiteral("Projectivy Launcher"), &dialog);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* group = new QButtonGroup(&dialog);
    const QStringList choices{QStringLiteral("Enable Accessibility"), QStringLiteral("Disable Accessibility"),
                              QStringLiteral("Download APK"), QStringLiteral("Projectivy Website")};
    for (int id = 0; id < choices.size(); ++id) {
        auto* radio = new QRadioButton(choices.at(id), &dialog);
        // The first choice, Enable, is checked from the start, and an exclusive group keeps one
        // checked, so OK returns an id from 0 to 3.
        radio->setChecked(id == EnableService);
        group->addButton(radio, id);
        layout->addWidget(radio);
    }
    auto* warningLabel = new QLabel(warning, &dialog);
    warningLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(warningLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);

    // Any way of closing other than OK, the Cancel button included, returns -1.
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return -1;
    return group->checkedId();
}

void LauncherService::setServiceEnabled(const TargetDevice& device, bool enable)
{
    // There are three outcomes: no answer shows the unreachable text, a proven absence shows a
    // plain note, and only a proven install goes on.
    const DeviceCheck installed = DeviceHelpers(m_context).checkPackage(device, launcherPackage);
    if (!installed.answered()) {
        Prompt::critical(m_context.dialogParent(), QString(), unreachableText(installed.reason));
        return;
    }
    if (installed.no()) {
        Prompt::information(nullptr, QString(), QStringLiteral("Projectivy not installed"));
        return;
    }
    // The list is written back whole, so it must be the device's own: a
    // silent read taken for "no services" would drop the user's others.
    const DeviceProof read =
        runProven(device.line().shell("settings get secure enabled_accessibility_services").thenDone());
    // A read that printed something other than a service list is refused like a failed one, since
    // writing it back would put that text into the setting.
    if (!read.done() || !isAccessibilityServiceList(read.output)) {
        logfile(QStringLiteral("enabled_accessibility_services not read: ")
                + (read.output.isEmpty() ? read.reason : read.output));
        Prompt::critical(m_context.dialogParent(), QString(),
                         read.outcome == DeviceProof::Outcome::Unreachable
                             ? unreachableText(read.reason)
                             : QStringLiteral("Cannot read the accessibility settings of the device. See log."));
        return;
    }
    // The new value starts from the list just read; enable adds the component and disable removes
    // it.
    const QString list = enable ? withAccessibilityService(read.output, serviceComponent)
                                : withoutAccessibilityService(read.output, serviceComponent);
    const DeviceProof written = runProven(
        device.line().shell("settings put secure enabled_accessibility_services").word(list).thenDone());
    // A write that is not proven done stops before the status check, so no status is reported for
    // a change that did not take.
    if (!written.done()) {
        logfile(QStringLiteral("enabled_accessibility_services not written: ")
                + (written.output.isEmpty() ? written.reason : written.output));
        Prompt::critical(m_context.dialogParent(), QString(),
                         written.outcome == DeviceProof::Outcome::Unreachable
                             ? unreachableText(written.reason)
                             : QStringLiteral("The device did not take the accessibility settings. See log."));
        return;
    }

    // Android's own list decides; a device that did not answer lists nothing,
    // which after Disable would read as the outcome sought.
    const DeviceProof dumpsys = runProven(device.line().shell("dumpsys accessibility").thenDone());
    // Only an unreachable device stops here; any other failure still has its output checked below,
    // where a missing entry reads as not active.
    if (dumpsys.outcome == DeviceProof::Outcome::Unreachable) {
        logfile(unreachableText(dumpsys.reason));
        Prompt::critical(m_context.dialogParent(), QStringLiteral("Accessibility Status"),
                         unreachableText(dumpsys.reason));
        return;
    }
    // The label is passed too, for devices that list the service by its name rather than by its
    // component.
    if (accessibilityServiceActive(dumpsys.output, serviceComponent, launcherLabel)) {
        Prompt::information(nullptr, QStringLiteral("Accessibility Status"), QStringLiteral("Service is active"));
        logfile(QStringLiteral("Projectivy service is active (bound or enabled)."));
    } else {
        Prompt::warning(nullptr, QStringLiteral("Accessibility Status"), QStringLiteral("Service not active"));
        logfile(QStringLiteral("Projectivy service NOT active."));
    }
}

void LauncherService::downloadApk(const QString& folder)
{
    ActionContext& context = m_context;
    // The reply is capped at releaseReplyMaxBytes, and the query is parented to the dialog parent,
    // which also scopes the finished connection.
    auto* query = new WebQuery(webRequest(QUrl(WebAddresses::launcherReleaseApi()), userAgent), releaseReplyMaxBytes,
                               context.dialogParent());
    // folder is captured by value because downloadApk returns before the reply arrives.
    QObject::connect(query, &WebQuery::finished, context.dialogParent(), [&context, query, folder] {
        // deleteLater lets takeRelease still read the query in this call; the query is freed once
        // control returns to the event loop.
        query->deleteLater();
        takeRelease(context, *query, folder);
    });
    query->start(context.network());
}
