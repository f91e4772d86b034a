#include "core/kodi/kodifolders.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/devices/devicehelpers.h"
#include "core/files/devicepathcheck.h"
#include "core/kodi/kodipaths.h"
#include "core/runners.h"
#include "core/targetdevice.h"

KodiFolders::KodiFolders(ActionContext& context)
    : m_context(context)
{
}

bool KodiFolders::readRelocationFile(const TargetDevice& device, QString* text)
{
    if (!devicePathExists(device.line(), relocationFilePath()))
        return false;
    *text = runAdbCommand(device.line().shell("cat").word(relocationFilePath()));
    return true;
}

bool KodiFolders::isScoped(const TargetDevice& device)
{
    return DeviceHelpers(m_context).isScoped(device);
}

QString KodiFolders::kodiDataPath(const TargetDevice& device)
{
    QString text;
    if (readRelocationFile(device, &text))
        return dataFolderFromRelocation(text);
    return dataFolderOf(packageFolder(device.record.data_root, device.record.xbmcpackage, isScoped(device)));
}

QString KodiFolders::kodiDataPathInternal(const TargetDevice& device)
{
    QString text;
    if (readRelocationFile(device, &text))
        return dataFolderFromRelocation(text);
    return dataFolderOf(packageFolder(QStringLiteral("/sdcard/"), device.record.xbmcpackage, false));
}

QString KodiFolders::relocatedPackageFolder(const TargetDevice& device, bool* found, QString* fileValue)
{
    QString text;
    *found = readRelocationFile(device, &text);
    if (!*found)
        return QString();
    if (fileValue)
        *fileValue = relocationValue(text);
    return packageFolderFromRelocation(text);
}

QStringList KodiFolders::listStorageVolumes(const TargetDevice& device)
{
    // Without busybox the shell's "not found" line would pass for a volume.
    if (!DeviceHelpers(m_context).is_busybox(device))
        return QStringList();
    return storageVolumesFromFind(runAdbCommand(
        device.line().shell().busybox(deviceWorkFolder, "find /storage -type d -maxdepth 1")));
}

QString KodiFolders::packageFolderOnRoot(const TargetDevice& device, const QString& root)
{
    return packageFolder(root, device.record.xbmcpackage, isScoped(device));
}
