/*
 * Checks the Kodi version installed on a device against the latest release published on the web,
 * and downloads a Kodi APK for a chosen architecture. checkVersion reads the installed versionName
 * over adb and gets the latest version through latestVersion. When the two differ it offers
 * download. download asks for an option in chooseDownloadOption, then starts a FileDownload that
 * runs on after download returns; its finished signal calls reportDownload, which reports the
 * outcome or offers to install the APK. latestVersion wraps fetchLatestRelease, which runs a local
 * event loop until the web query ends.
 */
#include "kodi/kodirelease.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/devices/devicehelpers.h"
#include "core/kodi/kodiversion.h"
#include "core/net/filedownload.h"
#include "core/net/versiontext.h"
#include "core/net/webaddresses.h"
#include "core/net/weblimits.h"
#include "core/net/webquery.h"
#include "core/net/webrequest.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The values double as the button group's ids, so checkedId maps straight onto them; NoOption is
// what a cancelled dialog gives.
enum DownloadOption { ArmV7a = 0, Arm64V8a = 1, Website = 2, NoOption = -1 };

// "Select Download Option": a bordered window without title-bar buttons.
int chooseDownloadOption(const QString& latest)
{
    // The dialog lives on the stack, and every widget below is parented to it, so all of them go
    // when the function returns.
    QDialog dialog;
    dialog.setStyleSheet(QStringLiteral("QDialog { border: 1px solid grey; }"));
    dialog.setWindowTitle(QStringLiteral("Select Download Option"));
    dialog.setFixedWidth(250);
    // CustomizeWindowHint with no other hint turns off the title bar's buttons.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("Kodi ") + latest, &dialog);
    // Plain text, so a version string is never read as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, Qt::AlignHCenter);

    auto* group = new QButtonGroup(&dialog);
    const struct {
        const char* name;
        const char* text;
        int id;
    } options[] = {
        {"armV7aButton", "Download v7a (32Bit)", ArmV7a},
        {"arm64V8aButton", "Download v8a (64Bit)", Arm64V8a},
        {"websiteButton", "Open website", Website},
    };
    for (const auto& option : options) {
        auto* button = new QRadioButton(QString::fromLatin1(option.text), &dialog);
        button->setObjectName(QString::fromLatin1(option.name));
        group->addButton(button, option.id);
        layout->addWidget(button);
    }
    // The group is exclusive by default and one button starts checked, so on Ok checkedId is
    // always one of the three ids.
    group->button(ArmV7a)->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setCenterButtons(true);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Any result but Accepted, such as Cancel or closing the window, gives NoOption.
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return NoOption;
    return group->checkedId();
}

// Runs once the transfer ends. Only Saved goes on to the success prompt; each other outcome shows
// an error box and returns.
void reportDownload(ActionContext& context, const FileDownload& download)
{
    const QString path = download.targetPath();
    switch (download.outcome()) {
    case FileDownload::Outcome::Saved:
        break;
    case FileDownload::Outcome::FileError:
        logfile(download.errorString());
        Prompt::critical(nullptr, QStringLiteral("File Error"), QStringLiteral("Failed to open file for writing at:\n") + path);
        return;
    case FileDownload::Outcome::NetworkError:
    case FileDownload::Outcome::Incomplete:
    // A transfer that ends while still Pending counts as a failed download.
    case FileDownload::Outcome::Pending:
        Prompt::critical(nullptr, QStringLiteral("Download Failed"),
                         QStringLiteral("Failed to download Kodi. See log\n") + download.errorString());
        logfile(QStringLiteral("Kodi download failed\n") + download.errorString());
        return;
    }
    // The one action button, "Install", is actionButton(0); Ok only closes the box.
    if (Prompt::choose(nullptr, Prompt::Icon::NoIcon, QStringLiteral("Download Success"),
                       QStringLiteral("Kodi downloaded. See log for details"), {QStringLiteral("Install")}, Prompt::Ok,
                       Prompt::NoButton)
        == Prompt::actionButton(0)) {
        // The device selected now, which need not be the one of the start.
        TargetDevice device;
        // If no device is chosen here, nothing is installed, but the success line below is still
        // logged.
        if (context.selectDevice(&device))
            DeviceHelpers(context).installAPK(device, path);
    }
    logfile(QStringLiteral("The Kodi APK file has been downloaded successfully to:\n") + path);
}

} // namespace

KodiRelease::KodiRelease(ActionContext& context)
    : m_context(context)
{
}

void KodiRelease::checkVersion()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    // Runs dumpsys on the device through adb and keeps the versionName line; installedKodiVersion
    // gives unknownKodiVersion() when it can't read one.
    const QString installed = installedKodiVersion(runAdbCommand(
        device.line().shell("dumpsys package org.xbmc.kodi | grep versionName")));
    if (installed != unknownKodiVersion())
        logfile(QStringLiteral("Installed Kodi version: ") + installed);
    else
        logfile(QStringLiteral("Failed to retrieve installed Kodi version."));

    QString failure; // why the latest version is unknown, for the box
    const QString latest =
        latestVersion(ReleaseField::TagName, QStringLiteral("Failed to fetch latest Kodi version: "), &failure);

    const QString title = QStringLiteral("Kodi Version Check");
    // failure is set only by latestVersion. When just the installed version is unknown, the box
    // shows the text alone.
    if (installed == unknownKodiVersion() || latest == unknownKodiVersion()) {
        const QString text = QStringLiteral("Cannot compare versions.\nInstalled Kodi Version: ") + installed
                             + QStringLiteral("\nLatest Stable Version: ") + latest;
        logfile(text);
        Prompt::information(parent, title, failure.isEmpty() ? text : text + QLatin1Char('\n') + failure);
        return;
    }
    const bool upToDate = isKodiUpToDate(installed, latest);
    // The short form is the one shown and offered. The full latest string is kept for the
    // comparison.
    const QString shortLatest = shortKodiVersion(latest);
    const QString text = QStringLiteral("Installed Kodi Version: ") + installed + QStringLiteral("\nLatest Stable Version: ")
                         + shortLatest
                         + (upToDate ? QStringLiteral("\nYour Kodi version is up to date.")
                                     : QStringLiteral("\nA newer version of Kodi is available."));
    logfile(text);
    if (upToDate) {
        Prompt::information(parent, title, text);
        return;
    }
    // Download is the default button. Cancel or closing the box leaves things as they are.
    if (Prompt::choose(parent, Prompt::Icon::NoIcon, title,
                       text + QStringLiteral("\n\nWould you like to download ") + shortLatest + QLatin1Char('?'),
                       {QStringLiteral("Download")}, Prompt::Cancel, Prompt::actionButton(0))
        == Prompt::actionButton(0))
        download();
}

