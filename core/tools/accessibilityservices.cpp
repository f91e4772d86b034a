/*
 * Edits and reads the colon-joined setting of enabled accessibility services. Both edit functions
 * first pass the current value through entries(), so each result drops blanks, empty parts and the
 * word null before adding or removing. accessibilityServiceActive tries the newer dumpsys headings
 * first and only then the bound-service labels of the older format.
 */
#include "core/tools/accessibilityservices.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Trimming plus SkipEmptyParts turns "a::b" into two parts, and "null" alone into an empty list,
// so adding c to it gives just "c".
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
    // Any whitespace left after trimming, as in a warning of several words, rejects the text; an
    // empty text passes here.
    static const QRegularExpression blank(QStringLiteral("\\s"));
    return !text.trimmed().contains(blank);
}

namespace {

// The labels of Android 9's "services:{...}" list, the bound services.
QStringList boundServiceLabels(const QString& dumpsys)
{
    // The lazy capture stops at the first "}]", one match per services line, and
    // DotMatchesEverything lets one list run over several lines.
    static const QRegularExpression list(QStringLiteral("^\\s*services:\\{(.*?)\\}\\]"),
                                         QRegularExpression::MultilineOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression label(QStringLiteral("Service\\[label=([^,\\]]*)"));
    QStringList labels;
    QRegularExpressionMatchIterator lists = list.globalMatch(dumpsys);
    while (lists.hasNext()) {
        QRegularExpressionMatchIterator labelled = label.globalMatch(lists.next().captured(1));
        while (labelled.hasNext())
            labels << labelled.next().captured(1).trimmed();
    }
    return labels;
}

} // namespace

bool accessibilityServiceActive(const QString& dumpsys, const QString& component, const QString& appLabel)
{
    const QString name = QRegularExpression::escape(component);
    // The escaped component may appear anywhere after either heading, even many lines later,
    // because the dot also matches line breaks.
    const QRegularExpression listed(QStringLiteral("(Bound services:|Enabled services:).*") + name,
                                    QRegularExpression::DotMatchesEverythingOption);
    if (listed.match(dumpsys).hasMatch())
        return true;
    // For "com.a/.Svc" the package is "com.a" and the class becomes "com.a.Svc", the full name
    // that an unlabelled service shows.
    const QString package = component.section(QLatin1Char('/'), 0, 0);
    QString serviceClass = component.section(QLatin1Char('/'), 1);
    if (serviceClass.startsWith(QLatin1Char('.')))
        serviceClass.prepend(package);
    const QStringList labels = boundServiceLabels(dumpsys);
    return labels.contains(appLabel) || labels.contains(serviceClass);
}
