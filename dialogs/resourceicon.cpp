/*
 * Builds icons from resource PNGs: readPng reads a file strictly as PNG, and resourceIcon adds the
 * "@2x" sibling when one exists.
 */
#include "dialogs/resourceicon.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace {

QPixmap readPng(const QString& path)
{
    // A missing file gives a null pixmap without creating a reader.
    if (!QFile::exists(path))
        return QPixmap();
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QIcon resourceIcon(const QString& path)
{
    const QPixmap picture = readPng(path);
    if (picture.isNull())
        return QIcon();
    QIcon icon(picture);
    QString doublePath = path;
    doublePath.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    QPixmap doubled = readPng(doublePath);
    if (!doubled.isNull()) {
        doubled.setDevicePixelRatio(2);
        icon.addPixmap(doubled);
    }
    return icon;
}
