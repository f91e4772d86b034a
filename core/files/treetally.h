#pragma once

#include <QString>
#include <QtGlobal>

class AdbLine;

// The regular files below a device folder: how many, and their bytes. A copy
// is taken for whole only when source and target tally alike; a copy that
// stopped halfway leaves fewer files or bytes behind, whatever exit code adb
// reported (on a shell v1 device it reports 0 for everything).
struct TreeTally {
    bool valid = false; // the listing was read to its end without an error
    qint64 files = 0;
    qint64 bytes = 0;

    bool matches(const TreeTally& other) const
    {
        return valid && other.valid && files == other.files && bytes == other.bytes;
    }
    // A copy of this folder came whole: this tally was read, and came holds
    // at least its files and bytes (adb leaves out what it may not read and
    // still exits 0).
    bool isCoveredBy(const TreeTally& came) const
    {
        return valid && came.files >= files && came.bytes >= bytes;
    }
    // "1234 files, 5678 bytes", or "not readable".
    QString describe() const;
};

// Prints the size of every regular file below folder, then an end marker,
// with busybox from the device work folder.
AdbLine treeTallyLine(const AdbLine& head, const QString& folder);

// The tally of that output: valid only when every line is a size and the end
// marker came last, so an error of find or stat (a missing folder, an
// unreadable file, a lost device) leaves it invalid.
TreeTally treeTallyFromOutput(const QString& output);

// The same for a folder on the PC, as adb pushes it: regular files (links
// are no files here, nor on the device's side), hidden ones too.
TreeTally localTreeTally(const QString& folder);
