#pragma once

#include <QByteArray>
#include <QString>

// Bounds the whole run and cleans up after it. The benchmark works in a
// forked child; the parent stays a small supervisor without threads or Qt.
// When the time is up, on SIGINT/SIGTERM, or when the worker ends without
// having cleaned up, the supervisor freezes and kills the worker and all its
// descendants (adb clients, the device, start-up children), ends the adb
// server that the worker announced with "adb kill-server" under the same
// variables, and removes the temporary folder. A killed worker cannot start
// a fresh adb client meanwhile, so no server is left behind.
class Supervisor
{
public:
    // Forks. Returns in the worker only; the parent supervises and exits
    // with the worker's status.
    static Supervisor start(int seconds);

    int seconds() const { return m_seconds; }

    void adbServerStarted(const QString& adb, int port, const QString& home, const QString& tmp);
    void adbServerEnded();
    void temporaryFolder(const QString& path);

private:
    Supervisor(int fd, int seconds);
    void send(const QByteArray& line);

    int m_fd;
    int m_seconds;
};
