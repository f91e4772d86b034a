#include "core/deviceproof.h"

#include "core/adbanswers.h"
#include "core/adbline.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"

#include <QStringList>

namespace {

// The output's lines, each without the CR that a v1 terminal adds, and
// whether one of them is exactly marker.
QStringList outputLines(const QString& output)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// The status after the refusal marker, or an empty text when line is none.
QString refusalStatus(const QString& line)
{
    const QString text = line.trimmed();
    if (!text.startsWith(QLatin1String(failedMarker)))
        return QString();
    const QString status = text.mid(int(qstrlen(failedMarker)));
    bool number = false;
    status.toInt(&number);
    return number ? status : QString();
}

bool isMarker(const QString& line)
{
    const QString text = line.trimmed();
    return text == QLatin1String(doneMarker) || text == QLatin1String(yesMarker)
        || text == QLatin1String(noMarker) || !refusalStatus(text).isEmpty();
}

// The status of the last refusal marker in output; empty when none came.
QString lastRefusal(const QString& output)
{
    QString status;
    for (const QString& line : outputLines(output)) {
        const QString found = refusalStatus(line);
        if (!found.isEmpty())
            status = found;
    }
    return status;
}

QString withoutMarkers(const QString& output)
{
    QStringList kept;
    for (const QString& line : outputLines(output)) {
        if (!isMarker(line))
            kept << line;
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

bool hasLine(const QString& output, const char* marker)
{
    for (const QString& line : outputLines(output)) {
        if (line.trimmed() == QLatin1String(marker))
            return true;
    }
    return false;
}

} // namespace

QString noAnswerReason()
{
    return QStringLiteral("no answer from the device");
}

QString refusedReason(const QString& status)
{
    return QStringLiteral("the device refused it (exit status %1)").arg(status);
}

QString unreachableText(const QString& reason)
{
    QString text = QStringLiteral("The device cannot be reached: ") + reason;
    // adb's hints after it speak of its vendor keys; what the user does is
    // on the device.
    if (reason.startsWith(QLatin1String("device unauthorized")))
        text += QLatin1Char('\n') + unauthorizedAdvice();
    return text;
}

QString unauthorizedAdvice()
{
    return QStringLiteral("The device has not accepted this computer's adb key. Look at the device's screen: allow "
                          "debugging from this computer (tick \"Always allow from this computer\"), then press "
                          "Connect again.");
}

void reportUnreachable(QWidget* parent, const QString& reason)
{
    logfile(unreachableText(reason));
    Prompt::critical(parent, QString(), unreachableText(reason));
}

QString DeviceProof::reasonText() const
{
    return outcome == Outcome::Unreachable ? unreachableText(reason) : reason;
}

bool isAdbDeviceError(const QString& output)
{
    for (const QString& line : outputLines(output)) {
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1String("* daemon")) || isProgressLine(text))
            continue;
        if (!text.startsWith(QLatin1String("error: ")))
            return false;
        return text.startsWith(QLatin1String("error: device")) || text.startsWith(QLatin1String("error: no devices"))
            || text == QLatin1String("error: closed") || text.startsWith(QLatin1String("error: more than one"))
            || text.startsWith(QLatin1String("error: protocol fault"))
            || text.startsWith(QLatin1String("error: cannot connect to daemon"));
    }
    return false;
}

QString failureReason(const QString& output)
{
    QStringList lines;
    for (const QString& line : outputLines(output)) {
        // A progress line of adb ends in CR, and the next one follows it.
        for (const QString& part : line.split(QLatin1Char('\r'))) {
            const QString text = part.trimmed();
            // adb's notes about starting its server are no answer of the
            // device, and its progress lines no reason.
            if (!text.isEmpty() && !isMarker(text) && !text.startsWith(QLatin1String("* daemon"))
                && !isProgressLine(text))
                lines << text;
        }
    }
    if (lines.isEmpty()) {
        const QString refusal = lastRefusal(output);
        return refusal.isEmpty() ? noAnswerReason() : refusedReason(refusal);
    }
    for (const QString& line : lines) {
        // "error: closed": the device dropped the command without a word.
        if (line == QLatin1String("error: closed"))
            return noAnswerReason();
        if (line.startsWith(QLatin1String("error: ")))
            return line.mid(7);
    }
    QString last = lines.last();
    if (last.startsWith(QLatin1String("adb: error: ")))
        last = last.mid(12);
    const int colon = last.lastIndexOf(QLatin1String(": "));
    return colon >= 0 ? last.mid(colon + 2).trimmed() : last;
}

DeviceProof judgeDone(int exitCode, const QString& output)
{
    DeviceProof proof;
    proof.output = withoutMarkers(output);
    if (hasLine(output, doneMarker) && exitCode == 0) {
        proof.outcome = DeviceProof::Outcome::Done;
        return proof;
    }
    // The refusal marker is the device's own word: it ran the command.
    const bool refused = !lastRefusal(output).isEmpty();
    proof.outcome = !refused && (proof.output.isEmpty() || isAdbDeviceError(output))
        ? DeviceProof::Outcome::Unreachable
        : DeviceProof::Outcome::Failed;
    proof.reason = failureReason(output);
    return proof;
}

DeviceCheck judgeYesNo(int exitCode, const QString& output)
{
    DeviceCheck check;
    check.output = withoutMarkers(output);
    // adb exits 0 after either answer; any other code means that the answer,
    // if one came, is not the device's last word.
    if (exitCode == 0 && hasLine(output, yesMarker) != hasLine(output, noMarker)) {
        check.answer = hasLine(output, yesMarker) ? DeviceCheck::Answer::Yes : DeviceCheck::Answer::No;
        return check;
    }
    check.reason = failureReason(output);
    return check;
}

DeviceProof runProven(const AdbLine& line)
{
    int exitCode = -1;
    const QString output = runAdbCommand(line, &exitCode);
    return judgeDone(exitCode, output);
}

DeviceCheck runCheck(const AdbLine& line)
{
    int exitCode = -1;
    const QString output = runAdbCommand(line, &exitCode);
    return judgeYesNo(exitCode, output);
}
