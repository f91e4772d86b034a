/*
 * Installs APKs chosen on this computer and uninstalls a package chosen on the device, both for
 * the device the ActionContext selects. Install picks files from a folder remembered in the
 * settings file, installs them one at a time through DeviceHelpers, and stores the first file's
 * folder once at least one install has worked. Uninstall checks that the package is present, asks
 * for confirmation, runs pm as a long job and reports through Prompt boxes, the log and the
 * context's job-done or job-failed notices.
 */
#include "tools/appinstaller.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
#include "core/devices/devicehelpers.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
#include "tools/uninstalldialog.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace {

const QString installKey = QStringLiteral("install");

// A missing or empty "install" setting falls back to the home folder.
QString installFolder(const QString& dataFolder)
{
    const QString folder = settingString(readSettingsFile(dataFolder), installKey);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

} // namespace

AppInstaller::AppInstaller(ActionContext& context)
    : m_context(context)
{
}

void AppInstaller::install()
{
    TargetDevice device;
    // When no device is selected, the method returns without showing anything.
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    const QStringList files = Prompt::instance().getOpenFileNames(
        parent, QString(), installFolder(m_context.dataFolder()),
        QStringLiteral("APK files (*.apk);;All files (*)"));
    // A cancelled file picker yields an empty list and ends the action.
    if (files.isEmpty())
        return;
    if (Prompt::question(parent, QStringLiteral("Install"), QStringLiteral("Install APKs?")) != Prompt::Yes)
        return;

    logfile(QStringLiteral("starting APK installation(s)"));
    DeviceHelpers helpers(m_context);
    QStringList failed;
    for (const QString& file : files) {
        // Each failure shows its own box.
        if (!helpers.installAPK(device, file))
            failed.append(QFileInfo(file).fileName());
    }
    // For example, 3 files with 1 failure give 2 installed.
    const int installed = files.size() - failed.size();
    // The folder of the first chosen file is remembered, even when that file was the one that
    // failed.
    if (installed > 0)
        updateSettingsFile(m_context.dataFolder(), {{installKey, QFileInfo(files.first()).path()}});

    // With a single file that failed, no summary is shown, because installAPK already showed that
    // file's box. With several, "2 of 3 APK(s) installed" gives a warning, and 0 installed gives a
    // critical box.
    if (failed.isEmpty()) {
        Prompt::information(parent, QString(), QStringLiteral("APK(s) installed.\nSee log for details."));
    } else if (files.size() > 1) {
        // One box for the whole choice: how many went in, and which did not.
        const QString summary = QStringLiteral("%1 of %2 APK(s) installed.\nNot installed: %3\nSee log for details.")
                                    .arg(installed)
                                    .arg(files.size())
                                    .arg(failed.join(QStringLiteral(", ")));
        if (installed > 0)
            Prompt::warning(parent, QString(), summary);
        else
            Prompt::critical(parent, QString(), summary);
    }
}

void AppInstaller::uninstall()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();

    logfile(QStringLiteral("open uninstall dialog"));
    uninstallDialog dialog(device, parent);
    dialog.setWindowModality(Qt::WindowModal);
    // Cancelling the dialog ends the action before anything is checked or sent.
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;
    const QString package = dialog.selectedPackage();
    const bool keep = dialog.keepData();

    if (package.isEmpty()) {
        Prompt::critical(parent, QString(), QStringLiteral("No file selected"));
        return;
    }
    const DeviceCheck installed = DeviceHelpers(m_context).checkPackage(device, package);
    // If the package check got no answer from the device, the reason is shown; an answer of "no"
    // stops with "not installed".
    if (!installed.answered()) {
        Prompt::critical(parent, QString(), unreachableText(installed.reason));
        return;
    }
    if (installed.no()) {
        Prompt::critical(parent, QString(), package + QStringLiteral(" not installed"));
        return;
    }
    if (Prompt::destructiveQuestion(parent, QStringLiteral("Uninstall"),
                                    QStringLiteral("Uninstall ") + package + QLatin1Char('?'))
        != Prompt::Yes)
        return;

    // With keep data chosen, -k keeps the app's data and cache.
    const AdbLine command = device.line()
                                .shell(keep ? FixedText("pm uninstall -k") : FixedText("pm uninstall"))
                                .word(package);
    logfile(QStringLiteral("uninstall: ") + command.text());
    // Stays -1 unless runLongJob stores an exit code; pmSucceeded judges both the code and the
    // output.
    int exitCode = -1;
    const QString output = m_context.runLongJob(command, QStringLiteral("Uninstall APK"), &exitCode);

    if (pmSucceeded(exitCode, output)) {
        Prompt::information(parent, QString(), QStringLiteral("Uninstalled"));
        logfile(package + QStringLiteral(" uninstalled"));
        m_context.showJobDone(QStringLiteral("Uninstall"), device, package);
    } else {
        Prompt::critical(parent, QString(), QStringLiteral("Uninstall failed"));
        logfile(package + QStringLiteral(" uninstall failed: ") + output.trimmed());
        m_context.showJobFailed(QStringLiteral("Uninstall"), device);
    }
}
