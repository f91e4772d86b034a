/*
 * Checks a port and an address; an empty field passes both.
 */
#include "core/recordfields.h"

bool isValidPort(const QString& port)
{
    if (port.isEmpty())
        return true;
    // Over five characters fails before toInt, so "000080" fails.
    if (port.size() > 5)
        return false;
    for (const QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int value = port.toInt();
    return value >= 1 && value <= 65535;
}

bool isPlainAddress(const QString& address)
{
    if (address.isEmpty())
        return true;
    if (address.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : address) {
        // Spaces, quotes and control characters fail, as does a leading '-'.
        if (c.isSpace() || c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
