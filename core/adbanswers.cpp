/*
 * Judges adb's text answers by searching its output for fixed line forms. Most functions split the
 * output through answerLines, which drops empty pieces and trims, then test each line with an
 * anchored pattern, so that a word inside an address or file name never decides. The connect
 * judgements feed connectStatusText, which listedStatusText reuses for the states of "adb
 * devices". pmSucceeded, pushSucceeded and pullSucceeded demand exit code 0 as well as their text.
 */
#include "core/adbanswers.h"

#include <QRegularExpression>
#include <QStringList>

const QString unknownStatusText = QStringLiteral("Unknown");

namespace {

QStringList answerLines(const QString& output)
{
    // Splitting on either character drops the empty piece between CR and LF; a line of only blanks
    // is kept and becomes empty after trimming.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    QStringList lines = output.split(lineBreaks, Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

ConnectOutcome connectOutcome(const QString& output)
{
    // The address is one word at the end of adb's line; a word of it never
    // decides.
    static const QRegularExpression offline(QStringLiteral("(^|: )device offline( \\(.*\\))?$"));
    static const QRegularExpression connected(QStringLiteral("(^|\\s)connected to \\S+$"));
    const QStringList lines = answerLines(output);
    // Each form is sought through all lines before the next is tried, so a line naming
    // authentication wins over an offline or connected line anywhere in the answer.
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("failed to authenticate to ")))
            return ConnectOutcome::Unauthorized;
    }
    for (const QString& line : lines) {
        if (offline.match(line).hasMatch())
            return ConnectOutcome::Offline;
    }
    for (const QString& line : lines) {
        if (connected.match(line).hasMatch())
            return ConnectOutcome::Connected;
    }
    return ConnectOutcome::Failed;
}

bool connectFoundTransport(const QString& output)
{
    static const QRegularExpression already(QStringLiteral("^already connected to \\S+$"));
    for (const QString& line : answerLines(output)) {
        if (already.match(line).hasMatch())
            return true;
    }
    return false;
}

QString firstAdbLine(const QString& output)
{
    for (const QString& line : answerLines(output)) {
        // The emptiness check skips lines that held only blanks; lines starting "* daemon" are the
        // server start-up notes.
        if (!line.isEmpty() && !line.startsWith(QLatin1String("* daemon")))
            return line;
    }
    return QString();
}

bool isProgressLine(const QString& line)
{
    static const QRegularExpression progress(QStringLiteral("^\\[\\s*\\d+%\\]"));
    return progress.match(line.trimmed()).hasMatch();
}

QString connectStatusText(ConnectOutcome outcome)
{
    switch (outcome) {
    case ConnectOutcome::Unauthorized:
        return QStringLiteral("Unauthorized");
    case ConnectOutcome::Offline:
        return QStringLiteral("Offline");
    case ConnectOutcome::Connected:
        return QStringLiteral("Connected");
    case ConnectOutcome::Failed:
        break;
    }
    // Failed, and any value the switch does not name, gives "NA".
    return QStringLiteral("NA");
}

bool isDeviceListing(const QString& devicesOutput)
{
    const QStringList lines = answerLines(devicesOutput);
    return lines.contains(QStringLiteral("List of devices attached"));
}

QString deviceStateInList(const QString& devicesOutput, const QString& serial)
{
    // Split on LF only: trimming removes a trailing CR, and the header line has no tab, so it
    // never matches.
    const QStringList lines = devicesOutput.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
        // The serial must equal the first tab field exactly; "emulator-5554\tdevice" gives
        // "device" for "emulator-5554".
        if (fields.size() >= 2 && fields.first() == serial)
            return fields.at(1).trimmed();
    }
    return QString();
}

QString listedStatusText(const QString& state)
{
    if (state.isEmpty())
        return QStringLiteral("Disconnected");
    if (state == QLatin1String("device"))
        return connectStatusText(ConnectOutcome::Connected);
    if (state == QLatin1String("unauthorized"))
        return connectStatusText(ConnectOutcome::Unauthorized);
    if (state == QLatin1String("offline"))
        return connectStatusText(ConnectOutcome::Offline);
    return connectStatusText(ConnectOutcome::Failed);
}

bool pmSucceeded(int exitCode, const QString& output)
{
    if (exitCode != 0)
        return false;
    bool success = false;
    // A "Failure" line anywhere returns false even after a "Success" line; "Success" counts only
    // as the whole trimmed line.
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1String("Failure")))
            return false;
        success = success || text == QLatin1String("Success");
    }
    return success;
}

namespace {

// The summary line, "NAME: N file(s) pushed" or "pulled" at its start.
bool transferSummaryPresent(const QString& output, const QString& done)
{
    // Built on each call because the verb varies; with MultilineOption "^" matches at each line
    // start, and "\b" lets "1 file pushed," match.
    const QRegularExpression summary(QStringLiteral("(^|: )\\d+ files? ") + done + QStringLiteral("\\b"),
                                     QRegularExpression::MultilineOption);
    return summary.match(output).hasMatch();
}

} // namespace

bool pushSucceeded(int exitCode, const QString& output)
{
    return exitCode == 0 && transferSummaryPresent(output, QStringLiteral("pushed"));
}

bool pullSucceeded(int exitCode, const QString& output)
{
    return exitCode == 0 && transferSummaryPresent(output, QStringLiteral("pulled"));
}

bool listingNamesPath(const QString& output, const QString& path)
{
    // The error text anywhere in the output refuses the listing before any line is compared.
    if (output.contains(QLatin1String("No such file or directory")))
        return false;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed() == path)
            return true;
    }
    return false;
}

int androidReleaseNumber(const QString& release)
{
    static const QRegularExpression leading(QStringLiteral("^([0-9]+)"));
    const QRegularExpressionMatch match = leading.match(release.trimmed());
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    // toInt fails on a number too large for int, which gives 0 as well.
    const int number = match.captured(1).toInt(&ok, 10);
    return ok ? number : 0;
}
