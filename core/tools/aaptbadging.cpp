/*
 * Takes package names from aapt badging output: each part split at tabs or line breaks that holds
 * "package" and a quote gives the text between its first two single quotes.
 */
#include "core/tools/aaptbadging.h"

#include <QRegularExpression>

QStringList badgingPackageNames(const QString& output)
{
    static const QRegularExpression separators(QStringLiteral("[\\t\\n\\r]"));
    QStringList names;
    const QStringList parts = output.split(separators, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!part.contains(QLatin1String("package")) || !part.contains(QLatin1Char('\'')))
            continue;
        names.append(part.section(QLatin1Char('\''), 1, 1));
    }
    return names;
}
