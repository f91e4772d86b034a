/*
 * Serves adb's file sync requests over a pair of descriptors: run reads an 8-byte header (a 4-byte
 * id and a little-endian word), reads the path that follows, hands it to the STAT, LIST, RECV or
 * SEND handler and loops. Answers collect in m_output and leave through flush, which run calls
 * before each new read; writeExact also flushes early once 256 KiB wait. Each known request is
 * also written to the event descriptor. Two optional list files under /data/emudevice deny or hold
 * pulls, and two byte counts can stop the process in the middle of a push or pull.
 */
#include "syncserver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

// Longest request path that readPath accepts, and largest DATA chunk, both sent and accepted; 4 ×
// MaxData is also writeExact's flush threshold.
constexpr uint32_t MaxPath = 1024;
constexpr uint32_t MaxData = 64 * 1024;

// Request ids are compared as raw 4-byte words: readRequest copies the header id the same way, so
// "STAT" matches with no byte-order conversion.
uint32_t idOf(const char* name)
{
    uint32_t id;
    std::memcpy(&id, name, 4);
    return id;
}

// Little-endian whatever the host's order, as the protocol carries all lengths, modes and times.
void putWord(unsigned char* out, uint32_t value)
{
    out[0] = value & 0xff;
    out[1] = (value >> 8) & 0xff;
    out[2] = (value >> 16) & 0xff;
    out[3] = (value >> 24) & 0xff;
}

