#pragma once

#include <QIcon>
#include <QString>

// A picture of the resources as an icon that stays sharp on a scaled screen:
// the PNG file at its own size together with its "@2x" sibling, drawn at
// twice the size, which a screen scaled by more than 1 takes instead. Null
// when the picture itself cannot be read. Read as the PNG it is: finding the
// format would first load every image plugin, a cost paid before the first
// frame.
QIcon resourceIcon(const QString& path);
