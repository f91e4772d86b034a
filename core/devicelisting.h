#pragma once

#include <QString>
#include <QStringList>

class AdbLine;
struct TargetDevice;

// Listing device folders with the busybox of the device work folder.

// The lines of a device command's output: split at every CR and every LF,
// empty pieces dropped. Blanks stay: they can be part of a name.
QStringList outputLines(const QString& output);

// Whether a line of busybox find's output is one of its error lines rather
// than a path: it begins with "find:" or with the busybox path, or it ends
// with ": Permission denied".
bool isFindErrorLine(const QString& line);

// The entries of folder from the output of its three finds (folders, links,
// files, each "-maxdepth 1" on fixDirectory(folder)): each group sorted by
// character code (upper case before lower case), then joined in that order.
// Dropped: the folder itself, error lines, and any line that is not a path
// directly inside folder.
QStringList folderEntries(const QString& folder, const QString& foldersOutput, const QString& linksOutput,
                          const QString& filesOutput);

// "busybox find PATH" with the busybox of the device work folder; the
// caller adds the tests.
AdbLine busyboxFind(const TargetDevice& device, const QString& path);
