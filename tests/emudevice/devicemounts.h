#pragma once

#include <string>
#include <utility>
#include <vector>

// The file system that the device's services see, set up once by the device
// program in a user and mount namespace of its own (so nothing it mounts,
// and nothing a device command does as "root", reaches the host): the root
// folder read-only except /data, /storage, /dev and /tmp, the host's
// /dev/null, volumes made read-only, and volumes that are a small tmpfs
// holding a copy of their folder, so that they fill up. Every service child
// starts from a copy of these mounts.
class DeviceMounts
{
public:
    struct Volume
    {
        std::string path; // inside the root, e.g. "/storage/1A2B-3C4D"
        bool readOnly = false;
        long long freeBytes = -1; // >= 0: a tmpfs with this much room left
    };

    // Must run while the process has a single thread.
    bool setUp(const std::string& root, const std::vector<Volume>& volumes, std::string& error);
    // Copies the content of the tmpfs volumes back into their folders, so
    // that the root folder holds what the device wrote there.
    void saveVolumes();

private:
    bool limit(const std::string& mountPoint, long long freeBytes, std::string& error);

    // Mount point and a descriptor of the folder beneath the tmpfs.
    std::vector<std::pair<std::string, int>> m_limited;
};
