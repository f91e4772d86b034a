#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// A private adb server for one test: its own port (never 5037), HOME and
// TMPDIR (adb keeps its key and log there), and no TERM, which adb would
// otherwise add to every shell_v2 service ("shell,v2,TERM=xterm,raw:..."),
// so that recorded services read the same everywhere. The destructor ends
// the server with "kill-server" under the same variables and restores
// anything applyToCurrentProcess() changed.
class AdbServerEnv
{
public:
    // Merged: output holds standard output and error as adb interleaved
    // them. Separate: output holds standard output, errorOutput standard
    // error (on a shell_v2 device the device command's streams stay apart).
    enum class Streams { Merged, Separate };

    struct Result
    {
        int exitCode = -1;
        QByteArray output;
        QByteArray errorOutput; // only with Streams::Separate
        bool timedOut = false;
        QString text() const { return QString::fromUtf8(output); }
        QString errorText() const { return QString::fromUtf8(errorOutput); }
    };

    // adb defaults to the one on PATH, else /usr/bin/adb.
    explicit AdbServerEnv(const QString& adb = QString());
    ~AdbServerEnv();
    AdbServerEnv(const AdbServerEnv&) = delete;
    AdbServerEnv& operator=(const AdbServerEnv&) = delete;

    bool isValid() const;
    QString adbPath() const { return m_adb; }
    int serverPort() const { return m_serverPort; }
    QString home() const;
    QString tmpDir() const;

    // The system environment with ANDROID_ADB_SERVER_PORT, HOME and TMPDIR
    // set and TERM removed.
    QProcessEnvironment environment() const;
    // Runs adb with args and no standard input; a run that outlives
    // timeoutMs is killed.
    Result run(const QStringList& args, int timeoutMs = 30000, Streams streams = Streams::Merged) const;
    // Sets the same variables in this process, so that code under test that
    // starts adb itself uses this server.
    void applyToCurrentProcess();

    // The state "adb devices" shows for serial ("device", "offline", ...),
    // empty when it is not listed.
    QString deviceState(const QString& serial) const;
    bool waitForState(const QString& serial, const QString& state, int timeoutMs) const;

    void killServer();

private:
    QString m_adb;
    QTemporaryDir m_home;
    QTemporaryDir m_tmp;
    int m_serverPort = 0;
    std::vector<std::pair<QByteArray, QByteArray>> m_savedVariables;
    bool m_applied = false;
};
