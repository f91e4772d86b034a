#pragma once

#include <QString>

// The device's own network address in the output of "ip route": the first
// "src" followed by four dot-separated runs of digits; empty when there is
// none.
QString routeSourceAddress(const QString& ipRouteOutput);
