#include "core/adbanswers.h"

#include <QRegularExpression>
#include <QStringList>

ConnectOutcome connectOutcome(const QString& output)
{
    if (output.contains(QLatin1String("failed to authenticate")))
        return ConnectOutcome::Unauthorized;
    if (output.contains(QLatin1String("offline")))
        return ConnectOutcome::Offline;
    if (output.contains(QLatin1String("connected to")))
        return ConnectOutcome::Connected;
    return ConnectOutcome::Failed;
}

ConnectOutcome listedConnectOutcome(const QString& devicesOutput, const QString& target)
{
    const QString state = deviceStateInList(devicesOutput, target);
    if (state == QLatin1String("offline"))
        return ConnectOutcome::Offline;
    if (state == QLatin1String("unauthorized"))
        return ConnectOutcome::Unauthorized;
    return ConnectOutcome::Failed;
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
    return QStringLiteral("NA");
}

bool devicesListSerial(const QString& devicesOutput, const QString& serial)
{
    return devicesOutput.contains(serial);
}

QString deviceStateInList(const QString& devicesOutput, const QString& serial)
{
    const QStringList lines = devicesOutput.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
        if (fields.size() >= 2 && fields.first() == serial)
            return fields.at(1).trimmed();
    }
    return QString();
}

bool installSucceeded(const QString& output)
{
    return output.contains(QLatin1String("uccess")) && !output.contains(QLatin1String("Failure"));
}

namespace {

// The summary line, "NAME: N file(s) pushed" or "pulled" at its start.
bool transferSummaryPresent(const QString& output, const QString& done)
{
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
    const int number = match.captured(1).toInt(&ok, 10);
    return ok ? number : 0;
}
