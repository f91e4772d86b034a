#include "core/devices/iproute.h"

#include <QRegularExpression>

QString routeSourceAddress(const QString& ipRouteOutput)
{
    static const QRegularExpression source(QStringLiteral("src\\s+(\\d+\\.\\d+\\.\\d+\\.\\d+)"));
    return source.match(ipRouteOutput).captured(1);
}
