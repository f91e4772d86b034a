/*
 * Builds the appops line that sets MANAGE_EXTERNAL_STORAGE to allow or deny for a package, on a
 * copy of the device's head line.
 */
#include "core/storagepermission.h"

#include "core/adbline.h"

AdbLine storagePermissionLine(const AdbLine& head, const QString& package, bool allow)
{
    AdbLine line = head;
    line.shell(QStringLiteral("appops set --uid"))
        .word(package)
        .arg(QStringLiteral("MANAGE_EXTERNAL_STORAGE"))
        .arg(allow ? QStringLiteral("allow") : QStringLiteral("deny"));
    return line;
}

bool storagePermissionSet(const QString& output)
{
    // Success is judged from the answer alone: output that is empty or all whitespace counts as
    // set.
    return output.trimmed().isEmpty();
}
