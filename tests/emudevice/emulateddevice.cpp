#include "emulateddevice.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

const QString StateDir = QStringLiteral("/data/emudevice/");

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else {
            QDir().mkpath(QFileInfo(target).path());
            QFile::remove(target);
            if (!QFile::copy(source, target))
                return false;
        }
    }
    return true;
}

bool writeWhole(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString stateArgument(EmulatedDevice::State state)
{
    switch (state) {
    case EmulatedDevice::State::Recovery:
        return QStringLiteral("recovery");
    case EmulatedDevice::State::Unauthorized:
        return QStringLiteral("unauthorized");
    case EmulatedDevice::State::Offline:
        return QStringLiteral("offline");
    case EmulatedDevice::State::Device:
        break;
    }
    return QStringLiteral("device");
}

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendLe(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

EmulatedDevice::EmulatedDevice() = default;

EmulatedDevice::~EmulatedDevice()
{
    stop();
}

QString EmulatedDevice::executablePath()
{
    return QStringLiteral(EMUDEVICE_PATH);
}

bool EmulatedDevice::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool EmulatedDevice::buildRoot(const QString& dir)
{
    m_root = QDir(dir).absolutePath();
    if (!QDir().mkpath(m_root))
        return fail(QStringLiteral("cannot create %1").arg(m_root));
    if (!copyTree(QStringLiteral(EMUDEVICE_ROOT_TEMPLATE), m_root))
        return fail(QStringLiteral("cannot copy the root template into %1").arg(m_root));

    // Folders git does not keep because they start out empty.
    for (const char* path : {"/data/local/tmp", "/data/app", "/data/data", "/dev", "/proc", "/system/xbin",
                             "/storage/emulated/0/Alarms", "/storage/emulated/0/DCIM", "/storage/emulated/0/Download",
                             "/storage/emulated/0/Movies", "/storage/emulated/0/Music",
                             "/storage/emulated/0/Notifications", "/storage/emulated/0/Pictures",
                             "/storage/emulated/0/Podcasts", "/storage/emulated/0/Ringtones",
                             "/storage/emulated/0/Android/obb", "/storage/self",
                             "/storage/emulated/0/Android/data/org.xbmc.kodi/files/.kodi/addons/packages",
                             "/storage/emulated/0/Android/data/org.xbmc.kodi/files/.kodi/userdata/keymaps"}) {
        if (!QDir().mkpath(m_root + QLatin1String(path)))
            return fail(QStringLiteral("cannot create %1").arg(path));
    }
    QFile::setPermissions(m_root + QStringLiteral("/data/local/tmp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                              | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                              | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);

    // As on a device: /sdcard is relative, /storage/self/primary absolute,
    // which only resolves inside the chroot.
    if (!QFile::link(QStringLiteral("storage/emulated/0"), m_root + QStringLiteral("/sdcard"))
        || !QFile::link(QStringLiteral("/storage/emulated/0"), m_root + QStringLiteral("/storage/self/primary")))
        return fail(QStringLiteral("cannot make the storage links"));

    const QString devNull = m_root + QStringLiteral("/dev/null");
    if (::mknod(QFile::encodeName(devNull).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        ::chmod(QFile::encodeName(devNull).constData(), 0666);
    } else if (!writeWhole(devNull, QByteArray())) {
        // Without mknod the device program binds the host's /dev/null here.
        return fail(QStringLiteral("cannot create /dev/null"));
    }

    const QString bin = m_root + QStringLiteral("/system/bin/");
    if (!QFile::copy(QStringLiteral("/bin/busybox"), bin + QStringLiteral("busybox")))
        return fail(QStringLiteral("cannot copy /bin/busybox (install busybox-static)"));
    QProcess list;
    list.start(QStringLiteral("/bin/busybox"), {QStringLiteral("--list")});
    if (!list.waitForFinished(10000) || list.exitCode() != 0)
        return fail(QStringLiteral("busybox --list failed"));
    QByteArray shadowed;
    for (const QByteArray& applet : list.readAllStandardOutput().split('\n')) {
        const QString name = QString::fromLatin1(applet.trimmed());
        if (name.isEmpty() || name == QLatin1String("busybox"))
            continue;
        // A stub from the template takes the place of busybox's applet.
        if (QFileInfo::exists(bin + name)) {
            shadowed += name.toLatin1() + '\n';
            continue;
        }
        if (!QFile::link(QStringLiteral("busybox"), bin + name))
            return fail(QStringLiteral("cannot link applet %1").arg(name));
    }
    if (!writeState(QStringLiteral("shadowed-applets"), shadowed))
        return fail(QStringLiteral("cannot write the list of shadowed applets"));
    if (!QFileInfo::exists(bin + QStringLiteral("sh")))
        return fail(QStringLiteral("busybox has no sh applet"));
    QDirIterator stubs(bin, QDir::Files | QDir::NoSymLinks);
    while (stubs.hasNext())
        QFile::setPermissions(stubs.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                  | QFileDevice::ExeOther);
    return true;
}

QString EmulatedDevice::hostPath(const QString& devicePath) const
{
    return m_root + (devicePath.startsWith(QLatin1Char('/')) ? devicePath : QLatin1Char('/') + devicePath);
}

bool EmulatedDevice::writeFile(const QString& devicePath, const QByteArray& data)
{
    return writeWhole(hostPath(devicePath), data);
}

QByteArray EmulatedDevice::readFile(const QString& devicePath) const
{
    return readWhole(hostPath(devicePath));
}

bool EmulatedDevice::makeDir(const QString& devicePath)
{
    return QDir().mkpath(hostPath(devicePath));
}

bool EmulatedDevice::exists(const QString& devicePath) const
{
    return QFileInfo::exists(hostPath(devicePath)) || QFileInfo(hostPath(devicePath)).isSymLink();
}

QString EmulatedDevice::statePath(const QString& name) const
{
    return hostPath(StateDir + name);
}

bool EmulatedDevice::writeState(const QString& name, const QByteArray& data)
{
    return !m_root.isEmpty() && writeWhole(statePath(name), data);
}

QByteArray EmulatedDevice::stateFile(const QString& name) const
{
    return readWhole(statePath(name));
}

bool EmulatedDevice::editKeyValue(const QString& file, const QString& key, const QString& value)
{
    QList<QByteArray> lines;
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray& line : stateFile(file).split('\n')) {
        if (!line.isEmpty() && !line.startsWith(prefix))
            lines.append(line);
    }
    lines.append(prefix + value.toUtf8());
    std::sort(lines.begin(), lines.end());
    return writeState(file, lines.join('\n') + '\n');
}

bool EmulatedDevice::setProp(const QString& key, const QString& value)
{
    return editKeyValue(QStringLiteral("props"), key, value);
}

QString EmulatedDevice::prop(const QString& key) const
{
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray& line : stateFile(QStringLiteral("props")).split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return QString();
}

bool EmulatedDevice::addPackage(const QString& name, const QString& versionName, int versionCode, bool system)
{
    removePackage(name);
    const QByteArray line = QStringLiteral("%1|%2|%3|%4\n")
                                .arg(name)
                                .arg(versionCode)
                                .arg(versionName, system ? QStringLiteral("system") : QStringLiteral("user"))
                                .toUtf8();
    return writeState(QStringLiteral("packages"), stateFile(QStringLiteral("packages")) + line);
}

bool EmulatedDevice::removePackage(const QString& name)
{
    QByteArray kept;
    const QByteArray prefix = name.toUtf8() + '|';
    for (const QByteArray& line : stateFile(QStringLiteral("packages")).split('\n')) {
        if (!line.isEmpty() && !line.startsWith(prefix))
            kept += line + '\n';
    }
    return writeState(QStringLiteral("packages"), kept);
}

QStringList EmulatedDevice::packages() const
{
    QStringList names;
    for (const QByteArray& line : stateFile(QStringLiteral("packages")).split('\n')) {
        if (!line.isEmpty())
            names.append(QString::fromUtf8(line.left(line.indexOf('|'))));
    }
    return names;
}

bool EmulatedDevice::setInstallResult(const QString& answer, const QString& package)
{
    if (answer.isEmpty())
        return QFile::remove(statePath(QStringLiteral("install_result"))) || !QFileInfo::exists(statePath(QStringLiteral("install_result")));
    return writeState(QStringLiteral("install_result"), (answer + QLatin1Char('\n') + package + QLatin1Char('\n')).toUtf8());
}

bool EmulatedDevice::setSetting(const QString& nameSpace, const QString& key, const QString& value)
{
    return editKeyValue(QStringLiteral("settings/") + nameSpace, key, value);
}

QString EmulatedDevice::setting(const QString& nameSpace, const QString& key) const
{
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray& line : stateFile(QStringLiteral("settings/") + nameSpace).split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return QString();
}

bool EmulatedDevice::setBattery(int level, bool acPowered)
{
    const QString text = QStringLiteral(
                             "Current Battery Service state:\n"
                             "  AC powered: %1\n"
                             "  USB powered: false\n"
                             "  Wireless powered: false\n"
                             "  Max charging current: 0\n"
                             "  Max charging voltage: 0\n"
                             "  Charge counter: 0\n"
                             "  status: %2\n"
                             "  health: 2\n"
                             "  present: true\n"
                             "  level: %3\n"
                             "  scale: 100\n"
                             "  voltage: 4100\n"
                             "  temperature: 310\n"
                             "  technology: Li-ion\n")
                             .arg(acPowered ? QStringLiteral("true") : QStringLiteral("false"))
                             .arg(acPowered ? (level >= 100 ? 5 : 2) : 3)
                             .arg(level);
    return writeState(QStringLiteral("battery"), text.toUtf8());
}

bool EmulatedDevice::setScreenImage(const QByteArray& png)
{
    return writeState(QStringLiteral("screen.png"), png);
}

bool EmulatedDevice::setRooted(bool rooted)
{
    if (rooted)
        return writeState(QStringLiteral("rooted"), QByteArray());
    QFile::remove(statePath(QStringLiteral("rooted")));
    return !QFileInfo::exists(statePath(QStringLiteral("rooted")));
}

QStringList EmulatedDevice::inputEvents() const
{
    QStringList events;
    for (const QByteArray& line : stateFile(QStringLiteral("input.log")).split('\n')) {
        if (!line.isEmpty())
            events.append(QString::fromUtf8(line));
    }
    return events;
}

bool EmulatedDevice::isRunningPackage(const QString& name) const
{
    return QFileInfo::exists(statePath(QStringLiteral("running.") + name));
}

QByteArray EmulatedDevice::fakeApk(const QString& package)
{
    // One stored (uncompressed) entry "emu-package" holding the name.
    const QByteArray name = "emu-package";
    const QByteArray data = package.toUtf8();
    const quint32 crc = crc32(data);
    QByteArray zip;
    appendLe(zip, 0x04034b50, 4);
    appendLe(zip, 10, 2); // version needed
    appendLe(zip, 0, 2);  // flags
    appendLe(zip, 0, 2);  // stored
    appendLe(zip, 0, 4);  // time and date
    appendLe(zip, crc, 4);
    appendLe(zip, static_cast<quint32>(data.size()), 4);
    appendLe(zip, static_cast<quint32>(data.size()), 4);
    appendLe(zip, static_cast<quint32>(name.size()), 2);
    appendLe(zip, 0, 2);
    zip += name + data;
    const quint32 central = static_cast<quint32>(zip.size());
    appendLe(zip, 0x02014b50, 4);
    appendLe(zip, 20, 2); // made by
    appendLe(zip, 10, 2);
    appendLe(zip, 0, 2);
    appendLe(zip, 0, 2);
    appendLe(zip, 0, 4);
    appendLe(zip, crc, 4);
    appendLe(zip, static_cast<quint32>(data.size()), 4);
    appendLe(zip, static_cast<quint32>(data.size()), 4);
    appendLe(zip, static_cast<quint32>(name.size()), 2);
    appendLe(zip, 0, 2); // extra
    appendLe(zip, 0, 2); // comment
    appendLe(zip, 0, 2); // disk
    appendLe(zip, 0, 2); // internal attributes
    appendLe(zip, 0, 4); // external attributes
    appendLe(zip, 0, 4); // local header offset
    zip += name;
    const quint32 centralSize = static_cast<quint32>(zip.size()) - central;
    appendLe(zip, 0x06054b50, 4);
    appendLe(zip, 0, 2);
    appendLe(zip, 0, 2);
    appendLe(zip, 1, 2);
    appendLe(zip, 1, 2);
    appendLe(zip, centralSize, 4);
    appendLe(zip, central, 4);
    appendLe(zip, 0, 2);
    return zip;
}

QString EmulatedDevice::recordPath() const
{
    return m_work.isValid() ? m_work.filePath(QStringLiteral("record.jsonl")) : QString();
}

bool EmulatedDevice::start(State state, int timeoutMs)
{
    stop();
    if (m_root.isEmpty())
        return fail(QStringLiteral("buildRoot() first"));
    if (!m_work.isValid())
        return fail(QStringLiteral("no temporary folder for the record"));
    QFile::remove(recordPath());

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(executablePath(),
                     {QStringLiteral("--root"), m_root, QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--state"), stateArgument(state), QStringLiteral("--record"), recordPath(),
                      QStringLiteral("--lifetime"), QString::number(m_lifetimeSeconds),
                      QStringLiteral("--reboot-downtime"), QString::number(m_rebootDowntimeMs),
                      QStringLiteral("--die-with-parent")});
    if (!m_process->waitForStarted(timeoutMs)) {
        m_process.reset();
        return fail(QStringLiteral("cannot start %1").arg(executablePath()));
    }
    QByteArray line;
    while (!line.contains('\n') && m_process->state() == QProcess::Running) {
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(timeoutMs))
            break;
        line = m_process->readLine();
    }
    if (!line.startsWith("PORT ")) {
        stop();
        return fail(QStringLiteral("emudevice did not report its port"));
    }
    m_port = line.mid(5).trimmed().toInt();
    return m_port > 0 || fail(QStringLiteral("emudevice reported a bad port"));
}

bool EmulatedDevice::stop()
{
    if (!m_process)
        return true;
    bool clean = true;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        clean = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    }
    m_process.reset();
    m_port = 0;
    return clean;
}

bool EmulatedDevice::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

qint64 EmulatedDevice::pid() const
{
    return m_process ? m_process->processId() : 0;
}

QString EmulatedDevice::serial() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QStringList EmulatedDevice::recordedServices() const
{
    QStringList services;
    for (const QByteArray& line : readWhole(recordPath()).split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.contains(QStringLiteral("service")))
            services.append(entry.value(QStringLiteral("service")).toString());
    }
    return services;
}

QStringList EmulatedDevice::recordedSyncRequests() const
{
    QStringList requests;
    for (const QByteArray& line : readWhole(recordPath()).split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.contains(QStringLiteral("sync")))
            requests.append(entry.value(QStringLiteral("sync")).toString() + QLatin1Char(' ')
                            + entry.value(QStringLiteral("path")).toString());
    }
    return requests;
}
