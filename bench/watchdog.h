#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Bounds the whole run. When the time is up, or on SIGINT/SIGTERM, it runs
// the registered "adb kill-server", kills the registered device and ends the
// program, so that no adb server or device outlives the benchmark. It works
// from its own thread with plain fork/exec, apart from Qt's event loop.
class Watchdog
{
public:
    explicit Watchdog(int seconds);
    ~Watchdog(); // a normal end: stands down

    // program with arguments and the whole environment, as KEY=VALUE.
    void setKillServerCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    void clearKillServerCommand();
    void setDevicePid(pid_t pid) { m_devicePid = pid; }

    int seconds() const { return m_seconds; }

private:
    void watch();
    [[noreturn]] void bail(const char* why);

    int m_seconds;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<pid_t> m_devicePid{0};
    std::mutex m_mutex;
    std::vector<std::string> m_killArgv;
    std::vector<std::string> m_killEnvironment;
    std::thread m_thread;
};
