#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A test's emulated Android device: builds the device root (busybox shell,
// stub Android commands, their state files, a Kodi data tree) and runs the
// emudevice program on it. Device paths ("/sdcard/x") map to files under
// rootPath(); the state of the stubs lives in /data/emudevice/ and may be
// changed before and while the device runs. The start options (shell
// protocol, volumes, wireless address) take effect at the next start().
//
//   EmulatedDevice dev;
//   QVERIFY(dev.buildRoot(dir.path()));
//   dev.setSdk(30);                       // Android 11, Kodi in kodi_data
//   QVERIFY(dev.start());
//   adb.run({"connect", dev.serial()});
//
// Out of the box it is an Android 9 TV box (SDK 28) that speaks shell_v2,
// with Kodi's data in Android/data and no busybox in the work folder.
class EmulatedDevice
{
public:
    enum class State { Device, Recovery, Unauthorized, Offline };
    // V2: the banner offers shell_v2 (Android 7 and later): exit codes and
    // separate stdout/stderr reach adb. V1: older boxes, where adb exits 0
    // whatever the command did.
    enum class ShellProtocol { V2, V1 };
    // Where Kodi's data folder (.kodi) lies: nowhere, in
    // /sdcard/Android/data/org.xbmc.kodi/files, or in
    // /sdcard/kodi_data/org.xbmc.kodi/files with /sdcard/xbmc_env.properties
    // pointing there (a scoped-storage device after "Create kodi_data").
    enum class KodiLayout { None, AndroidData, KodiData };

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
    // Removes a file, a link or a whole folder.
    bool remove(const QString& devicePath);

    // The internal storage (/sdcard) and the removable volume, as device paths.
    static QString internalStorage() { return QStringLiteral("/storage/emulated/0"); }
    static QString removableVolume() { return QStringLiteral("/storage/1A2B-3C4D"); }

    // The Android release: ro.build.version.sdk, .release ("9", "8.1.0"...),
    // the build ids, and the Kodi tree where that release keeps it
    // (AndroidData below SDK 30, KodiData from 30 on). SDK 21 to 34.
    bool setSdk(int sdk);
    int sdk() const;
    // Replaces the Kodi tree with a fresh copy of the template's in layout.
    bool setKodiLayout(KodiLayout layout);
    KodiLayout kodiLayout() const;
    // The device path of the .kodi folder for layout (empty for None).
    static QString kodiDataFolder(KodiLayout layout);
    // What Reinstall Busybox leaves: the host's static busybox as
    // /data/local/tmp/morvane/busybox and its applet links beside it.
    bool seedBusybox();

    // State of the stubs.
    bool setProp(const QString& key, const QString& value);
    QString prop(const QString& key) const;
    // label: the app's name as Android shows it (Android 9's dumpsys
    // accessibility names a bound service by it); without one Android falls
    // back to the service's class name.
    bool addPackage(const QString& name, const QString& versionName = QStringLiteral("1.0"), int versionCode = 1,
                    bool system = false, const QString& label = QString());
    bool removePackage(const QString& name);
    QStringList packages() const;
    // What the next "pm install" answers ("Success", "Failure [...]"), and the
    // package it then adds; an empty answer returns to judging the file.
    bool setInstallResult(const QString& answer, const QString& package = QString());
    bool setSetting(const QString& nameSpace, const QString& key, const QString& value);
    QString setting(const QString& nameSpace, const QString& key) const;
    // "settings put" of that key fails as on a device that forbids the shell
    // the write: a SecurityException on stderr, exit 255, the value kept.
    bool refuseSetting(const QString& nameSpace, const QString& key);
    // "setprop" of that property fails as a device's property service
    // refuses it: "Failed to set property 'X' to 'Y'." and "See dmesg for
    // error reason.", exit 1, the value kept.
    bool refuseProp(const QString& key);
    bool setBattery(int level, bool acPowered = true);
    bool setScreenImage(const QByteArray& png);
    // With root, "su -c COMMAND" runs COMMAND; without, su is not found.
    bool setRooted(bool rooted);
    QStringList inputEvents() const;
    // Every call of am, oldest first, as the words am received.
    QList<QStringList> amCalls() const;
    bool isRunningPackage(const QString& name) const;
    // As "am start" / "am force-stop" do it; ps and pidof list what runs.
    bool setRunningPackage(const QString& name, bool running);
    // Sync RECV of path (or anything below it) fails with "Permission
    // denied", as for files adbd may not read; the shell still reads them.
    bool denyPull(const QString& devicePath);
    // A pull of path (or anything below it) sends its first data and then
    // waits, as over a slow link, until releasePulls() or resetState().
    bool holdPull(const QString& devicePath);
    bool releasePulls();
    // The device shell may not read or enter this folder, as an app's own
    // folder (another owner, mode 700) is closed to Android's shell user:
    // ls and find of it say "Permission denied", busybox cp -R of it exits
    // 1 without a word, and mv cannot take it out of its folder. The
    // folder's mode becomes 000, and from then on the shell's commands run
    // without root's power over file modes. The sync service still reads
    // it (denyPull refuses that too); resetState() gives the shell its
    // power back.
    bool denyShellRead(const QString& devicePath);
    // A Quest headset: its props, and dumpsys CompanionService and
    // OVRRemoteService with the battery levels of headset and controllers.
    bool makeQuest(int headsetLevel = 87, int rightLevel = 80, int leftLevel = 75);
    // Any state file by name, e.g. "appops" or "svc".
    QByteArray stateFile(const QString& name) const;
    // Puts /data/emudevice/ back as buildRoot() left it (props, packages,
    // settings, running packages, denied pulls...), so that one running
    // device can serve many cases. Files elsewhere stay as they are.
    bool resetState();

