/*
 * Drives an emulated device from the host: buildRoot copies a root template into a folder and adds
 * empty folders, links, a /dev/null and busybox applets, and the setters edit files under
 * /data/emudevice/ in that root, which the device program reads. start runs that program with
 * options gathered from the fields, waits for its "PORT n" line and keeps the port for serial;
 * stop ends it. Device paths map to host paths through hostPath, which looks into the running
 * program's own mounts for tmpfs volumes. recordedServices and recordedSyncRequests parse the
 * JSON-lines record the program writes into the temporary folder.
 */
#include "emulateddevice.h"

#include "deviceoptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QHostAddress>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Device path of the state files the setters below read and write; it ends with a slash so file
// names append directly.
const QString StateDir = QStringLiteral("/data/emudevice/");
const QString KodiPackageFolder = QStringLiteral("/storage/emulated/0/Android/data/org.xbmc.kodi");
const QString KodiDataArea = QStringLiteral("/storage/emulated/0/kodi_data/org.xbmc.kodi");
// Host path of the template's data tree, which setKodiLayout copies into the folder it picks.
const QString TemplateKodiTree = QStringLiteral(EMUDEVICE_ROOT_TEMPLATE) + KodiPackageFolder + QStringLiteral("/files/.kodi");
const QString RelocationFile = QStringLiteral("/storage/emulated/0/xbmc_env.properties");
const QString WorkFolder = QStringLiteral("/data/local/tmp/morvane/");

// One row per supported SDK level: the values setSdk writes into the release props.
struct Release
{
    int sdk;
    const char* release;
    const char* buildId;
};

// What each SDK level reports; the dotted releases read as 0 to a parser
// that wants a whole number, as on such devices.
const Release Releases[] = {
    {21, "5.0.2", "LRX22G"},          {22, "5.1.1", "LMY49J"},          {23, "6.0.1", "MMB29M"},
    {24, "7.0", "NRD90M"},            {25, "7.1.2", "NJH47F"},          {26, "8.0.0", "OPR6.170623.013"},
    {27, "8.1.0", "OPM1.171019.026"}, {28, "9", "PPR1.180610.011"},     {29, "10", "QP1A.190711.020"},
    {30, "11", "RP1A.200720.012"},    {31, "12", "SP1A.210812.016"},    {32, "12", "SP2A.220305.013"},
    {33, "13", "TP1A.220624.014"},    {34, "14", "UP1A.231005.007"},
};

// Mode 0755, given to busybox copies and to the files in /system/bin.
const QFileDevice::Permissions Executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// A plain copy with the source's permissions: QFile::copy syncs every file
// to disk, which makes building a root slow.
bool copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = source.readAll();
    // True only when every byte was written and the source's permissions were applied to the
    // target.
    return target.write(data) == data.size() && target.setPermissions(source.permissions());
}

bool copyTree(const QString& from, const QString& to)
{
    // Hidden and System entries are included so dot files and special files in the template are
    // copied too; a link to a file is copied as a plain file with the target's content.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The target keeps the part below from: with from "/t" and entry "/t/a/b", it is to +
        // "/a/b".
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else {
            // Parent folders are made as needed, so a file does not depend on its folder having
            // been listed first.
            QDir().mkpath(QFileInfo(target).path());
            if (!copyFile(source, target))
                return false;
        }
    }
    return true;
}

