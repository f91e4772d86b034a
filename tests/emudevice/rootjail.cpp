#include "rootjail.h"

#include "syncserver.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string failure(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Debian's busybox sh runs its own applets before it searches PATH, so a
// stub like /system/bin/ip would never run as "ip". Shell functions come
// before applets: the fixture lists the stubs that need one in
// /data/emudevice/shadowed-applets.
// Whether name stands in command as a command word: not part of a longer
// word or of a path.
bool namesCommand(const std::string& command, const std::string& name)
{
    static const std::string before = " \t\n;|&(`";
    static const std::string after = " \t\n;|&)`<>";
    for (size_t at = command.find(name); at != std::string::npos; at = command.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || before.find(command[at - 1]) != std::string::npos)
            && (end == command.size() || after.find(command[end]) != std::string::npos))
            return true;
    }
    return false;
}

std::string shadowingFunctions(const std::string& command)
{
    std::string functions;
    if (FILE* list = std::fopen("/data/emudevice/shadowed-applets", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, list)) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos
                || !namesCommand(command, name))
                continue;
            functions += name + "() { /system/bin/" + name + " \"$@\"; }\n";
        }
        std::fclose(list);
    }
    return functions;
}

// Whether the test denied the shell a folder (EmulatedDevice::denyShellRead).
bool shellReadDenied()
{
    FILE* list = std::fopen("/data/emudevice/shell-read-denied", "re");
    if (!list)
        return false;
    const bool any = std::fgetc(list) != EOF;
    std::fclose(list);
    return any;
}

// Android's shell user cannot pass over a file's mode, as the device's root
// here could: without these two powers a folder of mode 000 keeps the shell
// and everything it starts out. They go from the bounding set, so no exec
// brings them back, and from this process's own sets.
void dropPowerOverFileModes()
{
    for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        ::prctl(PR_CAPBSET_DROP, power, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const unsigned bit = 1u << (power % 32);
        data[power / 32].effective &= ~bit;
        data[power / 32].permitted &= ~bit;
        data[power / 32].inheritable &= ~bit;
    }
    ::syscall(SYS_capset, &header, data);
}

} // namespace

bool RootJail::enter(const std::string& root, bool ownProcesses, std::string& error)
{
    // The device program is "root" of its own user namespace (DeviceMounts),
    // so this process may make namespaces of its own. The /proc mounted in
    // here vanishes with them. In a PID namespace of its own the command sees
    // only its own processes, and "kill -1", "reboot" or "poweroff" reach
    // nothing outside.
    if (::unshare(CLONE_NEWNS | (ownProcesses ? CLONE_NEWPID : 0)) != 0) {
        error = failure("unshare", "namespaces");
        return false;
    }
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);

    if (ownProcesses) {
        // The namespace takes effect for children: the first becomes its
        // init and goes on; this process waits and passes the status on.
        const pid_t child = ::fork();
        if (child < 0) {
            error = failure("fork", "namespace init");
            return false;
        }
        if (child > 0) {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const std::string proc = root + "/proc";
        ::mount("proc", proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr);
    }

    if (::chroot(root.c_str()) != 0) {
        error = failure("chroot", root);
        return false;
    }
    if (::chdir("/") != 0) {
        error = failure("chdir", "/");
        return false;
    }
    return true;
}

int RootJail::main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: emudevice_child --in-root ROOT --shell [COMMAND] | --sync [STOP-AFTER-PUSH-BYTES [STOP-AFTER-PULL-BYTES]]\n");
        return 2;
    }
    const pid_t parent = ::getppid();
    // Its own process group, so that closing the stream can end the command
    // together with everything it started.
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        return 1;
    const std::string mode = argv[3];
    std::string error;
    if (!enter(argv[2], mode == "--shell", error)) {
        std::fprintf(stderr, "emudevice: %s\n", error.c_str());
        return 126;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);

    if (mode == "--sync") {
        // Optional numbers of bytes after which a push, or a pull, stops
        // the device (-1: never).
        const long long stopAfterPush = argc >= 5 ? std::atoll(argv[4]) : -1;
        const long long stopAfterPull = argc >= 6 ? std::atoll(argv[5]) : -1;
        return SyncServer(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, stopAfterPush, stopAfterPull).run();
    }
    if (mode != "--shell")
        return 2;
    if (shellReadDenied())
        dropPowerOverFileModes();

    // The terminal type adb asked for, on a pty shell.
    const char* term = std::getenv("EMUDEVICE_TERM");
    const std::string terminalType = term ? term : "";
    ::clearenv();
    if (!terminalType.empty())
        ::setenv("TERM", terminalType.c_str(), 1);
    ::setenv("PATH", "/product/bin:/apex/com.android.runtime/bin:/system/bin:/system/xbin:/vendor/bin", 1);
    ::setenv("HOME", "/", 1);
    ::setenv("ANDROID_ROOT", "/system", 1);
    ::setenv("ANDROID_DATA", "/data", 1);
    ::setenv("EXTERNAL_STORAGE", "/sdcard", 1);
    ::setenv("TMPDIR", "/data/local/tmp", 1);
    ::setenv("HOSTNAME", "localhost", 1);
    if (argc >= 5) {
        // Only commands that name a shadowed applet take the detour, so that
        // everything else runs exactly as "sh -c" (error texts included).
        const std::string prelude = shadowingFunctions(argv[4]);
        if (prelude.empty()) {
            char* const shellArgv[] = {const_cast<char*>("/system/bin/sh"), const_cast<char*>("-c"), argv[4], nullptr};
            ::execv(shellArgv[0], shellArgv);
        } else {
            // The command comes in as $1 and is evaluated after "shift", so
            // it sees the same $0 and no arguments, as with a plain "sh -c".
            const std::string script = prelude + "eval \"shift\n$1\"";
            char* const shellArgv[] = {const_cast<char*>("/system/bin/sh"), const_cast<char*>("-c"),
                                       const_cast<char*>(script.c_str()), const_cast<char*>("/system/bin/sh"), argv[4],
                                       nullptr};
            ::execv(shellArgv[0], shellArgv);
        }
    } else {
        char* const shellArgv[] = {const_cast<char*>("/system/bin/sh"), nullptr};
        ::execv(shellArgv[0], shellArgv);
    }
    std::fprintf(stderr, "/system/bin/sh: %s\n", std::strerror(errno));
    return 127;
}
