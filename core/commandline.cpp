/*
 * Splits single-string adb command lines and quotes words so that they survive both the local
 * split and, where needed, the device shell.
 */
#include "core/commandline.h"

#include <QProcess>

QStringList splitCommandLine(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine);
}

QString deviceShellArg(const QString& text)
{
    QString word = text;
    // Each apostrophe becomes '\'' so that the device shell closes, escapes and reopens its quote;
    // then each double quote becomes three for the local split.
    word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    word.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QStringLiteral("\"'") + word + QStringLiteral("'\"");
}

QString oneToken(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString token = text;
    token.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + token + QLatin1Char('"');
}

QString stripSpaces(const QString& text)
{
    return text.simplified().remove(QLatin1Char(' '));
}
