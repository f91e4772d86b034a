#include "core/devices/devicehelpers.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
#include "core/appinfo.h"
#include "core/devices/batterystatus.h"
#include "core/devices/processlist.h"
#include "core/devices/scopedstorage.h"
#include "core/files/devicefilepush.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The device work folder as the commands name it, without the trailing "/".
// A function, not a global: it is built from another file's global.
QString workFolder()
{
    return QDir::cleanPath(deviceWorkFolder);
}

// "ls PATH" answers either way in the device's own words: the path, or "No
// such file or directory" (and on shell v1 with exit code 0 both times).
// adb's error or silence is no answer; any other word of the device counts
// as "not there", so that the install that follows says what goes wrong.
DeviceCheck judgeListing(const QString& output, const QString& path)
{
    DeviceCheck check;
    check.output = output.trimmed();
    if (check.output.isEmpty() || isAdbDeviceError(output)) {
        check.reason = failureReason(output);
        return check;
    }
    check.answer = listingNamesPath(output, path) ? DeviceCheck::Answer::Yes : DeviceCheck::Answer::No;
    return check;
}

// The answer of a list that the device proved it printed whole (the done
// marker): shows, or not; no answer when the marker did not come back.
DeviceCheck listAnswer(const DeviceProof& listed, bool shows)
{
    DeviceCheck check;
    check.output = listed.output;
    if (!listed.done())
        check.reason = listed.reason;
    else
        check.answer = shows ? DeviceCheck::Answer::Yes : DeviceCheck::Answer::No;
    return check;
}

QString busyboxFailedText(const QString& reason)
{
    return QStringLiteral("busybox install failed. See log.\n") + reason;
}

} // namespace

DeviceHelpers::DeviceHelpers(ActionContext& context)
    : m_context(context)
{
}

DeviceCheck DeviceHelpers::checkPackage(const TargetDevice& device, const QString& package)
{
    const DeviceProof listed = runProven(device.line().shell("pm list packages").thenDone());
    const DeviceCheck check = listAnswer(listed, listed.output.contains(package));
    if (!check.answered())
        logfile(unreachableText(check.reason));
    else if (check.no())
        logfile(package + QStringLiteral(" not found"));
    return check;
}

bool DeviceHelpers::is_package(const TargetDevice& device, const QString& package)
{
    return checkPackage(device, package).yes();
}

DeviceCheck DeviceHelpers::checkPackageRunning(const TargetDevice& device, const QString& package)
{
    const DeviceProof listed = runProven(processListLine(device.line()));
    return listAnswer(listed, processListShowsPackage(listed.output, package));
}

QString DeviceHelpers::getprop(const TargetDevice& device, FixedText property)
{
    return runAdbCommand(device.line().shell("getprop").arg(property)).trimmed();
}

QString DeviceHelpers::devicename(const TargetDevice& device)
{
    return getprop(device, "ro.product.device");
}

QString DeviceHelpers::manufacturer(const TargetDevice& device)
{
    return getprop(device, "ro.product.manufacturer");
}

QString DeviceHelpers::devicerelease(const TargetDevice& device)
{
    return getprop(device, "ro.build.display.id");
}

int DeviceHelpers::getandroid(const TargetDevice& device)
{
    return androidReleaseNumber(getprop(device, "ro.build.version.release"));
}

DeviceProof DeviceHelpers::readProperty(const TargetDevice& device, FixedText property)
{
    return runProven(device.line().shell("getprop").arg(property).thenDone());
}

DeviceProof DeviceHelpers::readAndroidRelease(const TargetDevice& device, int* release)
{
    const DeviceProof read = readProperty(device, "ro.build.version.release");
    if (read.done())
        *release = androidReleaseNumber(read.output);
    return read;
}

QString DeviceHelpers::battery(const TargetDevice& device)
{
    return batteryText(runAdbCommand(device.line().shell("dumpsys battery")));
}

