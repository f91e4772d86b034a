#include "core/files/devicepathcheck.h"

#include "core/adbline.h"

namespace {

DeviceCheck check(const AdbLine& head, FixedText test, const QString& path)
{
    AdbLine line = head;
    line.shell(test).word(path).answerYesNo();
    return runCheck(line);
}

} // namespace

DeviceCheck checkPathExists(const AdbLine& head, const QString& path)
{
    return check(head, "test -e", path);
}

DeviceCheck checkFolderExists(const AdbLine& head, const QString& path)
{
    return check(head, "test -d", path);
}
