/*
 * Splits the benchmark into a worker and a watching parent joined by a pipe. Supervisor::start
 * forks, and the child returns as the worker with the pipe's write end. The worker announces, as
 * tab-separated lines, the adb server it started or ended and the temporary folder it uses. The
 * parent never returns: Watch reads those lines until the pipe closes, then exits with the
 * worker's status. On the time limit, SIGINT or SIGTERM, it stops and kills the worker and its
 * descendants, then ends the announced adb server and removes the folder.
 */
#include "supervisor.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int g_signalPipe = -1;

// The handler only writes one byte to the pipe, keeping to async-signal-safe calls; the poll in
// Watch::run wakes on that byte.
void onSignal(int)
{
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = write(g_signalPipe, &byte, 1);
}

// Empty fields are kept, and an empty line gives one empty field, so fields[0] always exists; "a",
// tab, tab, "b" gives a, an empty field and b.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Runs argv with the environment; waits ten seconds at most.
void runAndWait(std::vector<std::string> argv, std::vector<std::string> environment)
{
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<char*> env;
    for (std::string& entry : environment)
        env.push_back(entry.data());
    env.push_back(nullptr);
    // execve does not search PATH, so argv[0] has to be a full path, as /bin/rm and the announced
    // adb path are.
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execve(args[0], args.data(), env.data());
        // This line is reached only when execve failed.
        _exit(127);
    }
    // 100 checks 100 ms apart make up the ten seconds; a child still running after that is killed
    // and reaped.
    for (int i = 0; child > 0 && i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(100000);
    }
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
}

// Every process below root, from /proc.
std::set<pid_t> descendantsOf(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            // Entries that are not numbers parse as 0 and are skipped.
            const pid_t pid = pid_t(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            const std::string path = std::string("/proc/") + entry->d_name + "/stat";
            FILE* file = std::fopen(path.c_str(), "r");
            if (!file)
                continue;
            char buffer[1024] = {};
            const size_t size = std::fread(buffer, 1, sizeof buffer - 1, file);
            std::fclose(file);
            // "pid (comm) state ppid ...": comm may hold blanks and parentheses.
            const char* close = std::strrchr(buffer, ')');
            int parent = 0;
            // After the last ')' come the state and then the parent's pid.
            if (size > 0 && close && std::sscanf(close + 1, " %*c %d", &parent) == 1)
                children.emplace(pid_t(parent), pid);
        }
        closedir(proc);
    }
    std::set<pid_t> found;
    // A depth-first walk over the parent map; the set both collects the result and keeps any pid
    // from being queued twice.
    std::vector<pid_t> queue{root};
    while (!queue.empty()) {
        const pid_t parent = queue.back();
        queue.pop_back();
        const auto range = children.equal_range(parent);
        for (auto it = range.first; it != range.second; ++it) {
            if (found.insert(it->second).second)
                queue.push_back(it->second);
        }
    }
    return found;
}

class Watch
{
public:
    Watch(pid_t worker, int fd, int seconds)
        : m_worker(worker)
        , m_fd(fd)
        , m_seconds(seconds)
    {
    }

    [[noreturn]] void run()
    {
        int wake[2];
        // The non-blocking write end keeps the handler from blocking on a full pipe, and
        // close-on-exec keeps both ends out of the programs run by runAndWait.
        if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
            g_signalPipe = wake[1];
            struct sigaction action {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            sigaction(SIGINT, &action, nullptr);
            sigaction(SIGTERM, &action, nullptr);
        }
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(m_seconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                bail("time limit reached", 3);
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
            // Each wait is capped at 60 s; a timeout or an interrupted poll just loops, so the
            // deadline is checked again.
            if (poll(fds, 2, int(std::min<long long>(left, 60000))) <= 0)
                continue;
            // A signal takes precedence over any pending announcements.
            if (fds[1].revents & POLLIN)
                bail("interrupted", 130);
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                char buffer[4096];
                const ssize_t size = read(m_fd, buffer, sizeof buffer);
                if (size > 0) {
                    m_pending.append(buffer, size_t(size));
                    take();
                } else if (size == 0) {
                    break; // the worker is ending
                }
            }
        }
        int status = 0;
        // The worker's exit status is passed on; a worker killed by a signal gives 128 plus the
        // signal number.
        waitpid(m_worker, &status, 0);
        cleanUp();
        std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }

