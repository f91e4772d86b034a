/*
 * Checks text typed into a number field. The text is trimmed and must be an optional minus
 * followed by ASCII digits. It must then parse as a 64-bit number within the field's bounds, and
 * is rewritten in plain decimal. Each refusal becomes one line naming the field, the shown text
 * and the range that range() builds.
 */
#include "core/numberfield.h"

namespace {

// A pasted page of text stays readable in the box.
constexpr int shownLength = 40;

QString shown(const QString& text)
{
    if (text.size() <= shownLength)
        return text;
    // Longer text is cut to 40 characters plus "...", so a 100-character paste shows as 43
    // characters.
    return text.left(shownLength) + QStringLiteral("...");
}

bool isWholeNumber(const QString& text)
{
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // A lone minus has no digits and is refused.
    if (text.size() == start)
        return false;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString NumberField::range() const
{
    QString text = QStringLiteral("a whole number from %1 to %2").arg(minimum).arg(maximum);
    if (!note.isEmpty())
        text += QStringLiteral(" (") + note + QLatin1Char(')');
    return text;
}

NumberCheck checkNumber(const NumberField& field, const QString& text)
{
    NumberCheck check;
    const QString typed = text.trimmed();
    const QString takes = QStringLiteral(". It takes ") + field.range() + QLatin1Char('.');
    if (typed.isEmpty()) {
        check.problem = field.name + QStringLiteral(": no value") + takes;
        return check;
    }
    if (!isWholeNumber(typed)) {
        check.problem = field.name + QStringLiteral(": \"") + shown(typed) + QStringLiteral("\" is not a whole number")
            + takes;
        return check;
    }
    bool ok = false;
    const qint64 number = typed.toLongLong(&ok);
    // Digits beyond the qint64 range make toLongLong fail, so they are reported as out of range
    // rather than as not a number.
    if (!ok || number < field.minimum || number > field.maximum) {
        check.problem = field.name + QStringLiteral(": ") + shown(typed) + QStringLiteral(" is out of range") + takes;
        return check;
    }
    // Plain decimal: "007" and "-0" reach the device as 7 and 0 (Android
    // reads a property value with a leading 0 as octal).
    check.value = QString::number(number);
    return check;
}
