/*
 * Runs a private adb server for one test. The constructor picks the adb program and a free port,
 * environment() builds the variables that every adb run gets, and run() starts adb and waits for
 * it under them. deviceState() and waitForState() poll "adb devices". applyToCurrentProcess()
 * writes the same variables into this process after saving their earlier values once, and the
 * destructor stops the server before putting those values back.
 */
#include "adbserverenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

namespace {

// These are exactly the variables that applyToCurrentProcess() saves and changes, and that the
// destructor restores.
const char* const Variables[] = {"ANDROID_ADB_SERVER_PORT", "HOME", "TMPDIR", "TERM"};

// A port nobody listens on now. adb's default 5037 and its emulator scan
// range 5555-5585 lie below the range picked from.
int freePort()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = QRandomGenerator::global()->bounded(20000, 60000);
        // The probe only checks that the port can be bound; it closes when it leaves scope, which
        // frees the port for the server.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port)))
            return port;
    }
    // After 200 failed tries the result is 0, which makes isValid() false, so run() and
    // killServer() do nothing.
    return 0;
}

} // namespace

AdbServerEnv::AdbServerEnv(const QString& adb)
    : m_adb(adb)
{
    if (m_adb.isEmpty())
        m_adb = QStandardPaths::findExecutable(QStringLiteral("adb"));
    if (m_adb.isEmpty())
        m_adb = QStringLiteral("/usr/bin/adb");
    m_serverPort = freePort();
}

AdbServerEnv::~AdbServerEnv()
{
    killServer();
    // A null saved value marks a variable that was unset before, so it is removed again rather
    // than set to empty.
    if (m_applied) {
        for (const auto& saved : m_savedVariables) {
            if (saved.second.isNull())
                qunsetenv(saved.first.constData());
            else
                qputenv(saved.first.constData(), saved.second);
        }
    }
}

bool AdbServerEnv::isValid() const
{
    // Port 5037 is refused so that a test never talks to the default server; both temporary
    // folders must exist.
    return m_serverPort > 0 && m_serverPort != 5037 && m_home.isValid() && m_tmp.isValid();
}

QString AdbServerEnv::home() const
{
    return m_home.path();
}

QString AdbServerEnv::tmpDir() const
{
    return m_tmp.path();
}

QProcessEnvironment AdbServerEnv::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ANDROID_ADB_SERVER_PORT"), QString::number(m_serverPort));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("TMPDIR"), tmpDir());
    env.remove(QStringLiteral("TERM"));
    return env;
}

AdbServerEnv::Result AdbServerEnv::run(const QStringList& args, int timeoutMs, Streams streams) const
{
    Result result;
    if (!isValid())
        return result;
    QProcess adb;
    adb.setProcessEnvironment(environment());
    adb.setProcessChannelMode(streams == Streams::Merged ? QProcess::MergedChannels : QProcess::SeparateChannels);
    // Standard input is the null device, so adb cannot block reading the test's own input.
    adb.setStandardInputFile(QProcess::nullDevice());
    adb.start(m_adb, args);
    // When adb cannot start, exitCode stays -1 and output names the program.
    if (!adb.waitForStarted(10000)) {
        result.output = "cannot start " + m_adb.toUtf8();
        return result;
    }
    // A timed-out run keeps whatever output adb wrote before the kill, with exitCode left at -1.
    if (!adb.waitForFinished(timeoutMs)) {
        result.timedOut = true;
        adb.kill();
        adb.waitForFinished(5000);
        result.output = adb.readAllStandardOutput();
        result.errorOutput = adb.readAllStandardError();
        return result;
    }
    result.output = adb.readAllStandardOutput();
    result.errorOutput = adb.readAllStandardError();
    // A crash also gives -1, so it cannot be mistaken for a clean exit 0.
    result.exitCode = adb.exitStatus() == QProcess::NormalExit ? adb.exitCode() : -1;
    return result;
}

void AdbServerEnv::applyToCurrentProcess()
{
    if (!m_applied) {
        // Values are saved on the first call only, so later calls keep the original values. An
        // unset variable is stored as a null QByteArray.
        for (const char* name : Variables)
            m_savedVariables.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        m_applied = true;
    }
    qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(m_serverPort));
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("TMPDIR", QFile::encodeName(tmpDir()));
    qunsetenv("TERM");
}

QString AdbServerEnv::deviceState(const QString& serial) const
{
    const Result devices = run({QStringLiteral("devices")}, 15000);
    for (const QString& line : devices.text().split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
        if (fields.size() == 2 && fields.first() == serial)
            return fields.last();
    }
    return QString();
}

bool AdbServerEnv::waitForState(const QString& serial, const QString& state, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    // The state is checked at least once, even with timeoutMs 0. Each poll runs "adb devices" with
    // its own 15 s limit, so the total time can exceed timeoutMs.
    do {
        if (deviceState(serial) == state)
            return true;
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

void AdbServerEnv::killServer()
{
    if (isValid())
        run({QStringLiteral("kill-server")}, 10000);
}
