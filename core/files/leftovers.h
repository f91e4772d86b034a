#pragma once

#include <QString>

class AdbLine;

// The hidden names under which the file manager does its work in a device
// folder, and what a job that the device cut off leaves under them.
//
// A copy (or a push) goes to ".morvane-copy-ID" beside its target and takes
// the real name only when it is whole. A replace first puts the entry that
// stood there aside as ".morvane-old-ID-NAME", so that an original left by
// a device that went away between the two renames can go back to NAME.

// A fresh name in folder (which ends in "/") for a copy in progress.
QString unfinishedCopyPath(const QString& folder);

// A fresh name in folder for the entry called name while a replace puts the
// new one in its place. It carries name when the whole fits in one file
// name of the device (255 bytes); else it carries none, and a leftover of it
// cannot go back by itself.
QString putAsidePath(const QString& folder, const QString& name);

// What an entry name in a device folder is to the file manager.
struct Leftover {
    enum class Kind {
        None,     // a name of the user's, or of another part of the program
        Copy,     // a copy that never took its name: it can go
        Original, // an entry put aside by a replace: it must come back
    };
    Kind kind = Kind::None;
    // Of an original: the name it had, empty when its hidden name does not
    // carry one.
    QString realName;
};
Leftover leftoverOf(const QString& entryName);

// The visible name under which an original is kept when its own name is
// taken: "photo (original).jpg", then "photo (original 2).jpg" for n 2 on.
// An original whose name is not known is kept under its hidden name
// without the leading dot.
QString keptOriginalName(const QString& hiddenName, const QString& realName, int n);

// Lists the entries of folder whose names are hidden names of the program
// (read with printedPaths; the echo at the end tells an answer from silence).
AdbLine leftoversLine(const AdbLine& head, const QString& folder);
