#pragma once

#include <QByteArray>

// A settings-like text file of many lines, about 70 bytes each, every
// eighth one not ASCII, each ended by lineEnd but the last, which ends with
// it only when finalLineEnd. The line of index middleLine reads middleText.
inline QByteArray largeTextFile(int lines, const QByteArray& lineEnd, bool finalLineEnd, int middleLine = -1,
                                const QByteArray& middleText = QByteArray())
{
    QByteArray text;
    text.reserve(lines * (72 + lineEnd.size()));
    for (int i = 0; i < lines; ++i) {
        if (i == middleLine)
            text += middleText;
        else
            text += "    <setting id=\"entry" + QByteArray::number(i)
                    + (i % 8 ? "\">a value of the setting, or another one</setting>" : "\">une valeur du réglage, déjà changée</setting>");
        if (i < lines - 1 || finalLineEnd)
            text += lineEnd;
    }
    return text;
}
