#include "core/adbline.h"

#include "core/commandline.h"

AdbLine::AdbLine(const QString& prefix)
    : m_line(prefix)
{
    if (prefix.trimmed().isEmpty())
        m_valid = false;
}

AdbLine AdbLine::withoutDevice()
{
    return AdbLine(QStringLiteral("null"));
}

AdbLine AdbLine::forProgram(const QString& adbPath)
{
    return AdbLine(oneToken(adbPath));
}

AdbLine& AdbLine::arg(const QString& fixedText)
{
    if (!fixedText.isEmpty())
        m_line += QLatin1Char(' ') + fixedText;
    return *this;
}

AdbLine& AdbLine::shell(const QString& fixedCommand)
{
    return arg(QStringLiteral("shell")).arg(fixedCommand);
}

AdbLine& AdbLine::word(const QString& text)
{
    m_line += QLatin1Char(' ') + deviceShellArg(text);
    return *this;
}

AdbLine& AdbLine::glued(const QString& fixedText)
{
    m_line += fixedText;
    return *this;
}

AdbLine& AdbLine::token(const QString& text)
{
    const QString quoted = oneToken(text);
    if (quoted.isEmpty()) {
        m_valid = false;
        m_line += QStringLiteral(" \"\"");
    } else {
        m_line += QLatin1Char(' ') + quoted;
    }
    return *this;
}

AdbLine& AdbLine::pull(const QString& remote, const QString& local)
{
    return arg(QStringLiteral("pull")).token(remote).token(local);
}

AdbLine& AdbLine::push(const QString& local, const QString& remote)
{
    return arg(QStringLiteral("push")).token(local).token(remote);
}
