/*
 * Appends the appops call to a copy of head: the package as one word, allow or deny, then the done
 * marker.
 */
#include "core/tools/storagepermission.h"

#include "core/adbline.h"

AdbLine storagePermissionLine(const AdbLine& head, const QString& package, bool allow)
{
    AdbLine line = head;
    line.shell("appops set --uid")
        .word(package)
        .arg("MANAGE_EXTERNAL_STORAGE")
        .arg(allow ? FixedText("allow") : FixedText("deny"))
        .thenDone();
    return line;
}
