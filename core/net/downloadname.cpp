#include "core/net/downloadname.h"

QString plainDownloadName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    for (const QChar c : name) {
        // Both separators and the colon count on every host: a name that is
        // plain here must stay plain where the same release is fetched on
        // Windows.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return QString();
    }
    return name;
}
