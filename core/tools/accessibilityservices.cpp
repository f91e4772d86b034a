#include "core/tools/accessibilityservices.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QStringList entries(const QString& list)
{
    QStringList parts = list.trimmed().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("null"));
    return parts;
}

} // namespace

QString withAccessibilityService(const QString& current, const QString& component)
{
    QStringList list = entries(current);
    if (!list.contains(component))
        list.append(component);
    return list.join(QLatin1Char(':'));
}

QString withoutAccessibilityService(const QString& current, const QString& component)
{
    QStringList list = entries(current);
    list.removeAll(component);
    return list.join(QLatin1Char(':'));
}

bool isAccessibilityServiceList(const QString& text)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    return !text.trimmed().contains(blank);
}

bool accessibilityServiceActive(const QString& dumpsys, const QString& component)
{
    const QString name = QRegularExpression::escape(component);
    const QRegularExpression listed(QStringLiteral("(Bound services:|Enabled services:).*") + name,
                                    QRegularExpression::DotMatchesEverythingOption);
    return listed.match(dumpsys).hasMatch();
}
