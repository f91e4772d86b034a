#pragma once

#include <string>

// The child side of every device service. The device program starts
// emudevice_child with "--in-root ROOT ...": that process leaves the
// program's process group, confines itself to the device root and then
// becomes the device shell or serves the sync protocol. Absolute links inside the root therefore
// resolve inside it, as they do on a device.
namespace RootJail {

// Enters root: a chroot in a mount namespace of its own, copied from the
// device program's (see DeviceMounts). With ownProcesses the caller also gets a PID
// namespace: it forks, waits for the child and exits with its status, and
// only the child returns (as the namespace's init, with a /proc of its own).
// Must run while the process has a single thread. Returns false with a
// message in error.
bool enter(const std::string& root, bool ownProcesses, std::string& error);

// The entry point for "--in-root ROOT --shell [COMMAND]" and
// "--in-root ROOT --sync [STOP-AFTER-BYTES]". Returns the process's exit code.
int main(int argc, char** argv);

} // namespace RootJail
