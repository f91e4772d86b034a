/*
 * Takes the version text out of a version file's body and checks whether it looks like a version.
 */
#include "core/net/versiontext.h"

namespace {

constexpr int longestVersion = 32;

} // namespace

bool looksLikeVersion(const QString& text)
{
    if (text.isEmpty() || text.size() > longestVersion)
        return false;
    bool digit = false;
    // Only ASCII letters, digits, dots and dashes pass. Any space or inner line break rejects the
    // text, so "1.2 beta" and replies of several lines fail.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool asciiDigit = u >= '0' && u <= '9';
        const bool asciiLetter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!asciiDigit && !asciiLetter && u != '.' && u != '-')
            return false;
        digit = digit || asciiDigit;
    }
    // A text of letters alone, such as "beta", is rejected for lacking a digit.
    return digit;
}

QString versionFileText(const QByteArray& body)
{
    // Bytes from the first NUL on are dropped. Trimming after decoding removes a trailing line
    // end, so "7.2\n" gives "7.2".
    const int end = body.indexOf('\0');
    return QString::fromUtf8(end < 0 ? body : body.left(end)).trimmed();
}

QString noValidVersionText()
{
    return QStringLiteral("no valid version information");
}