private:
    void take()
    {
        size_t end;
        // Only complete lines are handled; a partial line stays in m_pending until the rest
        // arrives.
        while ((end = m_pending.find('\n')) != std::string::npos) {
            const std::vector<std::string> fields = splitTabs(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
            // A server line needs exactly five fields: the tag, then the adb path, port, HOME and
            // TMPDIR.
            if (fields[0] == "server" && fields.size() == 5) {
                m_server = fields;
            } else if (fields[0] == "server-ended") {
                m_server.clear();
            } else if (fields[0] == "folder" && fields.size() == 2) {
                m_folder = fields[1];
            }
        }
    }

    [[noreturn]] void bail(const char* why, int code)
    {
        std::fprintf(stderr, "\nmorvane_bench: %s; ending the benchmark, its device and adb server\n", why);
        // Frozen first, so that nothing forks while the tree is read.
        kill(m_worker, SIGSTOP);
        const std::set<pid_t> below = descendantsOf(m_worker);
        for (pid_t pid : below)
            kill(pid, SIGKILL);
        // The worker is killed only after its frozen descendants have been found and killed.
        kill(m_worker, SIGKILL);
        waitpid(m_worker, nullptr, 0);
        // Reads whatever the worker announced before it stopped.
        char buffer[4096];
        // With the worker dead, the read end is made non-blocking and drained until it is empty or
        // closed, which catches lines still in the pipe.
        fcntl(m_fd, F_SETFL, O_NONBLOCK);
        ssize_t size;
        while ((size = read(m_fd, buffer, sizeof buffer)) > 0)
            m_pending.append(buffer, size_t(size));
        take();
        cleanUp();
        // _Exit skips atexit handlers and stream flushing.
        std::_Exit(code);
    }

    void cleanUp()
    {
        if (!m_server.empty()) {
            std::vector<std::string> environment;
            for (char** entry = environ; *entry; ++entry) {
                const std::string text(*entry);
                // rfind(prefix, 0) returns 0 only when the entry starts with the prefix, so these
                // three variables are dropped and replaced by the announced values, letting
                // kill-server reach the server on its own port and home.
                if (text.rfind("ANDROID_ADB_SERVER_PORT=", 0) && text.rfind("HOME=", 0) && text.rfind("TMPDIR=", 0))
                    environment.push_back(text);
            }
            environment.push_back("ANDROID_ADB_SERVER_PORT=" + m_server[2]);
            environment.push_back("HOME=" + m_server[3]);
            environment.push_back("TMPDIR=" + m_server[4]);
            runAndWait({m_server[1], "kill-server"}, environment);
            std::fprintf(stderr, "morvane_bench: ended the adb server on port %s\n", m_server[2].c_str());
        }
        struct stat info {};
        // The folder is removed only if it still exists.
        if (!m_folder.empty() && stat(m_folder.c_str(), &info) == 0)
            runAndWait({"/bin/rm", "-rf", m_folder}, {});
    }

    pid_t m_worker;
    int m_fd;
    int m_seconds;
    std::string m_pending;
    std::vector<std::string> m_server;
    std::string m_folder;
};

} // namespace

Supervisor::Supervisor(int fd, int seconds)
    : m_fd(fd)
    , m_seconds(seconds)
{
}

Supervisor Supervisor::start(int seconds)
{
    int channel[2];
    // Close-on-exec keeps both ends out of the programs the worker runs.
    if (pipe2(channel, O_CLOEXEC) != 0) {
        std::perror("morvane_bench: pipe");
        std::exit(2);
    }
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t worker = fork();
    if (worker < 0) {
        std::perror("morvane_bench: fork");
        std::exit(2);
    }
    if (worker == 0) {
        close(channel[0]);
        return Supervisor(channel[1], seconds);
    }
    close(channel[1]);
    // Watch::run never returns, so the parent process ends inside it.
    Watch(worker, channel[0], seconds).run();
}

void Supervisor::send(const QByteArray& line)
{
    // Each announcement goes out in a single write together with its newline; the result is
    // ignored.
    const QByteArray data = line + '\n';
    [[maybe_unused]] const ssize_t written = write(m_fd, data.constData(), size_t(data.size()));
}

void Supervisor::adbServerStarted(const QString& adb, int port, const QString& home, const QString& tmp)
{
    // Paths are sent in the local file-name encoding.
    send("server\t" + QFile::encodeName(adb) + '\t' + QByteArray::number(port) + '\t' + QFile::encodeName(home)
         + '\t' + QFile::encodeName(tmp));
}

void Supervisor::adbServerEnded()
{
    send("server-ended");
}

void Supervisor::temporaryFolder(const QString& path)
{
    send("folder\t" + QFile::encodeName(path));
}
