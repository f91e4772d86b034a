/*
 * Finds where Kodi's data folder lies on a device. It reads the relocation file over adb first,
 * and falls back to the default folder under the package only when the device plainly answers that
 * no such file exists. It also writes and removes that file and lists storage volumes. All of this
 * runs through the ActionContext held by reference, which must therefore outlive the object.
 */
#include "core/kodi/kodifolders.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/devices/devicehelpers.h"
#include "core/kodi/kodipaths.h"
#include "core/programlog.h"
#include "core/runners.h"
#include "core/targetdevice.h"

KodiFolders::KodiFolders(ActionContext& context)
    : m_context(context)
{
}

DeviceCheck KodiFolders::readRelocation(const TargetDevice& device)
{
    // A relocation file whose text points nowhere is logged and turned into a No, so callers treat
    // it as absent. An unanswered read is logged and passed on unchanged.
    DeviceCheck read = runCheck(relocationReadLine(device.line()));
    if (!read.answered()) {
        logfile(unreachableText(read.reason));
    } else if (read.yes() && !isRelocationText(read.output)) {
        logfile(relocationFilePath() + QStringLiteral(" does not point Kodi anywhere, so it counts as none: \"")
                + relocationText(read.output) + QLatin1Char('"'));
        read.answer = DeviceCheck::Answer::No;
    }
    return read;
}

bool KodiFolders::readRelocationFile(const TargetDevice& device, QString* text, DeviceCheck* answer)
{
    const DeviceCheck read = readRelocation(device);
    if (answer)
        *answer = read;
    if (read.yes())
        *text = read.output;
    // text is written only on a yes; otherwise it keeps its old value.
    return read.yes();
}

QString KodiFolders::relocatedDataFolder(const TargetDevice& device, DeviceCheck* answer)
{
    QString text;
    return readRelocationFile(device, &text, answer) ? dataFolderFromRelocation(text) : QString();
}

bool KodiFolders::isScoped(const TargetDevice& device)
{
    return DeviceHelpers(m_context).isScoped(device);
}

QString KodiFolders::kodiDataPath(const TargetDevice& device, DeviceCheck* answer)
{
    DeviceCheck read;
    const QString relocated = relocatedDataFolder(device, &read);
    if (answer)
        *answer = read;
    // Any answer but a clear No returns the relocated folder. That folder is empty when the device
    // did not answer, so an unreachable device gets no guessed default.
    if (!read.no())
        return relocated;
    return dataFolderOf(packageFolder(device.record.data_root, device.record.xbmcpackage, isScoped(device)));
}

QString KodiFolders::kodiDataPathInternal(const TargetDevice& device, DeviceCheck* answer)
{
    DeviceCheck read;
    const QString relocated = relocatedDataFolder(device, &read);
    if (answer)
        *answer = read;
    if (!read.no())
        return relocated;
    // Makes the same choice, but the default is always looked up under /sdcard/ with an unscoped
    // layout, whatever the device record holds.
    return dataFolderOf(packageFolder(QStringLiteral("/sdcard/"), device.record.xbmcpackage, false));
}

QString KodiFolders::relocatedPackageFolder(const TargetDevice& device, bool* found, QString* fileValue,
                                            DeviceCheck* answer)
{
    QString text;
    *found = readRelocationFile(device, &text, answer);
    if (!*found)
        return QString();
    if (fileValue)
        *fileValue = relocationValue(text);
    return packageFolderFromRelocation(text);
}

DeviceProof KodiFolders::writeRelocation(const TargetDevice& device, const QString& packageFolder)
{
    return runProven(relocationWriteLine(device.line(), packageFolder));
}

DeviceProof KodiFolders::removeRelocation(const TargetDevice& device)
{
    return runProven(relocationRemoveLine(device.line()));
}

QStringList KodiFolders::listStorageVolumes(const TargetDevice& device)
{
    // Without busybox the shell's "not found" line would pass for a volume.
    if (!DeviceHelpers(m_context).is_busybox(device))
        return QStringList();
    // find lists /storage itself and the folders directly inside it, and storageVolumesFromFind()
    // builds the volume list from that output.
    return storageVolumesFromFind(runAdbCommand(
        device.line().shell().busybox(deviceWorkFolder, "find /storage -type d -maxdepth 1")));
}

QString KodiFolders::packageFolderOnRoot(const TargetDevice& device, const QString& root)
{
    // Applies the same scoped test as kodiDataPath(), but to a root that the caller names.
    return packageFolder(root, device.record.xbmcpackage, isScoped(device));
}
