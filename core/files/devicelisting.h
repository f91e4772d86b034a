#pragma once

#include "core/fixedtext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class AdbLine;
struct TargetDevice;

// Listing device folders with the busybox of the device work folder.

// The lines of a device command's output: split at every CR and every LF,
// empty pieces dropped. Blanks stay: they can be part of a name.
QStringList outputLines(const QString& output);

// What follows the tests of a find whose paths the program reads with
// printedPaths: each path ended by a NUL (a name may hold a line break, but
// no NUL), find's error lines left out (they would run into the paths), and
// one line break at the end.
FixedText printedPathsEnd();

// The paths of the output of such a find (read with runAdbCommandBytes), in
// the order find printed them. Text that no NUL ends is no path.
QStringList printedPaths(const QByteArray& output);

// The entries of folder from the output of its three finds (folders, links,
// files, each "-maxdepth 1" on fixDirectory(folder), ended by
// printedPathsEnd()): each group sorted by character code (upper case
// before lower case), then joined in that order. Dropped: the folder itself
// and any path that is not directly inside folder.
QStringList folderEntries(const QString& folder, const QByteArray& foldersOutput, const QByteArray& linksOutput,
                          const QByteArray& filesOutput);

// A device path as a list shows it: each CR and LF as the symbol "⏎", so
// that a name holding a line break reads as one entry, and as another one
// than the name before its break.
QString shownPath(const QString& path);

// "busybox find PATH" with the busybox of the device work folder; the
// caller adds the tests.
AdbLine busyboxFind(const TargetDevice& device, const QString& path);
