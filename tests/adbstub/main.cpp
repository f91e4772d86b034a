// A scriptable stand-in for adb. Tests install it as "adb" and let the
// program under test run it; it answers from a JSON scenario and appends
// every argument list it receives to a record file. See adbstubscenario.h
// for the scenario format.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

const char ScenarioVariable[] = "MORVANE_ADBSTUB_SCENARIO";
const char RecordVariable[] = "MORVANE_ADBSTUB_RECORD";

// A broken scenario is a bug in the test, not an adb answer: say so and
// exit with a code that no rule's default gives.
const int ScenarioErrorExit = 2;

void writeOut(FILE *stream, const QString &text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

[[noreturn]] void scenarioError(const QString &why)
{
    writeOut(stderr, QStringLiteral("adbstub: %1\n").arg(why));
    std::exit(ScenarioErrorExit);
}

QStringList argsFromJson(const QJsonArray &array)
{
    QStringList args;
    for (const QJsonValue &value : array)
        args << value.toString();
    return args;
}

// Reads the record written so far and appends this call's line. Holding a
// lock over both keeps "times" counts consistent when the program under
// test starts several children at once; the single unbuffered append is
// what keeps lines whole even when the lock cannot be taken.
QList<QStringList> recordCall(const QStringList &args)
{
    QList<QStringList> earlier;
    const QString recordPath = qEnvironmentVariable(RecordVariable);
    if (recordPath.isEmpty())
        return earlier;

    QLockFile lock(recordPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(10000);

    QFile record(recordPath);
    if (record.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = record.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (doc.isObject())
                earlier << argsFromJson(doc.object().value(QStringLiteral("args")).toArray());
        }
        record.close();
    }

    QJsonObject entry;
    entry.insert(QStringLiteral("args"), QJsonArray::fromStringList(args));
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    if (record.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        record.write(line);
        record.close();
    }

    if (locked)
        lock.unlock();
    return earlier;
}

struct Rule
{
    QStringList exact;
    bool isRegex = false;
    QRegularExpression regex;
    int times = -1;  // -1: no limit
    QString output;
    QString errorOutput;
    int exitCode = 0;
    int delayMs = 0;
    QString gate;
    QString effect;

    bool matches(const QStringList &args) const
    {
        if (isRegex)
            return regex.match(args.join(QLatin1Char(' '))).hasMatch();
        return args == exact;
    }
};

struct Scenario
{
    QList<Rule> rules;
    QString deviceRoot;
};

Scenario loadScenario()
{
    Scenario scenario;
    const QString path = qEnvironmentVariable(ScenarioVariable);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return scenario;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        scenarioError(QStringLiteral("cannot read scenario %1").arg(path));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject())
        scenarioError(QStringLiteral("scenario %1 is not a JSON object: %2")
                          .arg(path, parseError.errorString()));

    const QJsonObject root = doc.object();
    scenario.deviceRoot = root.value(QStringLiteral("deviceRoot")).toString();
    const QJsonArray rules = root.value(QStringLiteral("rules")).toArray();
    for (int i = 0; i < rules.size(); ++i) {
        const QJsonObject object = rules.at(i).toObject();
        Rule rule;
        if (object.contains(QStringLiteral("regex"))) {
            rule.isRegex = true;
            rule.regex.setPattern(object.value(QStringLiteral("regex")).toString());
            if (!rule.regex.isValid())
                scenarioError(QStringLiteral("rule %1: bad regex: %2")
                                  .arg(i)
                                  .arg(rule.regex.errorString()));
        } else if (object.value(QStringLiteral("args")).isArray()) {
            rule.exact = argsFromJson(object.value(QStringLiteral("args")).toArray());
        } else {
            scenarioError(QStringLiteral("rule %1 has neither \"args\" nor \"regex\"").arg(i));
        }
        rule.times = object.value(QStringLiteral("times")).toInt(-1);
        rule.output = object.value(QStringLiteral("output")).toString();
        rule.errorOutput = object.value(QStringLiteral("stderr")).toString();
        rule.exitCode = object.value(QStringLiteral("exitCode")).toInt(0);
        rule.delayMs = object.value(QStringLiteral("delayMs")).toInt(0);
        rule.gate = object.value(QStringLiteral("gate")).toString();
        rule.effect = object.value(QStringLiteral("effect")).toString();
        if (!rule.effect.isEmpty() && rule.effect != QLatin1String("pull")
            && rule.effect != QLatin1String("push") && rule.effect != QLatin1String("move"))
            scenarioError(QStringLiteral("rule %1: unknown effect \"%2\"").arg(i).arg(rule.effect));
        scenario.rules << rule;
    }
    return scenario;
}

const Rule *findRule(const Scenario &scenario, const QStringList &args,
                     const QList<QStringList> &earlier)
{
    for (const Rule &rule : scenario.rules) {
        if (!rule.matches(args))
            continue;
        if (rule.times >= 0) {
            int seen = 0;
            for (const QStringList &previous : earlier) {
                if (rule.matches(previous))
                    ++seen;
            }
            if (seen >= rule.times)
                continue;
        }
        return &rule;
    }
    return nullptr;
}

