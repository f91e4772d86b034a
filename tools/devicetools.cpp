#include "tools/devicetools.h"

#include "core/actioncontext.h"
#include "core/adbanswers.h"
#include "core/appinfo.h"
#include "core/deviceproof.h"
#include "core/devices/devicehelpers.h"
#include "core/devices/deviceinfo.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
#include "core/tools/aaptbadging.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

const QString deviceTmp = QStringLiteral("/data/local/tmp/");

// Gives the pulled file the screenshot's name in the folder, or the first
// free one after it ("20240131_235959-2.png"): a file that is there already,
// from a shot of the same second or of the user's, is never replaced.
// Empty, with the reason, when the file cannot be moved there.
QString keepUnderFreeName(const QString& pulled, const QString& folder, const QString& stamp, QString* error)
{
    const QDir dir(folder);
    for (int n = 1; n < 1000; ++n) {
        const QString name = stamp + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n)) + QStringLiteral(".png");
        // Qt's rename refuses a name that exists, and does so atomically
        // where the system can.
        QFile file(pulled);
        if (file.rename(dir.filePath(name)))
            return name;
        if (!QFileInfo::exists(dir.filePath(name))) {
            *error = QStringLiteral("Cannot write ") + dir.filePath(name) + QStringLiteral(": ") + file.errorString();
            return QString();
        }
    }
    *error = QStringLiteral("No free name for the screenshot in ") + folder;
    return QString();
}

// Removes the screenshot from the device, proven: empty when it is gone,
// else a line for the box that says it may be left there, and why.
QString removeScreenshot(const TargetDevice& device, const QString& onDevice)
{
    const AdbLine remove = device.line().shell("rm -f").word(onDevice).thenDone();
    int exitCode = -1;
    const QString removed = runAdbCommand(remove, &exitCode);
    logfile(remove.text());
    logfile(removed);
    const DeviceProof proof = judgeDone(exitCode, removed);
    if (proof.done())
        return QString();
    logfile(QStringLiteral("Screenshot removal not confirmed: ") + onDevice + QStringLiteral(": ") + proof.reason);
    return QStringLiteral("\nIts removal from the device was not confirmed (") + proof.reason + QStringLiteral("): ")
           + onDevice;
}

} // namespace

DeviceTools::DeviceTools(ActionContext& context)
    : m_context(context)
{
}

void DeviceTools::screenshot()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    const QString download = settingString(readSettingsFile(m_context.dataFolder()), QStringLiteral("download"));
    const QString folder = device.record.pulldir.isEmpty() ? download : device.record.pulldir;
    // As the file manager's pull: only into a folder that is there, and
    // nothing is taken before that is known.
    if (!QFileInfo(folder).isDir()) {
        logfile(QStringLiteral("Pull destination does not exist: ") + folder);
        Prompt::critical(parent, QString(), QStringLiteral("Pull destination does not exist"));
        return;
    }
    // adb pull replaces whatever has the name it writes, and leaves what it
    // wrote when it fails: it writes a file of the program's own, which takes
    // a free name only once the pull is judged good.
    QTemporaryFile staging(QDir(folder).filePath(QStringLiteral(".morvane-screenshot-XXXXXX")));
    if (!staging.open()) {
        const QString error = QStringLiteral("Cannot write to ") + folder + QStringLiteral(": ") + staging.errorString();
        logfile(error);
        Prompt::critical(parent, QString(), error);
        return;
    }
    const QString stagingPath = staging.fileName();
    staging.setAutoRemove(false);
    staging.close();
    // Once named, it is no longer there to remove.
    const auto dropStaging = qScopeGuard([&stagingPath] { QFile::remove(stagingPath); });

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString onDevice = deviceTmp + stamp + QStringLiteral(".png");
    const AdbLine capture = device.line().shell("screencap -p").word(onDevice).thenDone();
    int exitCode = -1;
    const QString captured = runAdbCommand(capture, &exitCode);
    logfile(capture.text());
    const DeviceProof shot = judgeDone(exitCode, captured);
    if (!shot.done()) {
        logfile(captured);
        if (isAdbDeviceError(captured)) {
            // adb did not reach the device: nothing was made there.
            reportUnreachable(parent, shot.reason);
            return;
        }
        const QString left = removeScreenshot(device, onDevice);
        Prompt::critical(parent, QString(),
                         QStringLiteral("Screenshot failed: ") + (shot.output.isEmpty() ? shot.reason : shot.output.trimmed())
                             + left);
        return;
    }

    const AdbLine pull = device.line().pull(onDevice, stagingPath);
    const QString pulled = runAdbCommand(pull, &exitCode);
    logfile(pull.text());
    logfile(pulled);
    const bool pulledWhole = pullSucceeded(exitCode, pulled);
    // Gone from the device whether the pull worked or not.
    const QString left = removeScreenshot(device, onDevice);
    if (!pulledWhole) {
        const QString reason = failureReason(pulled);
        logfile(QStringLiteral("Error: screenshot not pulled to ") + folder + QStringLiteral(": ") + reason);
        Prompt::critical(parent, QString(), QStringLiteral("Failed to pull screenshot: ") + reason + left);
        return;
    }
    QString error;
    const QString name = keepUnderFreeName(stagingPath, folder, stamp, &error);
    if (name.isEmpty()) {
        logfile(error);
        Prompt::critical(parent, QString(), QStringLiteral("Failed to pull screenshot: ") + error + left);
        return;
    }
    Prompt::information(parent, QString(),
                        QStringLiteral("Screenshot ") + name + QStringLiteral(" copied to ") + folder + left);
}

