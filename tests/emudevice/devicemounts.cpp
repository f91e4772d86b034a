/*
 * Builds the emulated device's own view of the file system inside a new user and mount namespace.
 * setUp() maps the caller to root, makes the device root a read-only bind mount with its writable
 * folders bound separately, and gives each listed volume a size limit, a read-only bind, or both.
 * A size-limited volume is a tmpfs copy of the folder beneath it, reached through a descriptor
 * kept in m_limited. Changes made there reach that folder only when saveVolumes() copies them
 * back.
 */
#include "devicemounts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool writeWhole(const char* path, const std::string& text)
{
    // There is no O_CREAT, so only existing files such as /proc entries can be written; a short
    // write counts as a failure.
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

std::string failure(const char* what, const std::string& path)
{
    // The message reads errno, so it must be built right after the failed call.
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool bindSelf(const std::string& path, std::string& error)
{
    // Binding a path onto itself makes it a mount of its own that can then be remounted; MS_REC
    // brings its submounts along.
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0)
        return true;
    error = failure("bind", path);
    return false;
}

// A bind mount made in a user namespace keeps the flags of the mount it came
// from (nosuid, nodev...) locked: a remount must repeat them.
bool remountReadOnly(const std::string& path, std::string& error)
{
    struct statvfs st;
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    // If statvfs fails, the remount is tried without the inherited flags.
    if (::statvfs(path.c_str(), &st) == 0) {
        const std::pair<unsigned long, unsigned long> kept[] = {
            {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},         {ST_NOEXEC, MS_NOEXEC},
            {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
        for (const auto& [statFlag, mountFlag] : kept) {
            if (st.f_flag & statFlag)
                flags |= mountFlag;
        }
    }
    if (::mount(nullptr, path.c_str(), nullptr, flags, nullptr) == 0)
        return true;
    error = failure("remount read-only", path);
    return false;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder beneath a mount, through a descriptor opened before it.
std::string beneath(int fd)
{
    // The path resolves through the descriptor to the original folder, even after a tmpfs has been
    // mounted over its path.
    return "/proc/self/fd/" + std::to_string(fd) + "/.";
}

} // namespace

bool DeviceMounts::setUp(const std::string& root, const std::vector<Volume>& volumes, std::string& error)
{
    // The ids are read before unshare, because they are unmapped inside the new namespace until
    // the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // Also when run as root: the device's "root" then has no power over the
    // host's file systems, clock or processes.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        error = failure("unshare", "user and mount namespaces");
        return false;
    }
    // An unprivileged process must deny setgroups before it may write gid_map.
    writeWhole("/proc/self/setgroups", "deny");
    // Maps the single id 0 inside the namespace to the caller; for example, uid 1000 gives "0 1000
    // 1".
    if (!writeWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
        || !writeWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        error = failure("write", "/proc/self/uid_map");
        return false;
    }
    // Nothing mounted here may show on the host.
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);

    // Each writable folder becomes its own mount before the root is remounted read-only. A remount
    // with MS_BIND changes only the root's mount, so these folders stay writable.
    if (!bindSelf(root, error))
        return false;
    for (const char* writable : {"/data", "/storage", "/dev", "/tmp"}) {
        if (isDirectory(root + writable) && !bindSelf(root + writable, error))
            return false;
    }
    // The fixture makes /dev/null with mknod when it may; otherwise it leaves
    // an empty file there. The host's own device serves either way.
    const std::string devNull = root + "/dev/null";
    // The host's /dev/null is bound only where a file already exists at that path.
    if (::access(devNull.c_str(), F_OK) == 0 && ::mount("/dev/null", devNull.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        error = failure("bind", devNull);
        return false;
    }
    if (!remountReadOnly(root, error))
        return false;

    // A negative freeBytes means no size limit. A volume that is both limited and read-only gets
    // its tmpfs first and then a read-only bind over it.
    for (const Volume& volume : volumes) {
        const std::string path = root + volume.path;
        if (!isDirectory(path)) {
            error = "no volume " + volume.path;
            return false;
        }
        if (volume.freeBytes >= 0 && !limit(path, volume.freeBytes, error))
            return false;
        if (volume.readOnly && !(bindSelf(path, error) && remountReadOnly(path, error)))
            return false;
    }
    return true;
}

bool DeviceMounts::limit(const std::string& mountPoint, long long freeBytes, std::string& error)
{
    // This descriptor is opened before the mount, so the original folder stays reachable once the
    // tmpfs covers it.
    const int folder = ::open(mountPoint.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (folder < 0 || ::fstat(folder, &st) != 0) {
        error = failure("open", mountPoint);
        return false;
    }
    char mode[16];
    // The tmpfs root gets the permission bits of the folder it covers; for example, mode 0755
    // prints as "755".
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 07777));
    // Room for the copy first; then the size shrinks to what it holds plus
    // the free space asked for (tmpfs counts whole pages).
    const std::string options = std::string("size=4g,mode=") + mode;
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        error = failure("mount tmpfs on", mountPoint);
        ::close(folder);
        return false;
    }
    // The volume is recorded as soon as the tmpfs is mounted, so saveVolumes() also closes the
    // descriptor when a later step fails.
    m_limited.emplace_back(mountPoint, folder);
    std::error_code failed;
    fs::copy(beneath(folder), mountPoint, fs::copy_options::recursive | fs::copy_options::copy_symlinks, failed);
    if (failed) {
        error = "copy into " + mountPoint + ": " + failed.message();
        return false;
    }
    struct statvfs usage;
    if (::statvfs(mountPoint.c_str(), &usage) != 0) {
        error = failure("statvfs", mountPoint);
        return false;
    }
    const long long page = 4096;
    const long long used = static_cast<long long>(usage.f_blocks - usage.f_bfree) * static_cast<long long>(usage.f_frsize);
    // freeBytes is rounded up to whole pages. For example, used 8192 plus freeBytes 5000 gives
    // 8192 + 8192 = 16384.
    const long long size = used + (freeBytes + page - 1) / page * page;
    // The size is at least one page, so an empty copy with freeBytes 0 still gives size=4096.
    const std::string resize = "size=" + std::to_string(size < page ? page : size);
    // The remount repeats nosuid and nodev from the first mount.
    if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, resize.c_str()) != 0) {
        error = failure("resize tmpfs on", mountPoint);
        return false;
    }
    return true;
}

void DeviceMounts::saveVolumes()
{
    for (const auto& [mountPoint, folder] : m_limited) {
        const std::string target = beneath(folder);
        std::error_code ignored;
        // The original folder is emptied first, so files deleted on the device are gone from the
        // host folder too.
        for (const fs::directory_entry& entry : fs::directory_iterator(target, ignored))
            fs::remove_all(entry.path(), ignored);
        // Errors are ignored here: whatever can be copied back is copied.
        fs::copy(mountPoint, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ignored);
        ::close(folder);
    }
    // The list is cleared, so a second call does nothing.
    m_limited.clear();
}
