/*
 * Plain string helpers for device paths and for the PC names of device entries; none of them
 * touches the device or the disk.
 */
#include "core/files/devicepaths.h"

#include "core/appinfo.h"

QString normalizeStorageRoot(const QString& root)
{
    QString normal = root;
    if (!normal.startsWith(QLatin1Char('/')))
        normal.prepend(QLatin1Char('/'));
    if (!normal.endsWith(QLatin1Char('/')))
        normal.append(QLatin1Char('/'));
    return normal;
}

QString fixDirectory(const QString& dirname)
{
    // The same rule as for a storage root.
    return normalizeStorageRoot(dirname);
}

// Trailing slashes go first so "/a/b/" and "/a/b" give the same parent; "/a" gives "/" because
// left(0) is empty, and a path without a slash gives "/" too.
QString parentFolder(const QString& folder)
{
    QString path = folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return fixDirectory(slash < 0 ? QString() : path.left(slash));
}

// A path without any slash is treated as the folder itself: "abc" gives "abc/".
QString folderOfEntry(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    QString folder = slash < 0 ? path : path.left(slash);
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    return folder;
}

QString entryName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString localPlainName(const QString& deviceName)
{
    QString name = deviceName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Example: "a/b:c" gives "a_b:c", and "a_b_c" when platformCode is 1.
    if (platformCode == 1) {
        name.replace(QLatin1Char('\\'), QLatin1Char('_'));
        name.replace(QLatin1Char(':'), QLatin1Char('_'));
    }
    // Only these exact names get the prefix: ".." becomes "_..", while "..x" stays as it is.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name.prepend(QLatin1Char('_'));
    return name;
}

bool isPlainTypedName(const QString& name)
{
    // ".." anywhere is refused, so "a..b" is not a plain name either.
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}