bool DeviceHelpers::busyboxStep(const AdbLine& line)
{
    const DeviceProof step = runProven(line);
    if (!step.output.isEmpty())
        logfile(step.output);
    if (step.done())
        return true;
    if (step.outcome == DeviceProof::Outcome::Unreachable) {
        reportUnreachable(nullptr, step.reason);
    } else {
        logfile(QStringLiteral("busybox install failed ") + line.text());
        Prompt::critical(nullptr, QString(), busyboxFailedText(step.reason));
    }
    return false;
}

bool DeviceHelpers::pushBusybox(const TargetDevice& device)
{
    const QString busybox = workFolder() + QStringLiteral("/busybox");
    const DeviceFilePush push = pushDeviceFile(device.line(), m_context.adbFilesFolder() + QStringLiteral("busybox"), busybox);
    if (!push.done) {
        logfile(QStringLiteral("busybox install failed "));
        logfile(push.output);
        Prompt::critical(nullptr, QString(), notPushedText(QStringLiteral("busybox install failed. See log."), {busybox}));
        return false;
    }
    logfile(push.output);
    // Installed means that the device said both steps were done: a device
    // that went away after the push ends adb's shell with no word at all.
    return busyboxStep(device.line().shell("chmod 755").workPath(deviceWorkFolder, "busybox").thenDone())
        && busyboxStep(
            device.line().shell().busybox(deviceWorkFolder, "--install -s").workPath(deviceWorkFolder).thenDone());
}

bool DeviceHelpers::is_busybox(const TargetDevice& device)
{
    if (runAdbCommand(device.line().shell("ls").workPath(deviceWorkFolder))
            .contains(QLatin1String("No such file or directory")))
        runAdbCommand(device.line().shell("mkdir -p").workPath(deviceWorkFolder));
    const DeviceCheck present = checkBusybox(device);
    if (present.yes())
        return true;
    if (!present.answered()) {
        // Nothing to install on a device that did not answer.
        reportUnreachable(nullptr, present.reason);
        return false;
    }
    return pushBusybox(device);
}

DeviceCheck DeviceHelpers::checkBusybox(const TargetDevice& device)
{
    // Only a listing of the file itself counts as there.
    const QString busybox = workFolder() + QStringLiteral("/busybox");
    return judgeListing(runAdbCommand(device.line().shell("ls").workPath(deviceWorkFolder, "busybox")), busybox);
}

void DeviceHelpers::busybox_permissions(const TargetDevice& device)
{
    runAdbCommand(device.line().shell("chmod 755").workPath(deviceWorkFolder, "busybox"));
}

bool DeviceHelpers::reinstallBusybox(const TargetDevice& device)
{
    runAdbCommand(device.line().shell("rm -r").workPath(deviceWorkFolder));
    // The fresh folder is the device's first word: one that is gone is told
    // so here, not with a failed push.
    if (!busyboxStep(device.line().shell("mkdir -p").workPath(deviceWorkFolder).thenDone()) || !pushBusybox(device))
        return false;
    busybox_permissions(device);
    return true;
}

bool DeviceHelpers::isScoped(const TargetDevice& device)
{
    if (!device.isValid())
        return false;
    return decideScopedStorage(
        device.line(), [](const AdbLine& probe) { return runCommandWithTimeout(probe); },
        [](const QString& line) { logfile(line); }, scopedProbeName());
}

bool DeviceHelpers::installAPK(const TargetDevice& device, const QString& filename)
{
    logfile(QStringLiteral("Installing ") + filename);
    const AdbLine command = device.line().arg("install -r").token(filename);
    QString output;
    int exitCode = -1;
    if (command.isValid()) {
        output = m_context.runLongJob(command, QStringLiteral("installing apk(s)"), &exitCode);
        logfile(command.text());
        logfile(output);
    }
    if (pmSucceeded(exitCode, output)) {
        m_context.showJobDone(QStringLiteral("Install"), device, QFileInfo(filename).fileName());
        return true;
    }
    Prompt::critical(m_context.dialogParent(), QString(), filename + QStringLiteral(" install failed.\nSee log."));
    m_context.showJobFailed(QStringLiteral("Install"), device);
    return false;
}
