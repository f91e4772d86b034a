#pragma once

#include <QString>

// A field of a dialog that takes a whole number, and the numbers the device
// can use in it.
struct NumberField {
    QString name; // the field as the dialog labels it
    qint64 minimum = 0;
    qint64 maximum = 0;
    QString note; // what the number means, shown after the range; may be empty

    // "a whole number from -1 to 2147483647 (milliseconds)"
    QString range() const;
};

// The largest value of an Android setting or property read as an int.
constexpr qint64 androidIntMaximum = 2147483647;

// The outcome of checking what was typed into a number field.
struct NumberCheck {
    QString value;   // the number in plain decimal, as it is sent; empty when refused
    QString problem; // one line naming the field, the text and the range; empty when accepted

    bool accepted() const { return problem.isEmpty(); }
};

// White space around the number is dropped. Anything but an optional minus
// and ASCII digits, or a number outside the field's range, is refused: the
// device would take "+7", "1e5" or 9999999999 as text, and its readers then
// fall back to their default or stop on it.
NumberCheck checkNumber(const NumberField& field, const QString& text);