    // A zip file that the stub pm takes for an APK of package.
    static QByteArray fakeApk(const QString& package);
    // Whether a busybox binary (e.g. the program's adbfiles/busybox) can run
    // on this device, whose processes are this host's: an ARM build cannot,
    // and the program's Reinstall Busybox then leaves a device without one.
    static bool canRunBusybox(const QString& hostPath);

    void setLifetime(int seconds) { m_lifetimeSeconds = seconds; }
    void setRebootDowntime(int ms) { m_rebootDowntimeMs = ms; }
    void setShellProtocol(ShellProtocol protocol) { m_shellProtocol = protocol; }
    ShellProtocol shellProtocol() const { return m_shellProtocol; }
    // With V1: each command runs in a terminal, as adbd before Android 7
    // runs it, so that every LF of its output arrives as CR LF.
    void setV1Terminal(bool on) { m_v1Terminal = on; }
    bool v1Terminal() const { return m_v1Terminal; }
    // A volume (internalStorage(), removableVolume() or "/sdcard") that
    // refuses every write: "Read-only file system".
    bool setVolumeReadOnly(const QString& volume);
    // A volume (or "/data/local/tmp", where adb stages an install) that
    // becomes a tmpfs with its content and only this much room left, so
    // that a copy onto it stops halfway ("No space left on device"). While
    // the device runs, hostPath() of paths in it leads into the device's
    // own mounts; stop() writes the content back.
    bool setVolumeFree(const QString& volume, qint64 bytes);
    // A device that stops in the middle of a push (it lost power, its cable
    // was pulled): once one push has written bytes bytes, the device program
    // ends as on stop(), the file stays cut short there, and adb reports
    // "couldn't read from device". -1 (the default) never stops.
    void setStopDuringPush(qint64 bytes) { m_stopDuringPushBytes = bytes; }
    // The same for a pull: once the device has sent bytes bytes of one pull
    // (one sync session), it ends; adb gets what was sent before and then a
    // broken connection. -1 (the default) never stops.
    void setStopDuringPull(qint64 bytes) { m_stopDuringPullBytes = bytes; }
    // A device that stops while a shell command runs (mid-copy, mid-delete):
    // once a shell command whose text holds commandPart has run afterMs, the
    // device program ends as on stop(). adb then gets no exit code, so on
    // shell v2 it exits 0 with whatever output had come. With afterMs 0 the
    // device goes as the command arrives, before it runs (a quick check
    // would otherwise answer first). The record holds "STOP commandPart".
    // An empty commandPart (the default) never stops.
    void setStopDuringCommand(const QString& commandPart, int afterMs = 0)
    {
        m_stopDuringCommand = commandPart;
        m_stopDuringCommandMs = afterMs;
    }
    // The device's network address ("ip route" names it as src; default
    // 127.0.0.1). After "adb tcpip PORT" the device also listens there, on
    // PORT, unless that is 127.0.0.1 and a port of adb's own range.
    bool setWirelessAddress(const QString& address);
    // The lines "ip route" prints in place of the wireless route (a VPN's
    // tun0 beside wlan0, a wired eth0); an empty list prints nothing, as a
    // device on no network. The device still listens on its wireless
    // address after tcpip. resetState() returns to the wireless route.
    bool setRouteTable(const QStringList& routes);
    QString wirelessAddress() const { return m_wirelessAddress; }
    // A random loopback address other than 127.0.0.1 on which port is free
    // now, for a wireless-ADB connect that can succeed.
    static QString freeLoopbackAddress(quint16 port = 5555);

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
    bool isInLimitedVolume(const QString& devicePath) const;
    static QString volumePath(const QString& volume);

    QString m_root;
    QTemporaryDir m_work;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    int m_lifetimeSeconds = 300;
    int m_rebootDowntimeMs = 2000;
    ShellProtocol m_shellProtocol = ShellProtocol::V2;
    bool m_v1Terminal = false;
    QStringList m_readOnlyVolumes;
    QList<QPair<QString, qint64>> m_limitedVolumes;
    qint64 m_stopDuringPushBytes = -1;
    qint64 m_stopDuringPullBytes = -1;
    QString m_stopDuringCommand;
    int m_stopDuringCommandMs = 0;
    QString m_wirelessAddress = QStringLiteral("127.0.0.1");
    QStringList m_applets;
    QString m_error;
};
