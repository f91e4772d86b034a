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

bool devicePathExists(const AdbLine& head, const QString& path)
{
    return pathExistsAnswer(runAdbCommand(pathExistsLine(head, path)));
}

bool deviceFolderExists(const AdbLine& head, const QString& path)
{
    return pathExistsAnswer(runAdbCommand(folderExistsLine(head, path)));
}
