#include "core/devices/iproute.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// How likely the PC reaches the device at a route's address: Wi-Fi first,
// then a wired network; a tunnel's (tun0 of a VPN app) or a mobile
// network's only when there is nothing else.
int routeRank(const QString& interface)
{
    if (interface.startsWith(QLatin1String("wlan")))
        return 0;
    if (interface.startsWith(QLatin1String("eth")))
        return 1;
    return 2;
}

} // namespace

QString routeSourceAddress(const QString& ipRouteOutput)
{
    static const QRegularExpression source(QStringLiteral("\\bsrc\\s+(\\d+\\.\\d+\\.\\d+\\.\\d+)"));
    static const QRegularExpression device(QStringLiteral("\\bdev\\s+(\\S+)"));
    QString best;
    int bestRank = 3;
    for (const QString& line : ipRouteOutput.split(QLatin1Char('\n'))) {
        const QString address = source.match(line).captured(1);
        if (address.isEmpty())
            continue;
        const int rank = routeRank(device.match(line).captured(1));
        if (rank < bestRank) {
            best = address;
            bestRank = rank;
        }
    }
    return best;
}
