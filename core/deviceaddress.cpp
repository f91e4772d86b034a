/*
 * Checks typed device addresses and splits an ad hoc "address:port" entry into its parts.
 */
#include "core/deviceaddress.h"

#include <QRegularExpression>

bool isValidDeviceAddress(const QString& text)
{
    // Accepts a dotted IPv4 address whose parts are 0–255, or dot-separated labels of letters,
    // digits and hyphens; a dot is required, so "localhost" fails.
    static const QRegularExpression pattern(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$"
                       "|^[a-zA-Z0-9][a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9]?(\\.[a-zA-Z0-9][a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9]?)*"
                       "\\.[a-zA-Z0-9]{1,}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text.trimmed()).hasMatch();
}

AdhocAddress parseAdhocAddress(const QString& text)
{
    AdhocAddress result;
    const QString trimmed = text.trimmed();
    // Splits at the first colon, so "host:5556" gives address "host" and port "5556"; without a
    // colon the port is adb's default 5555.
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        result.address = trimmed.left(colon).trimmed();
        result.port = trimmed.mid(colon + 1).trimmed();
    } else {
        result.address = trimmed;
        result.port = QStringLiteral("5555");
    }
    // Digits only: toInt() alone would let "+5556" or " 5556" through, and
    // adb reads the port text itself.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // An empty or non-digit port leaves portValid false; the range check rejects 0 and 70000, and
    // a digit run too long for an int makes ok false.
    if (digits.match(result.port).hasMatch()) {
        bool ok = false;
        const int port = result.port.toInt(&ok, 10);
        result.portValid = ok && port >= 1 && port <= 65535;
    }
    return result;
}
