#pragma once

#include "core/adbline.h"

#include <QList>
#include <QString>
#include <QStringList>

// adb push makes only the folders that files go into when the device does
// not speak shell_v2 (older boxes), so a restore leaves out the empty folders
// of a backup set (addons/packages, userdata/keymaps...). These helpers find
// them on the PC and make them on the device.

// The folders below root that hold nothing at all (hidden entries count), as
// paths relative to root, sorted. Links are not followed. A folder that holds
// only empty folders is not listed: making its deepest folders makes it too.
QStringList emptyFoldersBelow(const QString& root);

// The device commands that make deviceRoot + "/" + each folder: "mkdir -p"
// with every folder one word, ended by the marker that only their success
// prints (judge them with judgeDone). One line unless the folders do not fit one
// device command of an older adbd (4096 bytes for the whole request); then
// as few lines as fit. No folders, no lines.
QList<AdbLine> makeFoldersLines(const AdbLine& head, const QString& deviceRoot, const QStringList& folders);
