#pragma once

#include <QString>

// A real small file system for the tests of a full disk: a tmpfs mounted on
// a folder (made when missing), holding copies of the files the folder held,
// and unmounted when this goes. Mounting needs root, as CI runs; elsewhere
// isMounted() is false and the test skips.
//
//   SmallDisk disk(env.dataDir());
//   if (!disk.isMounted()) QSKIP(...);
//   ... put the files that must be there ...
//   QVERIFY(disk.fill());   // nothing more fits now
class SmallDisk
{
public:
    explicit SmallDisk(const QString& folder, int kilobytes = 256);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    // Why the mount failed.
    QString error() const { return m_error; }

    // Takes every free block with a filler file, then gives back freeBlocks
    // blocks of 4096 bytes (a file that grows into them gets them, the next
    // block fails with "No space left on device").
    bool fill(int freeBlocks = 0);
    // Removes the filler: the disk has room again.
    void unfill();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_error;
};
