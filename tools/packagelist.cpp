/*
 * Two filters over the same "pm list packages" text. Both split it on newlines, skip empty pieces
 * and trim each line. One keeps what follows the "package:" prefix, and the other keeps every
 * non-empty line without that prefix.
 */
#include "tools/packagelist.h"

namespace {

const QLatin1String packagePrefix("package:");

} // namespace

QStringList packageNames(const QString& listOutput)
{
    QStringList names;
    const QStringList lines = listOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(packagePrefix))
            continue;
        // A line of "package:" alone gives an empty name, which is dropped.
        const QString name = trimmed.mid(packagePrefix.size()).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList otherListLines(const QString& listOutput)
{
    QStringList other;
    const QStringList lines = listOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(packagePrefix))
            other.append(trimmed);
    }
    return other;
}
