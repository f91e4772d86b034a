/*
 * Checks a device record's port and address fields; an empty field is accepted in both.
 */
#include "core/devices/recordfields.h"

#include "core/devices/deviceaddress.h"

bool isValidPort(const QString& port)
{
    return port.isEmpty() || isPortNumber(port);
}

bool isPlainAddress(const QString& address)
{
    if (address.isEmpty())
        return true;
    // Refused: a leading '-', any blank, double quote or control character, so "-s" or "my tv"
    // fail.
    if (address.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
