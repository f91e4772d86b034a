#include "core/files/devicepathcheck.h"

#include "core/adbline.h"
#include "core/runners.h"

#include <QStringList>

namespace {

FixedText presentMarker()
{
    return "morvane-path-present";
}

AdbLine testLine(const AdbLine& head, FixedText test, const QString& path)
{
    AdbLine line = head;
    line.shell(test).word(path).arg("&& echo").arg(presentMarker());
    return line;
}

} // namespace

AdbLine pathExistsLine(const AdbLine& head, const QString& path)
{
    return testLine(head, "test -e", path);
}

AdbLine folderExistsLine(const AdbLine& head, const QString& path)
{
    return testLine(head, "test -d", path);
}

bool pathExistsAnswer(const QString& output)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed() == presentMarker())
            return true;
    }
    return false;
}

DeviceCheck checkPathExists(const AdbLine& head, const QString& path)
{
    AdbLine line = head;
    line.shell("test -e").word(path).answerYesNo();
    return runCheck(line);
}

DeviceCheck checkFolderExists(const AdbLine& head, const QString& path)
{
    AdbLine line = head;
    line.shell("test -d").word(path).answerYesNo();
    return runCheck(line);
}

bool devicePathExists(const AdbLine& head, const QString& path)
{
    return pathExistsAnswer(runAdbCommand(pathExistsLine(head, path)));
}

bool deviceFolderExists(const AdbLine& head, const QString& path)
{
    return pathExistsAnswer(runAdbCommand(folderExistsLine(head, path)));
}
