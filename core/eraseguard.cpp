/*
 * Checks paths only, in order: nothing empty or relative, folder equal to expected after
 * cleanPath, home not the root, folder strictly below home.
 */
#include "core/eraseguard.h"

#include <QDir>

bool isErasableDataFolder(const QString& folder, const QString& expected, const QString& home)
{
    if (folder.isEmpty() || expected.isEmpty() || home.isEmpty())
        return false;
    if (QDir::isRelativePath(folder) || QDir::isRelativePath(expected) || QDir::isRelativePath(home))
        return false;
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanHome = QDir::cleanPath(home);
    if (cleanFolder != QDir::cleanPath(expected))
        return false;
    if (QDir(cleanHome).isRoot())
        return false;
    // The added "/" keeps "/home/ab" from counting as inside "/home/a", and makes home itself
    // fail.
    return cleanFolder.startsWith(cleanHome + QLatin1Char('/'));
}
