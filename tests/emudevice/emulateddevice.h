#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A test's emulated Android device: builds the device root (busybox shell,
// stub Android commands, their state files, a Kodi data tree) and runs the
// emudevice program on it. Device paths ("/sdcard/x") map to files under
// rootPath(); the state of the stubs lives in /data/emudevice/ and may be
// changed before and while the device runs.
//
//   EmulatedDevice dev;
//   QVERIFY(dev.buildRoot(dir.path()));
//   QVERIFY(dev.start());
//   adb.run({"connect", dev.serial()});
class EmulatedDevice
{
public:
    enum class State { Device, Recovery, Unauthorized, Offline };

    EmulatedDevice();
    ~EmulatedDevice();
    EmulatedDevice(const EmulatedDevice&) = delete;
    EmulatedDevice& operator=(const EmulatedDevice&) = delete;

    // Makes the device root in dir (created when missing, best empty).
    bool buildRoot(const QString& dir);
    QString rootPath() const { return m_root; }
    // The host path of a device path. Only relative links (like /sdcard)
    // resolve the same way on the host.
    QString hostPath(const QString& devicePath) const;

    bool writeFile(const QString& devicePath, const QByteArray& data);
    QByteArray readFile(const QString& devicePath) const;
    bool makeDir(const QString& devicePath);
    bool exists(const QString& devicePath) const;

    // State of the stubs.
    bool setProp(const QString& key, const QString& value);
    QString prop(const QString& key) const;
    bool addPackage(const QString& name, const QString& versionName = QStringLiteral("1.0"), int versionCode = 1,
                    bool system = false);
    bool removePackage(const QString& name);
    QStringList packages() const;
    // What the next "pm install" answers ("Success", "Failure [...]"), and the
    // package it then adds; an empty answer returns to judging the file.
    bool setInstallResult(const QString& answer, const QString& package = QString());
    bool setSetting(const QString& nameSpace, const QString& key, const QString& value);
    QString setting(const QString& nameSpace, const QString& key) const;
    bool setBattery(int level, bool acPowered = true);
    bool setScreenImage(const QByteArray& png);
    // With root, "su -c COMMAND" runs COMMAND; without, su is not found.
    bool setRooted(bool rooted);
    QStringList inputEvents() const;
    bool isRunningPackage(const QString& name) const;
    // Any state file by name, e.g. "appops" or "svc".
    QByteArray stateFile(const QString& name) const;

    // A zip file that the stub pm takes for an APK of package.
    static QByteArray fakeApk(const QString& package);

    void setLifetime(int seconds) { m_lifetimeSeconds = seconds; }
    void setRebootDowntime(int ms) { m_rebootDowntimeMs = ms; }

    // Starts emudevice on a free port and waits for it to listen. The device
    // ends with the thread that started it (and after its lifetime), so
    // start it from a thread that outlives its use.
    bool start(State state = State::Device, int timeoutMs = 10000);
    // Ends the device by its PID (SIGTERM, then SIGKILL) and waits. True
    // when it ended cleanly on SIGTERM (exit code 0), and when not running.
    bool stop();
    bool isRunning() const;
    qint64 pid() const;
    int port() const { return m_port; }
    QString serial() const;
    QString errorString() const { return m_error; }

    // The service strings the host opened, in order ("shell:echo hi", "sync:").
    QStringList recordedServices() const;
    // The sync requests, in order, as "ID PATH" ("SEND /sdcard/a b").
    QStringList recordedSyncRequests() const;
    QString recordPath() const;

    static QString executablePath();

private:
    bool fail(const QString& message);
    QString statePath(const QString& name) const;
    bool writeState(const QString& name, const QByteArray& data);
    bool editKeyValue(const QString& file, const QString& key, const QString& value);

    QString m_root;
    QTemporaryDir m_work;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    int m_lifetimeSeconds = 300;
    int m_rebootDowntimeMs = 2000;
    QString m_error;
};
