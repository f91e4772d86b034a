#pragma once

#include <QString>

// The device's own network address in the output of "ip route": the "src"
// (four dot-separated runs of digits) of a Wi-Fi route (dev wlan...) before
// a wired one's (eth...), and those before any other's (a VPN's tun0); among
// equals the first listed. Empty when no route names one.
QString routeSourceAddress(const QString& ipRouteOutput);