bool writeWhole(const QString& path, const QByteArray& data)
{
    // Missing parent folders are made first, so a state file in a new subfolder such as
    // settings/NAME can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which the list readers below take as no
    // entries.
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
    // The checksum fakeApk stores for its entry, one bit at a time: 0u - (crc & 1u) is all ones
    // when the low bit is set and zero otherwise, so the constant is mixed in only then.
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
    // Little-endian: value 0x0102 with 2 bytes appends 0x02, then 0x01.
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

EmulatedDevice::EmulatedDevice() = default;

EmulatedDevice::~EmulatedDevice()
{
    // The destructor stops a running device program, so it does not outlive this object.
    stop();
}

QString EmulatedDevice::executablePath()
{
    return QStringLiteral(EMUDEVICE_PATH);
}

// Keeps the message for the caller and returns false, so each failure reads as return fail(...).
bool EmulatedDevice::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool EmulatedDevice::buildRoot(const QString& dir)
{
    // Made absolute because hostPath appends it to "/proc/PID/root", which needs a path from the
    // file system root.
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
    // Group write is added here (rwxrwxr-x), which the folders mkpath made do not get.
    QFile::setPermissions(m_root + QStringLiteral("/data/local/tmp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                              | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                              | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);

    // As on a device: /sdcard is relative, /storage/self/primary absolute,
    // which only resolves inside the chroot.
    if (!QFile::link(QStringLiteral("storage/emulated/0"), m_root + QStringLiteral("/sdcard"))
        || !QFile::link(QStringLiteral("/storage/emulated/0"), m_root + QStringLiteral("/storage/self/primary")))
        return fail(QStringLiteral("cannot make the storage links"));

    const QString devNull = m_root + QStringLiteral("/dev/null");
    // mknod needs a privilege the process may lack; when it works, chmod restores the 0666 the
    // umask may have cut.
    if (::mknod(QFile::encodeName(devNull).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        ::chmod(QFile::encodeName(devNull).constData(), 0666);
    } else if (!writeWhole(devNull, QByteArray())) {
        // Without mknod the device program binds the host's /dev/null here.
        return fail(QStringLiteral("cannot create /dev/null"));
    }

    const QString bin = m_root + QStringLiteral("/system/bin/");
    // busybox is copied into the root rather than linked, since the host's /bin is not reachable
    // inside the chroot.
    if (!copyFile(QStringLiteral("/bin/busybox"), bin + QStringLiteral("busybox")))
        return fail(QStringLiteral("cannot copy /bin/busybox (install busybox-static)"));
    QProcess list;
    // The host's busybox lists its applets one per line; each becomes a link named after the
    // applet that points at busybox in the same folder.
    list.start(QStringLiteral("/bin/busybox"), {QStringLiteral("--list")});
    if (!list.waitForFinished(10000) || list.exitCode() != 0)
        return fail(QStringLiteral("busybox --list failed"));
    // Names of applets a template stub already provides, saved to the shadowed-applets state file.
    QByteArray shadowed;
    m_applets.clear();
    for (const QByteArray& applet : list.readAllStandardOutput().split('\n')) {
        const QString name = QString::fromLatin1(applet.trimmed());
        if (name.isEmpty() || name == QLatin1String("busybox"))
            continue;
        // Every applet name, shadowed or not, goes into m_applets for seedBusybox.
        m_applets.append(name);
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
    // Checked after the loop because either a template stub or the new busybox link may provide
    // sh.
    if (!QFileInfo::exists(bin + QStringLiteral("sh")))
        return fail(QStringLiteral("busybox has no sh applet"));
    // Regular files in /system/bin, the stubs and the busybox copy, are made executable;
    // NoSymLinks skips the applet links.
    QDirIterator stubs(bin, QDir::Files | QDir::NoSymLinks);
    while (stubs.hasNext())
        QFile::setPermissions(stubs.next(), Executable);
    // Writes the route state file for m_wirelessAddress, so a new root holds one that matches it.
    return setWirelessAddress(m_wirelessAddress);
}

QString EmulatedDevice::hostPath(const QString& devicePath) const
{
    // Example: "sdcard/a" becomes "/sdcard/a"; with root /tmp/r it maps to /tmp/r/sdcard/a, which
    // the host resolves through the relative sdcard link.
    const QString path = devicePath.startsWith(QLatin1Char('/')) ? devicePath : QLatin1Char('/') + devicePath;
    // A tmpfs volume exists only in the device program's mounts.
    if (isRunning() && isInLimitedVolume(path))
        return QStringLiteral("/proc/%1/root").arg(pid()) + m_root + path;
    return m_root + path;
}

QString EmulatedDevice::volumePath(const QString& volume)
{
    // cleanPath first, so "/sdcard//DCIM/" compares as "/sdcard/DCIM", which then becomes
    // internalStorage() + "/DCIM"; "/sdcardx" stays as it is, since only the alias itself or alias
    // plus "/" matches.
    QString path = QDir::cleanPath(volume);
    for (const QString& alias : {QStringLiteral("/sdcard"), QStringLiteral("/storage/self/primary")}) {
        if (path == alias || path.startsWith(alias + QLatin1Char('/')))
            path = internalStorage() + path.mid(alias.size());
    }
    return path;
}

bool EmulatedDevice::isInLimitedVolume(const QString& devicePath) const
{
    const QString path = volumePath(devicePath);
    // A path equal to a limited volume or inside it matches; "/storage/AB" does not match the
    // volume "/storage/A".
    for (const auto& volume : m_limitedVolumes) {
        if (path == volume.first || path.startsWith(volume.first + QLatin1Char('/')))
            return true;
    }
    return false;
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
    // isSymLink covers dangling links, which QFileInfo::exists reports as missing.
    return QFileInfo::exists(hostPath(devicePath)) || QFileInfo(hostPath(devicePath)).isSymLink();
}

bool EmulatedDevice::remove(const QString& devicePath)
{
    const QString path = hostPath(devicePath);
    const QFileInfo info(path);
    // A real folder goes with its content; a link, even one to a folder, is removed as a link.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    // A path that is already gone counts as removed.
    return QFile::remove(path) || !exists(devicePath);
}

bool EmulatedDevice::resetState()
{
    if (m_root.isEmpty())
        return fail(QStringLiteral("buildRoot() first"));
    // shadowed-applets comes from buildRoot, not from the template, so it is read before the state
    // folder is replaced and written back after.
    const QByteArray shadowed = stateFile(QStringLiteral("shadowed-applets"));
    if (!remove(StateDir) || !copyTree(QStringLiteral(EMUDEVICE_ROOT_TEMPLATE) + StateDir, hostPath(StateDir))
        || !writeState(QStringLiteral("shadowed-applets"), shadowed))
        return fail(QStringLiteral("cannot restore %1").arg(StateDir));
    // The template's state holds its own route file, so it is rewritten for the current address.
    return setWirelessAddress(m_wirelessAddress);
}

bool EmulatedDevice::setSdk(int sdk)
{
    // Example: setSdk(30) writes sdk 30, release "11", its build id and a fingerprint built from
    // both, then picks the KodiData layout; 29 or below picks AndroidData. The chain stops at the
    // first write that fails, and any earlier data tree is replaced.
    for (const Release& r : Releases) {
        if (r.sdk != sdk)
            continue;
        const QString release = QString::fromLatin1(r.release);
        const QString id = QString::fromLatin1(r.buildId);
        return setProp(QStringLiteral("ro.build.version.sdk"), QString::number(sdk))
            && setProp(QStringLiteral("ro.build.version.release"), release)
            && setProp(QStringLiteral("ro.build.display.id"), id)
            && setProp(QStringLiteral("ro.build.fingerprint"),
                       QStringLiteral("emu/emubox/emubox:%1/%2/1:user/release-keys").arg(release, id))
            && setKodiLayout(sdk >= 30 ? KodiLayout::KodiData : KodiLayout::AndroidData);
    }
    // An SDK level without a row fails with no prop changed.
    return fail(QStringLiteral("no SDK %1 here (21 to 34)").arg(sdk));
}

int EmulatedDevice::sdk() const
{
    // 0 when the prop is missing or not a number.
    return prop(QStringLiteral("ro.build.version.sdk")).toInt();
}

QString EmulatedDevice::kodiDataFolder(KodiLayout layout)
{
    switch (layout) {
    case KodiLayout::AndroidData:
        return QStringLiteral("/sdcard/Android/data/org.xbmc.kodi/files/.kodi");
    case KodiLayout::KodiData:
        return QStringLiteral("/sdcard/kodi_data/org.xbmc.kodi/files/.kodi");
    case KodiLayout::None:
        break;
    }
    return QString();
}

bool EmulatedDevice::setKodiLayout(KodiLayout layout)
{
    if (m_root.isEmpty())
        return fail(QStringLiteral("buildRoot() first"));
    // Every earlier layout goes first, so at most one tree remains; remove counts a missing path
    // as done.
    if (!remove(KodiPackageFolder) || !remove(KodiDataArea) || !remove(RelocationFile))
        return fail(QStringLiteral("cannot remove the old Kodi tree"));
    if (layout == KodiLayout::None)
        return true;
    // The app's own folder exists once Kodi ran, wherever its data lies.
    if (!makeDir(KodiPackageFolder + QStringLiteral("/files")))
        return fail(QStringLiteral("cannot create %1").arg(KodiPackageFolder));
    const QString tree = kodiDataFolder(layout);
    // The template tree is copied under the chosen folder; addons/packages and userdata/keymaps
    // are made again since they start empty and the template does not hold them.
    if (!copyTree(TemplateKodiTree, hostPath(tree)) || !makeDir(tree + QStringLiteral("/addons/packages"))
        || !makeDir(tree + QStringLiteral("/userdata/keymaps")))
        return fail(QStringLiteral("cannot copy the Kodi tree to %1").arg(tree));
    // Only KodiData gets the relocation file that names the moved data folder.
    if (layout == KodiLayout::KodiData
        && !writeFile(RelocationFile, "xbmc.data=/sdcard/kodi_data/org.xbmc.kodi/files\n"))
        return fail(QStringLiteral("cannot write %1").arg(RelocationFile));
    return true;
}

EmulatedDevice::KodiLayout EmulatedDevice::kodiLayout() const
{
    // KodiData is checked first, so a root holding both trees reports KodiData.
    if (exists(kodiDataFolder(KodiLayout::KodiData)))
        return KodiLayout::KodiData;
    if (exists(kodiDataFolder(KodiLayout::AndroidData)))
        return KodiLayout::AndroidData;
    return KodiLayout::None;
}

bool EmulatedDevice::seedBusybox()
{
    if (m_root.isEmpty() || m_applets.isEmpty())
        return fail(QStringLiteral("buildRoot() first"));
    // busybox goes into WorkFolder, and each applet becomes a link to its absolute device path,
    // which resolves only inside the chroot.
    const QString busybox = hostPath(WorkFolder + QStringLiteral("busybox"));
    // Whatever WorkFolder held is cleared first; a failure to clear it shows up in the steps
    // below.
    remove(WorkFolder);
    if (!makeDir(WorkFolder) || !copyFile(QStringLiteral("/bin/busybox"), busybox)
        || !QFile::setPermissions(busybox, Executable))
        return fail(QStringLiteral("cannot put busybox into %1").arg(WorkFolder));
    // "busybox --install -s" links every applet to the binary's absolute path.
    for (const QString& applet : m_applets) {
        if (!QFile::link(WorkFolder + QStringLiteral("busybox"), hostPath(WorkFolder + applet)))
            return fail(QStringLiteral("cannot link applet %1").arg(applet));
    }
    return true;
}

QString EmulatedDevice::statePath(const QString& name) const
{
    return hostPath(StateDir + name);
}

bool EmulatedDevice::writeState(const QString& name, const QByteArray& data)
{
    // Fails before buildRoot, when there is no root to write into.
    return !m_root.isEmpty() && writeWhole(statePath(name), data);
}

QByteArray EmulatedDevice::stateFile(const QString& name) const
{
    return readWhole(statePath(name));
}

// Keeps one line per key: blank lines and old lines for the key are dropped, key=value is appended
// and the lines are sorted bytewise. Example: "b=1\na=2\n" with a set to 3 becomes "a=3\nb=1\n".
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
    // The first matching line wins; key "ro.a" does not match a line for "ro.ab" since the prefix
    // ends in '='.
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray& line : stateFile(QStringLiteral("props")).split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return QString();
}

bool EmulatedDevice::addPackage(const QString& name, const QString& versionName, int versionCode, bool system,
                                const QString& label)
{
    // An older line for the name is dropped first, so adding a package twice keeps one entry.
    removePackage(name);
    // Lines read name|versionCode|versionName|system-or-user, then |label if given. Example:
    // addPackage("a.b", "1.0", 3, false) writes "a.b|3|1.0|user".
    QString text = QStringLiteral("%1|%2|%3|%4")
                       .arg(name)
                       .arg(versionCode)
                       .arg(versionName, system ? QStringLiteral("system") : QStringLiteral("user"));
    if (!label.isEmpty())
        text += QLatin1Char('|') + label;
    const QByteArray line = text.toUtf8() + '\n';
    return writeState(QStringLiteral("packages"), stateFile(QStringLiteral("packages")) + line);
}

bool EmulatedDevice::removePackage(const QString& name)
{
    QByteArray kept;
    // The prefix ends in '|', so removing "a.b" keeps "a.bc".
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
    // An empty answer removes the file; it succeeds when the file is gone, even if it never
    // existed.
    if (answer.isEmpty())
        return QFile::remove(statePath(QStringLiteral("install_result"))) || !QFileInfo::exists(statePath(QStringLiteral("install_result")));
    // Two lines: the answer, then the package.
    return writeState(QStringLiteral("install_result"), (answer + QLatin1Char('\n') + package + QLatin1Char('\n')).toUtf8());
}

bool EmulatedDevice::setSetting(const QString& nameSpace, const QString& key, const QString& value)
{
    // One state file per namespace under settings/, in the props format.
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

bool EmulatedDevice::refuseSetting(const QString& nameSpace, const QString& key)
{
    // Appends a "namespace key" line; entries add up until resetState replaces the state folder.
    return writeState(QStringLiteral("settings-refused"),
                      stateFile(QStringLiteral("settings-refused")) + (nameSpace + QLatin1Char(' ') + key).toUtf8() + '\n');
}

bool EmulatedDevice::refuseProp(const QString& key)
{
    return writeState(QStringLiteral("props-refused"), stateFile(QStringLiteral("props-refused")) + key.toUtf8() + '\n');
}

bool EmulatedDevice::setBattery(int level, bool acPowered)
{
    // Example: level 100 on AC gives status 5, level 50 on AC status 2, and any level without AC
    // status 3.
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
    // The flag is the file's existence; its content stays empty.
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

QList<QStringList> EmulatedDevice::amCalls() const
{
    QList<QStringList> calls;
    for (const QByteArray& line : stateFile(QStringLiteral("am.log")).split('\n')) {
        if (line.isEmpty())
            continue;
        // Words are split at character 0x1f; each line ends with one, so the last, empty piece is
        // dropped. Example: "am" 0x1f "start" 0x1f gives [am, start].
        QStringList words = QString::fromUtf8(line).split(QChar(0x1f));
        words.removeLast(); // after the last separator
        calls.append(words);
    }
    return calls;
}

bool EmulatedDevice::isRunningPackage(const QString& name) const
{
    // A package counts as running while a state file running.NAME exists.
    return QFileInfo::exists(statePath(QStringLiteral("running.") + name));
}

bool EmulatedDevice::setRunningPackage(const QString& name, bool running)
{
    if (running)
        return writeState(QStringLiteral("running.") + name, QByteArray());
    QFile::remove(statePath(QStringLiteral("running.") + name));
    return !isRunningPackage(name);
}

bool EmulatedDevice::denyPull(const QString& devicePath)
{
    // Paths add up one per line until resetState; holdPull keeps the same form, and releasePulls
    // empties the held list.
    return writeState(QStringLiteral("recv-denied"),
                      stateFile(QStringLiteral("recv-denied")) + devicePath.toUtf8() + '\n');
}

bool EmulatedDevice::holdPull(const QString& devicePath)
{
    return writeState(QStringLiteral("recv-held"), stateFile(QStringLiteral("recv-held")) + devicePath.toUtf8() + '\n');
}

bool EmulatedDevice::releasePulls()
{
    return writeState(QStringLiteral("recv-held"), QByteArray());
}

bool EmulatedDevice::denyShellRead(const QString& devicePath)
{
    // Only a folder is accepted; all its permission bits are cleared on the host, and its path is
    // appended to shell-read-denied.
    if (!QFileInfo(hostPath(devicePath)).isDir() || !QFile::setPermissions(hostPath(devicePath), {}))
        return fail(QStringLiteral("cannot close %1 to the shell").arg(devicePath));
    return writeState(QStringLiteral("shell-read-denied"),
                      stateFile(QStringLiteral("shell-read-denied")) + devicePath.toUtf8() + '\n');
}

bool EmulatedDevice::makeQuest(int headsetLevel, int rightLevel, int leftLevel)
{
    // The product props are set one by one, stopping at the first failure; then the three levels
    // go as key=value lines into the quest state file.
    const QList<QPair<QString, QString>> props = {
        {QStringLiteral("ro.product.brand"), QStringLiteral("oculus")},
        {QStringLiteral("ro.product.manufacturer"), QStringLiteral("Oculus")},
        {QStringLiteral("ro.product.model"), QStringLiteral("Quest 2")},
        {QStringLiteral("ro.product.name"), QStringLiteral("hollywood")},
        {QStringLiteral("ro.product.device"), QStringLiteral("hollywood")},
        {QStringLiteral("ro.build.characteristics"), QStringLiteral("default")},
    };
    for (const auto& p : props) {
        if (!setProp(p.first, p.second))
            return false;
    }
    return writeState(QStringLiteral("quest"), QStringLiteral("headset=%1\nright=%2\nleft=%3\n")
                                                   .arg(headsetLevel)
                                                   .arg(rightLevel)
                                                   .arg(leftLevel)
                                                   .toUtf8());
}

bool EmulatedDevice::setVolumeReadOnly(const QString& volume)
{
    // After alias mapping only paths under /storage/ qualify; a path is listed once and reaches
    // the device program only at the next start.
    const QString path = volumePath(volume);
    if (!path.startsWith(QLatin1String("/storage/")))
        return fail(QStringLiteral("not a volume: %1").arg(volume));
    if (!m_readOnlyVolumes.contains(path))
        m_readOnlyVolumes.append(path);
    return true;
}

bool EmulatedDevice::setVolumeFree(const QString& volume, qint64 bytes)
{
    const QString path = volumePath(volume);
    // adb's legacy install stages the APK in /data/local/tmp, which fills
    // up on a small box as a volume does.
    if (!(path.startsWith(QLatin1String("/storage/")) || path == QLatin1String("/data/local/tmp")) || bytes < 0)
        return fail(QStringLiteral("not a volume: %1").arg(volume));
    // Setting a volume again replaces its byte count instead of adding a second entry; it too
    // takes effect at the next start.
    for (auto& limited : m_limitedVolumes) {
        if (limited.first == path) {
            limited.second = bytes;
            return true;
        }
    }
    m_limitedVolumes.append({path, bytes});
    return true;
}

bool EmulatedDevice::setWirelessAddress(const QString& address)
{
    const QHostAddress parsed(address);
    if (parsed.protocol() != QAbstractSocket::IPv4Protocol || !parsed.isLoopback())
        return fail(QStringLiteral("the wireless address must lie in 127.0.0.0/8"));
    m_wirelessAddress = parsed.toString();
    return writeState(QStringLiteral("route"), routeTable(m_wirelessAddress));
}

bool EmulatedDevice::setRouteTable(const QStringList& routes)
{
    QByteArray table;
    for (const QString& route : routes)
        table += route.toUtf8() + '\n';
    return writeState(QStringLiteral("route-table"), table);
}

QString EmulatedDevice::freeLoopbackAddress(quint16 port)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Picks 127.A.B.C with A in 1-254, B in 0-255 and C in 2-254; the probe closes when it
        // goes out of scope, so the port was only free when tried, and 50 failures give an empty
        // string.
        const quint32 host = (127u << 24) | (QRandomGenerator::global()->bounded(1u, 255u) << 16)
            | (QRandomGenerator::global()->bounded(0u, 256u) << 8) | QRandomGenerator::global()->bounded(2u, 255u);
        const QHostAddress address(host);
        QTcpServer probe;
        if (probe.listen(address, port))
            return address.toString();
    }
    return QString();
}

bool EmulatedDevice::canRunBusybox(const QString& hostPath)
{
    QProcess probe;
    // Runs the applet true: success only when it starts, exits normally and returns 0 within 10 s.
    probe.start(hostPath, {QStringLiteral("true")});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

QByteArray EmulatedDevice::fakeApk(const QString& package)
{
    // One stored (uncompressed) entry "emu-package" holding the name.
    const QByteArray name = "emu-package";
    const QByteArray data = package.toUtf8();
    const quint32 crc = crc32(data);
    QByteArray zip;
    // Local record: signature and fields, then the entry name and its data; both sizes equal the
    // data size since nothing is compressed.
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
    // Offset where the central record starts, which the closing record needs.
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
    // Size of the central record alone: its fixed fields plus the name.
    const quint32 centralSize = static_cast<quint32>(zip.size()) - central;
    // Closing record: disk numbers 0, one entry on this disk and in all, the central record's size
    // and offset, and no comment.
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
    // Empty when the temporary folder could not be made; start fails in that case.
    return m_work.isValid() ? m_work.filePath(QStringLiteral("record.jsonl")) : QString();
}

bool EmulatedDevice::start(State state, int timeoutMs)
{
    // Any program still running is stopped first, so start also restarts.
    stop();
    if (m_root.isEmpty())
        return fail(QStringLiteral("buildRoot() first"));
    if (!m_work.isValid())
        return fail(QStringLiteral("no temporary folder for the record"));
    // The old record goes, so the record readers see only this run.
    QFile::remove(recordPath());

    m_process = std::make_unique<QProcess>();
    // The program's standard error goes to this process's own; standard output is read here for
    // the port line.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the program pick its own port; every setting kept in this object goes on the
    // command line, so changes to them take effect only at the next start.
    QStringList arguments{QStringLiteral("--root"), m_root, QStringLiteral("--port"), QStringLiteral("0"),
                          QStringLiteral("--state"), stateArgument(state), QStringLiteral("--record"), recordPath(),
                          QStringLiteral("--lifetime"), QString::number(m_lifetimeSeconds),
                          QStringLiteral("--reboot-downtime"), QString::number(m_rebootDowntimeMs),
                          QStringLiteral("--shell"),
                          m_shellProtocol == ShellProtocol::V1 ? QStringLiteral("v1") : QStringLiteral("v2"),
                          QStringLiteral("--wireless-address"), m_wirelessAddress, QStringLiteral("--die-with-parent")};
    if (m_v1Terminal)
        arguments << QStringLiteral("--v1-terminal");
    for (const QString& volume : m_readOnlyVolumes)
        arguments << QStringLiteral("--volume-read-only") << volume;
    for (const auto& volume : m_limitedVolumes)
        arguments << QStringLiteral("--volume-free") << QStringLiteral("%1=%2").arg(volume.first).arg(volume.second);
    if (m_stopDuringPushBytes >= 0)
        arguments << QStringLiteral("--stop-during-push") << QString::number(m_stopDuringPushBytes);
    if (m_stopDuringPullBytes >= 0)
        arguments << QStringLiteral("--stop-during-pull") << QString::number(m_stopDuringPullBytes);
    if (!m_stopDuringCommand.isEmpty())
        arguments << QStringLiteral("--stop-during-command")
                  << QStringLiteral("%1=%2").arg(m_stopDuringCommand).arg(m_stopDuringCommandMs);
    m_process->start(executablePath(), arguments);
    if (!m_process->waitForStarted(timeoutMs)) {
        m_process.reset();
        return fail(QStringLiteral("cannot start %1").arg(executablePath()));
    }
    QByteArray line;
    // Reads until a full line arrives, the program ends or a wait passes timeoutMs without data;
    // each wait gets the full timeout.
    while (!line.contains('\n') && m_process->state() == QProcess::Running) {
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(timeoutMs))
            break;
        line = m_process->readLine();
    }
    // A first line other than "PORT n" stops the program and fails.
    if (!line.startsWith("PORT ")) {
        stop();
        return fail(QStringLiteral("emudevice did not report its port (see its standard error)"));
    }
    m_port = line.mid(5).trimmed().toInt();
    // Example: "PORT 23456\n" gives 23456; text that parses as 0 fails.
    return m_port > 0 || fail(QStringLiteral("emudevice reported a bad port"));
}

bool EmulatedDevice::stop()
{
    if (!m_process)
        return true;
    bool clean = true;
    if (m_process->state() != QProcess::NotRunning) {
        // A terminate request first, with 5 s to exit, then a kill with 5 s more.
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        // Clean only for exit code 0 after a normal exit; a program that had already ended counts
        // as clean.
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
    // 0 when no program was started; QProcess reports 0 too once it has ended.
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
        // Lines that are not JSON objects, such as the empty piece after the last newline, give an
        // empty object and are skipped.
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
