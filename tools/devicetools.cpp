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
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString deviceTmp = QStringLiteral("/data/local/tmp/");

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
    const QString download = settingString(readSettingsFile(m_context.dataFolder()), QStringLiteral("download"));
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".png");
    const QString onDevice = deviceTmp + name;

    const AdbLine capture = device.line().shell("screencap -p").word(onDevice);
    const QString captured = runAdbCommand(capture);
    logfile(capture.text());
    if (!captured.isEmpty()) {
        logfile(captured);
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Screenshot failed: ") + captured);
        return;
    }

    const QString folder = device.record.pulldir.isEmpty() ? download : device.record.pulldir;
    const AdbLine pull = device.line().pull(onDevice, folder);
    int exitCode = -1;
    const QString pulled = runAdbCommand(pull, &exitCode);
    logfile(pull.text());
    logfile(pulled);

    // A file of that name may be there from a shot of the same second.
    const QString onPc = folder + QLatin1Char('/') + name;
    if (!pullSucceeded(exitCode, pulled) || !QFileInfo::exists(onPc)) {
        logfile(QStringLiteral("Error: Pulled file does not exist at ") + onPc);
        Prompt::critical(m_context.dialogParent(), QString(),
                         QStringLiteral("Failed to pull screenshot: File not found at ") + onPc);
        return;
    }
    const AdbLine remove = device.line().shell("rm").word(onDevice);
    const QString removed = runAdbCommand(remove);
    logfile(remove.text());
    logfile(removed);
    Prompt::information(m_context.dialogParent(), QString(),
                        QStringLiteral("Screenshot ") + name + QStringLiteral(" copied to ") + folder);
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
    const QStringList lines = deviceInfoValueLines(logDeviceInfo(helpers, device));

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
        logfile(unreachableText(su.reason));
        Prompt::critical(parent, QString(), unreachableText(su.reason));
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
    const QString reason = mounted.outcome == DeviceProof::Outcome::Unreachable ? unreachableText(mounted.reason)
                                                                                : mounted.reason;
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