uint32_t getWord(const unsigned char* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// Creates every folder above the file, not the file itself; the search starts at index 1 so a
// leading slash yields no empty name. For "/a/b/c.txt" it makes "/a", then "/a/b"; an existing
// folder (EEXIST) is fine, and on failure errno stays set for the caller's message.
bool makeParents(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (::mkdir(dir.c_str(), 0775) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool listedIn(const char* listFile, const std::string& path);

// Whether the device refuses to send path: it names a listed path or lies
// below one, after both are resolved (so that /sdcard/x and
// /storage/emulated/0/x count alike).
bool pullDenied(const std::string& path)
{
    return listedIn("/data/emudevice/recv-denied", path);
}

// Whether a pull of path is held after its first data: it names a path in
// the list of held pulls, or lies below one.
bool pullHeld(const std::string& path)
{
    return listedIn("/data/emudevice/recv-held", path);
}

bool listedIn(const char* listFile, const std::string& path)
{
    // Mostly there is no list: that costs no resolving of the path.
    FILE* list = std::fopen(listFile, "re");
    if (!list)
        return false;
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist, and then nothing counts as listed; list
    // entries that do not resolve are skipped the same way.
    const std::string wanted = ::realpath(path.c_str(), resolved) ? resolved : "";
    bool denied = false;
    if (!wanted.empty()) {
        char line[PATH_MAX];
        while (!denied && std::fgets(line, sizeof line, list)) {
            std::string entry(line);
            while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r'))
                entry.pop_back();
            char listed[PATH_MAX];
            if (entry.empty() || !::realpath(entry.c_str(), listed))
                continue;
            const std::string prefix = listed;
            // Prefix match on whole path components: "/a/b" covers "/a/b" and "/a/b/c" but not
            // "/a/bc", and a listed "/" covers everything.
            denied = wanted == prefix || (wanted.size() > prefix.size() && wanted.compare(0, prefix.size(), prefix) == 0
                                          && (prefix == "/" || wanted[prefix.size()] == '/'));
        }
    }
    std::fclose(list);
    return denied;
}

} // namespace

SyncServer::SyncServer(int in, int out, int events, long long stopAfterPush, long long stopAfterPull)
    : m_in(in), m_out(out), m_events(events), m_stopAfter(stopAfterPush), m_stopAfterPull(stopAfterPull)
{
}

int SyncServer::run()
{
    for (;;) {
        uint32_t id;
        uint32_t length;
        // Flushing before each read sends the previous answer whole before blocking on the host's
        // next request; a failed flush or the end of input ends serving with 0.
        if (!flush() || !readRequest(id, length))
            return 0;
        // QUIT carries no path, so none is read.
        if (id == idOf("QUIT")) {
            report("QUIT", std::string());
            return 0;
        }
        std::string path;
        // A path over MaxPath or one cut off by the end of input ends serving with 1.
        if (!readPath(length, path))
            return 1;
        bool ok;
        if (id == idOf("STAT")) {
            report("STAT", path);
            ok = doStat(path);
        } else if (id == idOf("LIST")) {
            report("LIST", path);
            ok = doList(path);
        } else if (id == idOf("RECV")) {
            report("RECV", path);
            ok = doRecv(path);
        } else if (id == idOf("SEND")) {
            // SEND is reported inside doSend, once the ",mode" suffix is cut off.
            ok = doSend(path);
        } else {
            sendFail("unknown command");
            return 1;
        }
        // A handler's false means the stream is no longer usable; what was buffered still goes out
        // before run returns 1.
        if (!ok) {
            flush();
            return 1;
        }
    }
}

// Loops over short reads and EINTR; end of input (0) or an error before size bytes arrive returns
// false.
bool SyncServer::readExact(void* data, size_t size)
{
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(m_in, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncServer::writeExact(const void* data, size_t size)
{
    m_output.append(static_cast<const char*>(data), size);
    // Flushes only once 256 KiB (4 × MaxData) are buffered; below that it returns true and the
    // data waits for run's next flush.
    return m_output.size() < 4 * MaxData || flush();
}

bool SyncServer::flush()
{
    // Swapping the buffer out empties m_output even when the write fails, so the same bytes are
    // never sent twice.
    std::string out;
    out.swap(m_output);
    const char* p = out.data();
    size_t size = out.size();
    while (size > 0) {
        const ssize_t n = ::write(m_out, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncServer::readRequest(uint32_t& id, uint32_t& length)
{
    unsigned char header[8];
    if (!readExact(header, sizeof header))
        return false;
    std::memcpy(&id, header, 4);
    // The id stays in wire byte order for idOf comparisons; only the length word is decoded.
    length = getWord(header + 4);
    return true;
}

bool SyncServer::readPath(uint32_t length, std::string& path)
{
    if (length > MaxPath) {
        sendFail("path too long");
        return false;
    }
    path.resize(length);
    // A zero length is a valid empty path and reads nothing.
    return length == 0 || readExact(&path[0], length);
}

bool SyncServer::sendHeader(const char* id, uint32_t value)
{
    unsigned char header[8];
    std::memcpy(header, id, 4);
    putWord(header + 4, value);
    return writeExact(header, sizeof header);
}

bool SyncServer::sendFail(const std::string& message)
{
    // FAIL's word is the message length, followed by the message bytes.
    return sendHeader("FAIL", static_cast<uint32_t>(message.size()))
        && writeExact(message.data(), message.size());
}

void SyncServer::report(const char* id, const std::string& path)
{
    // Each record is "ID PATH" ended by a NUL, so QUIT with its empty path gives "QUIT ".
    std::string line = std::string(id, 4) + ' ' + path;
    line.push_back('\0');
    if (::write(m_events, line.data(), line.size()) < 0) {
        // The record is a convenience; serving goes on without it.
    }
}

bool SyncServer::doStat(const std::string& path)
{
    struct stat st;
    // Zero-filled, so a failed lstat answers with mode, size and time all zero.
    unsigned char reply[16] = {};
    std::memcpy(reply, "STAT", 4);
    // A missing path is all zeros: that is how adb tells "does not exist".
    if (::lstat(path.c_str(), &st) == 0) {
        // lstat, so a symlink reports itself rather than its target; size and time are cut to 32
        // bits.
        putWord(reply + 4, st.st_mode);
        putWord(reply + 8, static_cast<uint32_t>(st.st_size));
        putWord(reply + 12, static_cast<uint32_t>(st.st_mtime));
    }
    return writeExact(reply, sizeof reply);
}

bool SyncServer::doList(const std::string& path)
{
    // As adbd: a folder it may not open lists as empty, without an error.
    DIR* dir = pullDenied(path) ? nullptr : ::opendir(path.c_str());
    if (dir) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // Joins with exactly one slash: "/sdcard" and "/sdcard/" both give "/sdcard/x".
            const std::string full = path + (path.empty() || path.back() != '/' ? "/" : "") + name;
            struct stat st;
            // Entries that vanish between readdir and lstat are skipped; "." and ".." are sent
            // like any other entry when readdir returns them.
            if (::lstat(full.c_str(), &st) != 0)
                continue;
            unsigned char dent[20];
            std::memcpy(dent, "DENT", 4);
            putWord(dent + 4, st.st_mode);
            putWord(dent + 8, static_cast<uint32_t>(st.st_size));
            putWord(dent + 12, static_cast<uint32_t>(st.st_mtime));
            putWord(dent + 16, static_cast<uint32_t>(name.size()));
            if (!writeExact(dent, sizeof dent) || !writeExact(name.data(), name.size())) {
                ::closedir(dir);
                return false;
            }
        }
        ::closedir(dir);
    }
    // The closing DONE has the 20-byte shape of a DENT with every field zero.
    unsigned char done[20] = {};
    std::memcpy(done, "DONE", 4);
    return writeExact(done, sizeof done);
}

bool SyncServer::doRecv(const std::string& path)
{
    // A denied pull fails as an unreadable file would, with EACCES's text.
    if (pullDenied(path))
        return sendFail(std::string("open failed: ") + std::strerror(EACCES));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return sendFail(std::string("open failed: ") + std::strerror(errno));
    std::vector<char> buffer(MaxData);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int saved = errno;
            ::close(fd);
            return sendFail(std::string("read failed: ") + std::strerror(saved));
        }
        if (n == 0)
            break;
        // Each chunk is one DATA header holding the byte count, then the bytes; writeExact may
        // send them at once when 256 KiB have piled up.
        if (!sendHeader("DATA", static_cast<uint32_t>(n)) || !writeExact(buffer.data(), static_cast<size_t>(n))) {
            ::close(fd);
            return false;
        }
        // m_sent counts over every pull this server serves, not per file.
        m_sent += n;
        // The hold list is read after each chunk and then polled every 50 ms until the path no
        // longer falls under it.
        if (pullHeld(path)) {
            // What was sent so far reaches the host; the rest waits until
            // the hold is lifted.
            if (!flush()) {
                ::close(fd);
                return false;
            }
            while (pullHeld(path))
                ::usleep(50 * 1000);
        }
        // Example: with stopAfterPull 100000 and 64 KiB chunks, the second chunk brings m_sent to
        // 131072 and the process stops there.
        if (m_stopAfterPull >= 0 && m_sent >= m_stopAfterPull) {
            // What was sent so far reaches the host, then the device goes.
            flush();
            report("STOP", path);
            for (;;)
                ::pause();
        }
    }
    ::close(fd);
    // End of file: DONE with a zero word.
    return sendHeader("DONE", 0);
}

bool SyncServer::doSend(const std::string& pathAndMode)
{
    // The last comma splits path from mode, so commas in the name survive: "a,b.txt,33188" gives
    // "a,b.txt" and mode 33188 (0100644, a regular file with 0644).
    const size_t comma = pathAndMode.rfind(',');
    const std::string path = comma == std::string::npos ? pathAndMode : pathAndMode.substr(0, comma);
    // The mode is decimal; without a suffix the file gets 0644.
    const mode_t mode = comma == std::string::npos ? 0644 : static_cast<mode_t>(std::strtoul(pathAndMode.c_str() + comma + 1, nullptr, 10));
    report("SEND", path);

    // A link is known by the type bits of the mode: the data that follows is then its target, not
    // file content.
    const bool link = S_ISLNK(mode);
    std::string error;
    std::string target;
    int fd = -1;
    if (!makeParents(path)) {
        error = std::string("secure_mkdirs failed: ") + std::strerror(errno);
    } else if (!link) {
        // Only the permission bits go to open; O_TRUNC empties an existing file at once, so a push
        // that fails later no longer holds the old content.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
        if (fd < 0)
            error = std::string("couldn't create file: ") + std::strerror(errno);
    }

    // Whatever happened, the data that follows is consumed up to DONE, so
    // that the answer arrives where the host expects it.
    std::vector<char> buffer;
    uint32_t mtime = 0;
    for (;;) {
        uint32_t id;
        uint32_t length;
        if (!readRequest(id, length)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        if (id == idOf("DONE")) {
            // DONE's word is the file's modification time, not a length.
            mtime = length;
            break;
        }
        // Anything but DATA or DONE, or a chunk above MaxData, fails the request and ends serving.
        if (id != idOf("DATA") || length > MaxData) {
            if (fd >= 0)
                ::close(fd);
            sendFail("invalid data message");
            return false;
        }
        buffer.resize(length);
        if (length > 0 && !readExact(buffer.data(), length)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        if (link) {
            target.append(buffer.data(), length);
        } else if (fd >= 0 && error.empty()) {
            size_t done = 0;
            while (done < length) {
                const ssize_t n = ::write(fd, buffer.data() + done, length - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    error = std::string("write failed: ") + std::strerror(errno);
                    break;
                }
                done += static_cast<size_t>(n);
            }
            m_written += static_cast<long long>(done);
            // m_written counts over every push this server serves; the check runs after each whole
            // chunk, so the file can hold up to one chunk more than stopAfter bytes.
            if (m_stopAfter >= 0 && m_written >= m_stopAfter) {
                report("STOP", path);
                for (;;)
                    ::pause();
            }
        }
    }

    if (fd >= 0) {
        // A failing close reports its error only when nothing failed before.
        if (::close(fd) != 0 && error.empty())
            error = std::string("close failed: ") + std::strerror(errno);
        if (error.empty()) {
            // Access and modification time both become the host's mtime, in whole seconds.
            struct timeval times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
            ::utimes(path.c_str(), times);
        }
    }
    // An existing entry of that name is unlinked first so that symlink can create the link.
    if (link && error.empty()) {
        // The host sends a link's target with its terminating NUL.
        if (!target.empty() && target.back() == '\0')
            target.pop_back();
        ::unlink(path.c_str());
        if (::symlink(target.c_str(), path.c_str()) != 0)
            error = std::string("symlink failed: ") + std::strerror(errno);
    }
    if (!error.empty()) {
        // adbd removes what it could not finish writing.
        if (fd >= 0)
            ::unlink(path.c_str());
        return sendFail(error);
    }
    return sendHeader("OKAY", 0);
}