void KodiRelease::download()
{
    bool settingsRead = false;
    // A failed read is only logged; with no "install" setting, the home folder is used.
    const QJsonObject settings = readSettingsFile(m_context.dataFolder(), &settingsRead);
    if (!settingsRead)
        logfile(QStringLiteral("Failed to open morvane.json"));
    QString folder = settingString(settings, QStringLiteral("install"));
    if (folder.isEmpty())
        folder = QDir::homePath();
    // Creates the folder and any missing parents, so the APK can be written straight into it.
    QDir().mkpath(folder);

    QString failure; // why the latest version is unknown, for the box
    // Fetched before the dialog, so its label can show the version. It is fetched even when the
    // user then opens the website.
    const QString latest =
        latestVersion(ReleaseField::NameElseTagName, QStringLiteral("Failed to fetch Kodi version: "), &failure);

    const int option = chooseDownloadOption(latest);
    if (option == NoOption)
        return;
    if (option == Website) {
        Prompt::instance().openUrl(QUrl(WebAddresses::kodiDownloadPage()));
        return;
    }
    // Checked only after the choice, so the website option works even when the version is unknown.
    if (latest == unknownKodiVersion()) {
        const QString text = QStringLiteral("Cannot download: Kodi version unknown. See log");
        Prompt::critical(nullptr, QStringLiteral("Error"), failure.isEmpty() ? text : text + QLatin1Char('\n') + failure);
        logfile(QStringLiteral("Download aborted: Unknown Kodi version"));
        return;
    }
    // Here option is ArmV7a or Arm64V8a, since NoOption and Website have returned.
    const KodiArchitecture architecture = option == ArmV7a ? KodiArchitecture::ArmV7a : KodiArchitecture::Arm64V8a;
    // A version holds only letters, digits, dots and dashes, so the name is
    // a plain one inside the folder.
    const QString name = kodiApkName(latest, architecture);

    // The window outlives the transfer, which is its child.
    ActionContext* context = &m_context;
    // Parented to the dialog parent rather than to anything of this object, so it lives on after
    // download returns.
    auto* transfer = new FileDownload(QDir(folder).filePath(name), context->dialogParent());
    // An APK is a zip archive.
    transfer->requireZipArchive();
    // Captures the context pointer, not this, so the handler needs nothing of this object once
    // download has returned. Using transfer as the connection's context drops the connection when
    // the transfer is deleted.
    QObject::connect(transfer, &FileDownload::finished, transfer, [context, transfer] { reportDownload(*context, *transfer); });
    transfer->start(context->network(), webRequest(QUrl(kodiApkUrl(WebAddresses::kodiMirror(), latest, architecture))));
}

// Returns unknownKodiVersion() in three cases: the fetch fails, the body is not a JSON object, or
// the value found does not look like a version. In each case failure is set and logged.
QString KodiRelease::latestVersion(ReleaseField field, const QString& fetchFailed, QString* failure)
{
    QByteArray body;
    if (!fetchLatestRelease(&body, failure)) {
        *failure = fetchFailed + *failure;
        logfile(*failure);
        return unknownKodiVersion();
    }
    bool isObject = false;
    const QString latest = latestKodiVersion(body, field, &isObject);
    if (!isObject)
        *failure = QStringLiteral("Failed to parse Kodi version JSON");
    // The version is shown, compared, and names the APK and its address.
    else if (latest != unknownKodiVersion() && !looksLikeVersion(latest))
        *failure = QStringLiteral("Latest Kodi release: ") + noValidVersionText();
    else
        return latest;
    logfile(*failure);
    return unknownKodiVersion();
}

bool KodiRelease::fetchLatestRelease(QByteArray* body, QString* error)
{
    // The request carries its own user agent, and releaseReplyMaxBytes bounds how much of the
    // reply is kept.
    WebQuery query(webRequest(QUrl(WebAddresses::kodiReleaseApi()), QByteArrayLiteral("morvane/1.0")),
                   releaseReplyMaxBytes);
    QEventLoop loop;
    QObject::connect(&query, &WebQuery::finished, &loop, &QEventLoop::quit);
    query.start(m_context.network());
    // The query can end inside start. Then finished has already fired, and a loop started now
    // would not be quit by it, so the loop runs only while the query is still pending.
    if (query.outcome() == WebQuery::Outcome::Pending) {
        const EventWait waiting;
        loop.exec();
    }
    // The loop also ends when the application quits; the query then closes
    // its connection as it goes.
    if (query.outcome() == WebQuery::Outcome::Pending) {
        *error = QStringLiteral("The application is closing");
        return false;
    }
    // Finished but not answered: errorString gives the reason for the caller's box.
    if (!query.answered()) {
        *error = query.errorString();
        return false;
    }
    *body = query.body();
    return true;
}
