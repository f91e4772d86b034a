/*
 * Turns a failed or unanswered adb run into a sentence for the user, looking in turn at whether
 * adb started, whether a server of another version clashed, whether the run timed out, and whether
 * adb reported that it could not reach its server. It reads both of adb's output streams together
 * and quotes adb's own line where there is one. adbServerPort supplies the port named in these
 * sentences.
 */
#include "core/adbhostproblem.h"

#include "core/runners.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Qt names the failed call first ("execvp: Permission denied"); the user
// needs only the reason.
QString startFailureReason(const QString& errorText)
{
    static const QRegularExpression call(QStringLiteral("^exec\\w*: "));
    // Copied first because remove() changes the string in place; "execvp: Permission denied" gives
    // "Permission denied".
    return QString(errorText).remove(call);
}

QString lineHolding(const QString& output, const QString& words)
{
    // Returns the first line that holds the words, trimmed, so the box quotes adb's line alone.
    const QStringList lines = output.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.contains(words))
            return line.trimmed();
    }
    return QString();
}

} // namespace

QString adbServerPort()
{
    const QString port = qEnvironmentVariable("ANDROID_ADB_SERVER_PORT");
    // An empty variable counts as unset.
    return port.isEmpty() ? QStringLiteral("5037") : port;
}

QString adbHostProblem(const QString& adbPath, const AdbRun& run)
{
    // A run that never started is told apart by whether the file exists at all.
    if (!run.started) {
        if (!QFileInfo::exists(adbPath))
            return QStringLiteral("adb binary missing: ") + adbPath;
        return QStringLiteral("adb could not be started: ") + adbPath + QLatin1Char('\n')
            + startFailureReason(run.errorOutput);
    }
    const QString said = run.output + QLatin1Char('\n') + run.errorOutput;
    // adb 29 says "adb server version (32) doesn't match this client (41);
    // killing...", and when the other server stays, "could not install
    // *smartsocket* listener: Address already in use".
    const QString clash = lineHolding(said, QStringLiteral("doesn't match this client"));
    // The version clash is checked before the timeout, so a run that timed out after reporting the
    // clash still names the clash.
    if (!clash.isEmpty())
        return QStringLiteral("An adb server of another version holds adb's port %1, and adb could not replace it:\n%2")
            .arg(adbServerPort(), clash);
    if (run.timedOut)
        return QStringLiteral("The adb server on port %1 does not answer.").arg(adbServerPort());
    // The phrases are tried in this order, and the first line found is quoted.
    for (const QString& words : {QStringLiteral("cannot connect to daemon"), QStringLiteral("failed to start daemon"),
                                 QStringLiteral("failed to check server version")}) {
        const QString line = lineHolding(said, words);
        if (!line.isEmpty())
            return QStringLiteral("adb could not reach its server on port %1:\n%2").arg(adbServerPort(), line);
    }
    // Empty means adb ran and reached its server.
    return QString();
}
