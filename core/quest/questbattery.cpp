/*
 * Parses the battery lines of a Quest headset's companion and controller services, and joins the
 * levels into one line of text for display.
 */
#include "core/quest/questbattery.h"

#include <QRegularExpression>

bool companionServiceMissing(const QString& companionOutput)
{
    return companionOutput.contains(QLatin1String("Can't find service: CompanionService"));
}

QString questHeadsetBattery(const QString& companionOutput)
{
    const int colon = companionOutput.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    // Skips the colon and the one character after it: "Battery: 85\n" gives "85".
    const int start = colon + 2;
    const int end = companionOutput.indexOf(QLatin1Char('\n'), start);
    return companionOutput.mid(start, end < 0 ? -1 : end - start).trimmed();
}

QuestControllerBatteries questControllerBatteries(const QString& controllerOutput)
{
    // Each match captures only the digits, so "Battery: 70%" yields "70"; entries past the second
    // are ignored.
    static const QRegularExpression level(QStringLiteral("Battery:\\s*(\\d+)%"));
    QuestControllerBatteries batteries;
    QRegularExpressionMatchIterator matches = level.globalMatch(controllerOutput);
    if (matches.hasNext())
        batteries.right = matches.next().captured(1);
    if (matches.hasNext())
        batteries.left = matches.next().captured(1);
    return batteries;
}

QString questBatteryText(const QString& headset, const QuestControllerBatteries& controllers)
{
    // The headset level follows "Headset:" with no space.
    return QStringLiteral("Headset:") + headset + QStringLiteral("%  Controllers: L ") + controllers.left
        + QStringLiteral("% R ") + controllers.right + QLatin1Char('%');
}
