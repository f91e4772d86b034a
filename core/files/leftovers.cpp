#include "core/files/leftovers.h"

#include "core/adbline.h"
#include "core/appinfo.h"
#include "core/files/devicelisting.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

const QString copyPrefix = QStringLiteral(".morvane-copy-");
const QString asidePrefix = QStringLiteral(".morvane-old-");
// Ext4, F2FS and the FAT family all end a name at 255 (bytes or UTF-16 units).
constexpr int longestName = 255;

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

QString unfinishedCopyPath(const QString& folder)
{
    return folder + copyPrefix + freshId();
}

QString putAsidePath(const QString& folder, const QString& name)
{
    const QString bare = asidePrefix + freshId();
    const QString named = bare + QLatin1Char('-') + name;
    return folder + (named.toUtf8().size() <= longestName ? named : bare);
}

Leftover leftoverOf(const QString& entryName)
{
    static const QRegularExpression copy(QStringLiteral("^\\.morvane-copy-[0-9a-f]{12}$"));
    static const QRegularExpression aside(QStringLiteral("^\\.morvane-old-[0-9a-f]{12}(?:-(.+))?$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    Leftover leftover;
    if (copy.match(entryName).hasMatch()) {
        leftover.kind = Leftover::Kind::Copy;
        return leftover;
    }
    const QRegularExpressionMatch match = aside.match(entryName);
    if (match.hasMatch()) {
        leftover.kind = Leftover::Kind::Original;
        const QString name = match.captured(1);
        // A name that could not stand in a folder of its own is none.
        if (name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')))
            leftover.realName = name;
    }
    return leftover;
}

QString keptOriginalName(const QString& hiddenName, const QString& realName, int n)
{
    if (realName.isEmpty()) {
        const QString visible = hiddenName.mid(1);
        return n <= 1 ? visible : visible + QStringLiteral(" (%1)").arg(n);
    }
    const QString mark = n <= 1 ? QStringLiteral(" (original)") : QStringLiteral(" (original %1)").arg(n);
    // Before the extension, so that the file still opens as what it is; a
    // name that starts with its only dot has none.
    const int dot = realName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == realName.size() - 1)
        return realName + mark;
    return realName.left(dot) + mark + realName.mid(dot);
}

AdbLine leftoversLine(const AdbLine& head, const QString& folder)
{
    AdbLine line = head;
    line.shell()
        .busybox(deviceWorkFolder, "find")
        .word(folder)
        .arg("-mindepth 1 -maxdepth 1 -name '.morvane-*'")
        .arg(printedPathsEnd());
    return line;
}
