#pragma once

#include <QString>

// One copy of morvane per data folder: two would both rotate the log, so the
// previous run's log would be lost, and then write one database and one
// settings file. The lock is the file "morvane.lock" in the data folder,
// held while this copy runs.
class InstanceLock
{
public:
    static QString lockFilePath(const QString& dataDir);

    // Start-up's first step, before the log, the database or the settings are
    // touched. Takes the lock for this copy; a lock left by a copy that has
    // ended (it crashed, or the PC went off) is taken over. While another
    // copy runs, says that morvane is already running and answers false:
    // this copy must then stop. When no lock can be made at all (a full or
    // read-only disk), this copy runs without one rather than not at all.
    static bool claimForThisCopy(const QString& dataDir);

    // Lets go of the lock, as before the data folder is deleted: the copy
    // that restarts then takes a lock of its own, which this one's ending
    // must not remove.
    static void release();
};
