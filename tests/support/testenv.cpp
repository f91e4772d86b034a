/*
 * Builds a private environment inside a temporary directory that holds home and tmp folders. The
 * constructor points HOME, TMPDIR and XDG_CONFIG_HOME at them, takes a free port for the adb
 * server, and aims the program's web address variables at the loopback discard port. Every change
 * goes through setVariable(), which keeps the first previous value of each variable, so the
 * destructor can put each one back or unset it. The data folder, log, settings file and the stub's
 * scenario and record files are all fixed paths under home and tmp, and installAdbStub() ties the
 * stub files and the settings together.
 */
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTextStream>

#include <unistd.h>

TestEnv::TestEnv()
{
    QDir().mkpath(home());
    QDir().mkpath(tmp());
    setVariable("HOME", home().toUtf8());
    setVariable("TMPDIR", tmp().toUtf8());
    setVariable("XDG_CONFIG_HOME", (home() + QStringLiteral("/.config")).toUtf8());
    setVariable("ANDROID_ADB_SERVER_PORT", QByteArray::number(freePort()));
    // Nothing listens on the discard port of loopback: requests fail at once.
    const char* const addresses[] = {
        "MORVANE_VERSION_URL", "MORVANE_CHANGELOG_URL", "MORVANE_HOMEPAGE_URL", "MORVANE_DONATE_URL",
        "MORVANE_KODI_RELEASE_API_URL", "MORVANE_KODI_MIRROR_URL", "MORVANE_KODI_DOWNLOAD_PAGE_URL",
        "MORVANE_LAUNCHER_RELEASE_API_URL", "MORVANE_LAUNCHER_RELEASES_URL",
    };
    for (const char* name : addresses)
        setVariable(name, QByteArray("http://127.0.0.1:9/") + QByteArray(name).toLower());
}

TestEnv::~TestEnv()
{
    // wasSet_ tells a variable that held an empty value apart from one that was not set at all:
    // the first is restored, the second unset.
    for (auto it = saved_.constBegin(); it != saved_.constEnd(); ++it) {
        if (wasSet_.value(it.key()))
            qputenv(it.key().constData(), it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void TestEnv::setVariable(const char* name, const QByteArray& value)
{
    const QByteArray key(name);
    // Only the first call for a name saves the old value, so setting the same variable twice still
    // restores the value from before the test.
    if (!saved_.contains(key)) {
        wasSet_.insert(key, qEnvironmentVariableIsSet(name));
        saved_.insert(key, qgetenv(name));
    }
    qputenv(name, value);
}

void TestEnv::unsetVariable(const char* name)
{
    // Going through setVariable first saves the previous value, so the destructor can bring the
    // variable back after it is removed here.
    setVariable(name, QByteArray());
    qunsetenv(name);
}

QString TestEnv::home() const
{
    return root_.path() + QStringLiteral("/home");
}

QString TestEnv::tmp() const
{
    return root_.path() + QStringLiteral("/tmp");
}

QString TestEnv::dataDir() const
{
    return home() + QStringLiteral("/.travik/");
}

QString TestEnv::logText() const
{
    QFile file(dataDir() + QStringLiteral("morvane.log"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QTextStream(&file).readAll();
}

QStringList TestEnv::logLines() const
{
    QStringList lines = logText().split(QLatin1Char('\n'));
    // A log ending in a newline would leave an empty last entry after the split, so that entry is
    // dropped. An empty or missing log therefore gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TestEnv::stubFolder() const
{
    return home() + QStringLiteral("/localadb");
}

void TestEnv::installAdbStub()
{
    AdbStubScenario::installInto(stubFolder());
    // The current scenario is written right away, so the scenario file exists before the test
    // scripts anything.
    AdbStubScenario::useFiles(tmp() + QStringLiteral("/scenario.json"), tmp() + QStringLiteral("/record.jsonl"));
    writeScenario();
    writeSettings({{QStringLiteral("localadb"), stubFolder()}, {QStringLiteral("checkversion"), false}});
}

void TestEnv::writeScenario()
{
    scenario_.write(tmp() + QStringLiteral("/scenario.json"));
}

QList<QStringList> TestEnv::recordedCalls() const
{
    return AdbStubScenario::readRecord(tmp() + QStringLiteral("/record.jsonl"));
}

QJsonObject TestEnv::readSettings() const
{
    QFile file(dataDir() + QStringLiteral("morvane.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

void TestEnv::writeSettings(const QJsonObject& values)
{
    // This merges with what the file holds: keys absent from values are kept, and keys in both
    // take the new value. A missing or unreadable file starts from an empty object.
    QJsonObject settings = readSettings();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.insert(it.key(), it.value());
    QDir().mkpath(dataDir());
    QFile file(dataDir() + QStringLiteral("morvane.json"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(settings).toJson());
}

QString TestEnv::gatePath(const QString& name) const
{
    return tmp() + QStringLiteral("/gate-") + name;
}

void TestEnv::openGate(const QString& name)
{
    QFile gate(gatePath(name));
    // The gate is open while the file exists; opening for writing creates it empty.
    gate.open(QIODevice::WriteOnly);
}

void TestEnv::closeGate(const QString& name)
{
    QFile::remove(gatePath(name));
}

int TestEnv::freePort()
{
    // Port 0 lets the system pick a free port. The server is destroyed on return, so nothing holds
    // the port for the caller.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QStringList TestEnv::runningChildren()
{
    QStringList children;
    const QString self = QString::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        // Only numeric entries of /proc are processes.
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QString line = QString::fromLocal8Bit(stat.readAll());
        const int nameEnd = line.lastIndexOf(QLatin1Char(')'));
        if (nameEnd < 0)
            continue;
        const QStringList fields = line.mid(nameEnd + 2).split(QLatin1Char(' '));
        // After the ")" comes the state, then the parent pid. For example, "4242 (adb) S 4100 ..."
        // in a process whose pid is 4100 yields "4242 (adb)", while state Z is skipped.
        if (fields.size() < 2 || fields.at(1) != self || fields.at(0) == QLatin1String("Z"))
            continue;
        children << entry + QLatin1Char(' ') + line.mid(line.indexOf(QLatin1Char('(')), nameEnd - line.indexOf(QLatin1Char('(')) + 1);
    }
    return children;
}
