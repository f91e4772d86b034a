/*
 * Checks address text that the user types: a dotted IPv4 address or host name, a port as adb reads
 * it, and the ad hoc "address:port" split, whose port falls back to 5555 and is then checked by
 * isPortNumber.
 */
#include "core/devices/deviceaddress.h"

#include <QRegularExpression>

bool isValidDeviceAddress(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$"
                       "|^[a-zA-Z0-9][a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9]?(\\.[a-zA-Z0-9][a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9]?)*"
                       "\\.[a-zA-Z0-9]{1,}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text.trimmed()).hasMatch();
}

bool isPortNumber(const QString& text)
{
    // The five-character cap keeps toInt within int range, so "123456" is refused here before any
    // value check, while "00080" passes and reads as 80; "65536" passes the cap but fails the
    // range.
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int value = text.toInt();
    return value >= 1 && value <= 65535;
}

AdhocAddress parseAdhocAddress(const QString& text)
{
    AdhocAddress result;
    const QString trimmed = text.trimmed();
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        result.address = trimmed.left(colon).trimmed();
        result.port = trimmed.mid(colon + 1).trimmed();
    } else {
        result.address = trimmed;
        result.port = QStringLiteral("5555");
    }
    result.portValid = isPortNumber(result.port);
    return result;
}
