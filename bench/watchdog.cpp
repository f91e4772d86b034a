/*
 * Bounds a run in time from a thread of its own and, on timeout or SIGINT/SIGTERM, runs the
 * registered kill-server command, kills the registered device process and exits with status 3. The
 * constructor installs the signal handlers and starts watch(); signals reach that thread as bytes
 * on a self-pipe, and the destructor stands it down by sending 'q' on the same pipe. The kill
 * command and the device pid may be set from other threads: the command under m_mutex, the pid as
 * an atomic.
 */
#include "watchdog.h"

#include <chrono>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The write end of the pipe through which a signal wakes the watchdog.
int g_signalPipe = -1;

// Only write() is used here, since it may be called from a signal handler; the byte 's' makes
// watch() bail.
void onSignal(int)
{
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = write(g_signalPipe, &byte, 1);
}

} // namespace

Watchdog::Watchdog(int seconds)
    : m_seconds(seconds)
{
    // When the pipe cannot be made, no handler and no thread are set up, so the destructor finds
    // nothing joinable and does nothing.
    if (pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        std::perror("watchdog pipe");
        return;
    }
    g_signalPipe = m_wakePipe[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    m_thread = std::thread([this] { watch(); });
}

Watchdog::~Watchdog()
{
    if (!m_thread.joinable())
        return;
    // The handlers are reset before the pipe is closed, so a late signal ends the program by
    // default instead of writing to a closed descriptor.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    const char byte = 'q';
    [[maybe_unused]] const ssize_t written = write(m_wakePipe[1], &byte, 1);
    m_thread.join();
    g_signalPipe = -1;
    close(m_wakePipe[0]);
    close(m_wakePipe[1]);
}

void Watchdog::setKillServerCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_killArgv = argv;
    m_killEnvironment = environment;
}

void Watchdog::clearKillServerCommand()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_killArgv.clear();
    m_killEnvironment.clear();
}

void Watchdog::watch()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(m_seconds);
    for (;;) {
        // The deadline is fixed once; each pass recomputes what is left, so an early wake-up from
        // a timeout or an interrupted poll only loops.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            bail("time limit reached");
        pollfd wake{m_wakePipe[0], POLLIN, 0};
        // The wait is capped at 60000 ms: with 150 s left it waits 60 s, 60 s, then 30 s before
        // bailing.
        const int ready = poll(&wake, 1, int(std::min<long long>(left, 60000)));
        if (ready > 0) {
            char byte = 0;
            if (read(m_wakePipe[0], &byte, 1) == 1) {
                if (byte == 'q')
                    return;
                bail("interrupted");
            }
        }
    }
}

void Watchdog::bail(const char* why)
{
    std::fprintf(stderr, "\nmorvane_bench: %s; ending the adb server and the device\n", why);
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The command is copied under the lock so that the vectors can be made writable for execve
        // without holding the mutex across fork.
        argv = m_killArgv;
        environment = m_killEnvironment;
    }
    if (!argv.empty()) {
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        std::vector<char*> env;
        for (std::string& entry : environment)
            env.push_back(entry.data());
        env.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            // execve does not search PATH, so argv[0] must be the full program path; 127 marks a
            // failed exec.
            execve(args[0], args.data(), env.data());
            _exit(127);
        }
        // kill-server answers at once; give it ten seconds at most.
        for (int i = 0; child > 0 && i < 100; ++i) {
            if (waitpid(child, nullptr, WNOHANG) == child)
                break;
            usleep(100000);
        }
    }
    if (const pid_t device = m_devicePid.load(); device > 0)
        kill(device, SIGKILL);
    _exit(3);
}
