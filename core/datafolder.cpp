#include "core/datafolder.h"

#include "core/appinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace DataFolder {

namespace {

// The part of the data folder below the home folder: "/.travik/".
QString belowHome()
{
    return dataDirectory().mid(QDir::homePath().size());
}

// Why the home folder is no place for the data folder, or empty.
QString homeProblem()
{
    const QString home = QDir::homePath();
    if (QDir(home).isRoot()) {
        if (platformCode != 1 && qEnvironmentVariableIsEmpty("HOME"))
            return QStringLiteral("HOME is not set, so morvane does not know your home folder");
        return QStringLiteral("the home folder is the root folder ") + home;
    }
    if (QDir::isRelativePath(home))
        return QStringLiteral("HOME names no absolute folder (") + home + QLatin1Char(')');
    const QFileInfo info(home);
    if (!info.exists())
        return QStringLiteral("the home folder ") + home + QStringLiteral(" does not exist");
    if (!info.isDir())
        return QStringLiteral("the home folder ") + home + QStringLiteral(" is not a folder");
    return QString();
}

} // namespace

QString displayName()
{
    const QString home = QDir::homePath();
    if (QDir(home).isRoot() || QDir::isRelativePath(home))
        return QLatin1Char('~') + belowHome();
    return dataDirectory();
}

QString prepare()
{
    const QString problem = homeProblem();
    if (!problem.isEmpty())
        return problem;

    const QString home = QDir::homePath();
    // One level at a time: QDir::mkpath does not say why it failed.
    const QStringList levels = belowHome().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = home;
    for (const QString& level : levels) {
        path += QLatin1Char('/') + level;
        const QFileInfo info(path);
        if (info.isDir())
            continue;
        if (info.isSymLink() && !info.exists())
            return QStringLiteral("it is a link to ") + info.symLinkTarget() + QStringLiteral(", which does not exist");
        if (info.exists())
            return path == QDir::cleanPath(dataDirectory()) ? QStringLiteral("a file of that name is in its place")
                                                            : QStringLiteral("a file is in the place of ") + path;
        // The system's reason is read at once, before another call sets it.
        if (!QDir(home).mkdir(path))
            return QStringLiteral("it cannot be made (") + qt_error_string() + QLatin1Char(')');
    }
    return QString();
}

QString unusableText(const QString& problem)
{
    return QStringLiteral("morvane cannot use its data folder ") + displayName() + QStringLiteral(":\n") + problem
        + QStringLiteral(".\nNothing is read or saved there, and the window opens without the device table.");
}

} // namespace DataFolder
