#include "devices/iptablewidgetitem.h"

#include <QStringList>

IpTableWidgetItem::IpTableWidgetItem(const QString& text)
    : QTableWidgetItem(text)
{
}

bool IpTableWidgetItem::operator<(const QTableWidgetItem& other) const
{
    const QString mine = text();
    const QString theirs = other.text();
    if (mine == QLatin1String("N/A"))
        return false;
    if (theirs == QLatin1String("N/A"))
        return true;

    const QStringList myParts = mine.split(QLatin1Char('.'));
    const QStringList theirParts = theirs.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        // If the parts so far tie, the text with fewer parts sorts first: "USB" (one part, 0)
        // against "0.1" reaches i = 1 and is smaller.
        if (i >= myParts.size() || i >= theirParts.size())
            return myParts.size() < theirParts.size();
        // A part that is no number ("USB", a host-name label) counts as 0.
        const int a = myParts.at(i).toInt();
        const int b = theirParts.at(i).toInt();
        if (a != b)
            return a < b;
    }
    return false;
}