void DeviceTools::reboot()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    if (Prompt::destructiveQuestion(m_context.dialogParent(), QStringLiteral("Reboot Device"),
                                    QStringLiteral("Reboot Device?"), Prompt::Yes | Prompt::No)
        != Prompt::Yes)
        return;
    logfile(QStringLiteral("rebooting device"));
    rebootDevice(device);

    // The device of the reboot, not whichever row is current after the wait.
    if (!device.record.isusb) {
        const QString output = runAdbCommand(AdbLine::withoutDevice().arg("disconnect").token(device.serial));
        logfile(output);
        logfile(QStringLiteral("disconnect: ") + device.serial);
    }
    m_context.showDeviceStatus(device.record, QStringLiteral("Disconnected"));
}

void DeviceTools::rebootDevice(const TargetDevice& device)
{
    if (device.isValid())
        runAdbCommandWithin(device.line().arg("reboot"), m_rebootWaitMs);
}

void DeviceTools::systemInformation()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    DeviceHelpers helpers(m_context);
    const DeviceInfo info = logDeviceInfo(helpers, device);
    if (!info.read) {
        // No value is made up for a device that did not give it.
        Prompt::critical(m_context.dialogParent(), QString(), info.problem);
        return;
    }
    const QStringList lines = deviceInfoValueLines(info);

    QDialog dialog(m_context.dialogParent());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog.setWindowTitle(device.record.description);
    auto* layout = new QVBoxLayout(&dialog);
    for (const QString& line : lines) {
        auto* label = new QLabel(line, &dialog);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // Wider only when a value from the device needs it.
    dialog.setFixedWidth(qMax(350, dialog.sizeHint().width()));
    dialog.setModal(true);
    Prompt::instance().execDialog(&dialog);
}

void DeviceTools::apkPackageName()
{
    const QString file = Prompt::instance().getOpenFileName(m_context.dialogParent(), QStringLiteral("Open APK File"),
                                                            QDir::homePath(),
                                                            QStringLiteral("APK Files (*.apk);;All Files (*)"));
    if (file.isEmpty())
        return;
    const QString output = runProgramProcessingEvents(m_context.adbFilesFolder() + QStringLiteral("aapt"),
                                                      {QStringLiteral("dump"), QStringLiteral("badging"), file});
    const QStringList names = badgingPackageNames(output);
    if (names.isEmpty()) {
        logfile(QStringLiteral("package name query: no package name for ") + file);
        logfile(output);
        Prompt::critical(m_context.dialogParent(), QString(),
                         QStringLiteral("No package name found in ") + file + QStringLiteral(". See log."));
        return;
    }
    for (const QString& name : names) {
        logfile(QStringLiteral("package name query: ") + name);
        Prompt::information(m_context.dialogParent(), QString(), name);
    }
}

void DeviceTools::mountSystem(const QString& mode)
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    const DeviceCheck su = checkSu(device);
    if (!su.answered()) {
        reportUnreachable(parent, su.reason);
        return;
    }
    if (su.no()) {
        Prompt::critical(parent, QString(), QStringLiteral("Root required!"));
        return;
    }
    const bool readOnly = mode == QLatin1String("ro");
    const DeviceProof mounted = remount(device, mode);
    if (mounted.done()) {
        Prompt::information(parent, QString(),
                            readOnly ? QStringLiteral("/ partition is read-only")
                                     : QStringLiteral("/ partition is read-write"));
        return;
    }
    const QString reason = mounted.reasonText();
    logfile(QStringLiteral("remount ") + mode + QStringLiteral(" of / failed: ") + reason);
    Prompt::critical(parent, QString(),
                     (readOnly ? QStringLiteral("filesystem not remounted r/o!")
                               : QStringLiteral("filesystem not mounted read-write"))
                         + QLatin1Char('\n') + reason);
}

DeviceCheck DeviceTools::checkSu(const TargetDevice& device)
{
    return runCheck(device.line().shell().workPath(deviceWorkFolder, "which").arg("su").answerYesNo());
}

bool DeviceTools::is_su(const TargetDevice& device)
{
    return checkSu(device).yes();
}

DeviceProof DeviceTools::remount(const TargetDevice& device, const QString& mode)
{
    runAdbCommand(device.line().shell().workPath(deviceWorkFolder, "which").arg("su"));
    // mount says nothing when it worked; the marker, printed only after su
    // and mount both succeeded, says it instead.
    return runProven(device.line()
                         .shell("su -c")
                         .workPath(deviceWorkFolder, "mount")
                         .arg(" -o")
                         .word(mode + QStringLiteral(",remount"))
                         .arg("/")
                         .thenDone());
}

bool DeviceTools::mount_system(const TargetDevice& device, const QString& mode)
{
    return remount(device, mode).done();
}
