/*
 * Builds the JSON scenario file that the adb stub reads, and parses the record file it writes
 * back. Rules are added with addExact, addRegex or addDeviceList. Each of these returns a
 * reference to the stored Rule, so times, effect, errorOutput and gate can be chained onto it.
 * write() serialises the rules in the order they were added, which is the order in which the stub
 * tries them. Before a test starts the stub, installInto puts the executable in place and useFiles
 * sets the environment; afterwards readRecord returns the calls the stub received.
 */
#include "adbstubscenario.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A negative count, which is the default of -1, is left out of the JSON, so the rule answers
// without limit. A count of 0 makes the rule never answer, because the count of earlier matches (0
// or more) always reaches it.
AdbStubScenario::Rule &AdbStubScenario::Rule::times(int n)
{
    m_times = n;
    return *this;
}

AdbStubScenario::Rule &AdbStubScenario::Rule::effect(Effect effect)
{
    m_effect = effect;
    return *this;
}

AdbStubScenario::Rule &AdbStubScenario::Rule::errorOutput(const QString &text)
{
    m_errorOutput = text;
    return *this;
}

AdbStubScenario::Rule &AdbStubScenario::Rule::gate(const QString &path)
{
    m_gate = path;
    return *this;
}

// m_rules is a std::deque, and push_back on a deque keeps references to existing elements valid.
// That is why the Rule& returned here stays usable after later add calls.
AdbStubScenario::Rule &AdbStubScenario::addExact(const QStringList &args, const QString &output,
                                                 int exitCode, int delayMs)
{
    Rule rule;
    rule.m_exact = args;
    rule.m_output = output;
    rule.m_exitCode = exitCode;
    rule.m_delayMs = delayMs;
    m_rules.push_back(rule);
    return m_rules.back();
}

AdbStubScenario::Rule &AdbStubScenario::addRegex(const QString &regex, const QString &output,
                                                 int exitCode, int delayMs)
{
    Rule rule;
    rule.m_isRegex = true;
    rule.m_regex = regex;
    rule.m_output = output;
    rule.m_exitCode = exitCode;
    rule.m_delayMs = delayMs;
    m_rules.push_back(rule);
    return m_rules.back();
}

// Example: the entry list {"R58M123\tdevice"} gives "List of devices
// attached\nR58M123\tdevice\n\n". An empty list gives only the header line and the closing blank
// line.
QString AdbStubScenario::deviceListOutput(const QStringList &entries)
{
    QString output = QStringLiteral("List of devices attached\n");
    for (const QString &entry : entries)
        output += entry + QLatin1Char('\n');
    return output + QLatin1Char('\n');
}

AdbStubScenario::Rule &AdbStubScenario::addDeviceList(const QStringList &entries, int delayMs)
{
    return addExact({QStringLiteral("devices")}, deviceListOutput(entries), 0, delayMs);
}

void AdbStubScenario::setDeviceRoot(const QString &path)
{
    // The path is stored absolute so that the root written to the scenario does not depend on the
    // working directory of the process that reads it.
    m_deviceRoot = QDir(path).absolutePath();
}

bool AdbStubScenario::write(const QString &path) const
{
    QJsonArray rules;
    for (const Rule &rule : m_rules) {
        QJsonObject object;
        // Each rule is written with either "regex" or "args", never both. The stub checks for
        // "regex" first.
        if (rule.m_isRegex)
            object.insert(QStringLiteral("regex"), rule.m_regex);
        else
            object.insert(QStringLiteral("args"), QJsonArray::fromStringList(rule.m_exact));
        object.insert(QStringLiteral("output"), rule.m_output);
        // Empty texts, negative counts and Effect::None are omitted from the JSON. The stub reads
        // missing keys as empty, -1 and no effect, so the result is the same.
        if (!rule.m_errorOutput.isEmpty())
            object.insert(QStringLiteral("stderr"), rule.m_errorOutput);
        object.insert(QStringLiteral("exitCode"), rule.m_exitCode);
        object.insert(QStringLiteral("delayMs"), rule.m_delayMs);
        if (!rule.m_gate.isEmpty())
            object.insert(QStringLiteral("gate"), rule.m_gate);
        if (rule.m_times >= 0)
            object.insert(QStringLiteral("times"), rule.m_times);
        if (rule.m_effect == Effect::Pull)
            object.insert(QStringLiteral("effect"), QStringLiteral("pull"));
        else if (rule.m_effect == Effect::Push)
            object.insert(QStringLiteral("effect"), QStringLiteral("push"));
        else if (rule.m_effect == Effect::Move)
            object.insert(QStringLiteral("effect"), QStringLiteral("move"));
        rules.append(object);
    }
    QJsonObject root;
    root.insert(QStringLiteral("rules"), rules);
    if (!m_deviceRoot.isEmpty())
        root.insert(QStringLiteral("deviceRoot"), m_deviceRoot);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = QJsonDocument(root).toJson();
    // Returns true only when the file opened and every byte was written. A short write counts as a
    // failure.
    return file.write(bytes) == bytes.size();
}

QList<QStringList> AdbStubScenario::readRecord(const QString &path)
{
    QList<QStringList> calls;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    // Each non-empty line is one JSON object. A line that does not parse, or that has no "args",
    // still adds an empty call, so the list keeps one entry per recorded line.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QJsonArray args =
            QJsonDocument::fromJson(line).object().value(QStringLiteral("args")).toArray();
        QStringList call;
        for (const QJsonValue &arg : args)
            call << arg.toString();
        calls << call;
    }
    return calls;
}

QString AdbStubScenario::stubPath()
{
    return QStringLiteral(ADBSTUB_PATH);
}

QString AdbStubScenario::installInto(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return QString();
    const QString target = QDir(folder).absoluteFilePath(QStringLiteral("adb"));
    // The old file is removed first because QFile::copy will not overwrite an existing target.
    QFile::remove(target);
    if (!QFile::copy(stubPath(), target))
        return QString();
    // QFile::copy keeps the permissions, but say what is needed outright.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ReadOwner);
    return target;
}

void AdbStubScenario::useFiles(const QString &scenarioPath, const QString &recordPath)
{
    // QFile::encodeName passes paths containing non-ASCII characters in the local 8-bit encoding.
    // Only children started after this call inherit the new values.
    qputenv(ScenarioVariable, QFile::encodeName(scenarioPath));
    qputenv(RecordVariable, QFile::encodeName(recordPath));
}
