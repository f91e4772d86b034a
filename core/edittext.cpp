/*
 * Tests whether device bytes can go through the text editor, and converts between those bytes and
 * the editor's LF-only text. editableText expects bytes that notTextReason accepted, and
 * savedBytes reverses it with the crlf flag it recorded.
 */
#include "core/edittext.h"

#include <QTextCodec>

QString notTextReason(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return QStringLiteral("it holds NUL bytes");
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QStringLiteral("it is UTF-16 text");
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // remainingChars catches a multi-byte character cut off at the end, which invalidChars alone
    // misses.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return QStringLiteral("it is not UTF-8 text");
    return QString();
}

EditableText editableText(const QByteArray& bytes)
{
    EditableText content;
    content.text = QString::fromUtf8(bytes);
    // One CR LF anywhere sets crlf, so a file that mixes CR LF with bare LF is saved with CR LF on
    // every line.
    content.crlf = content.text.contains(QLatin1String("\r\n"));
    if (content.crlf)
        content.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return content;
}

QByteArray savedBytes(const QString& text, bool crlf)
{
    if (!crlf)
        return text.toUtf8();
    QString lines = text;
    // CR LF already in the text is collapsed first so it does not turn into CR CR LF.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return lines.toUtf8();
}
