#include "core/kodi/kodidatasize.h"

#include <QRegularExpression>

QString kodiDataSizeText(const QString& duOutput)
{
    if (duOutput.contains(QLatin1String("No such file")))
        return QStringLiteral("No data found");
    // Only the size column counts: a letter in the path is no unit.
    static const QRegularExpression size(QStringLiteral("^\\s*([0-9]+(\\.[0-9]+)?[KMGT]?)\\s"));
    const QRegularExpressionMatch match = size.match(duOutput + QLatin1Char('\n'));
    return match.hasMatch() ? match.captured(1) : QString();
}