// The device side lives under deviceRoot; ".." cannot climb above it, just
// as it cannot climb above "/" on the device.
QString devicePath(const QString &deviceRoot, const QString &path)
{
    QStringList kept;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (part != QLatin1String(".")) {
            kept << part;
        }
    }
    return QDir::cleanPath(deviceRoot + QLatin1Char('/') + kept.join(QLatin1Char('/')));
}

bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(entry);
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!copyFile(entry, target)) {
            return false;
        }
    }
    return true;
}

// adb's rule: into an existing folder the source keeps its name, otherwise
// the destination is the new name. A source ending in "/." is named "." and
// so gives its content. Parents of the destination are created.
bool copyLikeAdb(const QString &source, const QString &from, const QString &to)
{
    QString target = to;
    const QFileInfo destination(to);
    if (destination.isDir() && !source.endsWith(QLatin1String("/.")))
        target = QDir(to).filePath(QFileInfo(QDir::cleanPath(from)).fileName());
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    if (QFileInfo(from).isDir())
        return copyTree(from, target);
    return copyFile(from, target);
}

// A word of the device shell as the program writes it: in apostrophes, an
// apostrophe inside it as '\''.
QString shellWordValue(const QString &word)
{
    QString value = word;
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value.replace(QLatin1String("'\\''"), QLatin1String("'"));
}

// The two words after "mv": the device shell renames the first to the second.
int applyMove(const QString &deviceRoot, const QStringList &args)
{
    const int at = args.indexOf(QLatin1String("mv"));
    if (at < 0 || args.size() < at + 3 || deviceRoot.isEmpty()) {
        writeOut(stdout, QStringLiteral("mv: missing operand\n"));
        return 1;
    }
    const QString from = devicePath(deviceRoot, shellWordValue(args.at(at + 1)));
    const QString to = devicePath(deviceRoot, shellWordValue(args.at(at + 2)));
    if (QFileInfo(to).isFile())
        QFile::remove(to);
    if (!QFile::rename(from, to)) {
        writeOut(stdout, QStringLiteral("mv: can't rename '%1': No such file or directory\n")
                             .arg(shellWordValue(args.at(at + 1))));
        return 1;
    }
    return -1;
}

// Returns the exit code when the effect decides it, -1 when the rule's own
// answer stands.
int applyEffect(const Rule &rule, const QString &deviceRoot, const QStringList &args)
{
    if (rule.effect.isEmpty())
        return -1;
    if (rule.effect == QLatin1String("move"))
        return applyMove(deviceRoot, args);
    const int at = args.indexOf(rule.effect);
    if (at < 0 || args.size() < at + 3) {
        writeOut(stderr, QStringLiteral("adb: error: %1 needs a source and a destination\n")
                             .arg(rule.effect));
        return 1;
    }
    const QString source = args.at(args.size() - 2);
    const QString destination = args.at(args.size() - 1);

    QString from;
    QString to;
    if (rule.effect == QLatin1String("pull")) {
        from = devicePath(deviceRoot, source);
        to = destination;
        if (deviceRoot.isEmpty() || !QFileInfo::exists(from)) {
            writeOut(stderr, QStringLiteral("adb: error: failed to stat remote object '%1': "
                                            "No such file or directory\n")
                                 .arg(source));
            return 1;
        }
    } else {
        from = source;
        to = devicePath(deviceRoot, destination);
        if (!QFileInfo::exists(from)) {
            writeOut(stderr,
                     QStringLiteral("adb: error: cannot stat '%1': No such file or directory\n")
                         .arg(source));
            return 1;
        }
        if (deviceRoot.isEmpty()) {
            writeOut(stderr, QStringLiteral("adb: error: failed to copy '%1' to '%2': "
                                            "no deviceRoot in the scenario\n")
                                 .arg(source, destination));
            return 1;
        }
    }
    if (!copyLikeAdb(source, from, to)) {
        writeOut(stderr, QStringLiteral("adb: error: failed to copy '%1' to '%2'\n")
                             .arg(source, destination));
        return 1;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Straight from argv: the argument list is what is recorded and matched,
    // so nothing may be taken out of it.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    const QList<QStringList> earlier = recordCall(args);
    const Scenario scenario = loadScenario();
    const Rule *rule = findRule(scenario, args, earlier);
    if (!rule) {
        writeOut(stdout, QStringLiteral("unrecognized command\n"));
        return 1;
    }

    if (rule->delayMs > 0)
        QThread::msleep(ulong(rule->delayMs));
    if (!rule->gate.isEmpty()) {
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(rule->gate) && waited.elapsed() < 60000)
            QThread::msleep(10);
    }

    const int effectExit = applyEffect(*rule, scenario.deviceRoot, args);
    if (effectExit >= 0)
        return effectExit;

    const QString joined = args.join(QLatin1Char(' '));
    writeOut(stdout, QString(rule->output).replace(QLatin1String("%ARGS%"), joined));
    writeOut(stderr, QString(rule->errorOutput).replace(QLatin1String("%ARGS%"), joined));
    return rule->exitCode;
}
