/*
 * Builds an adb command line piece by piece, each method appending to m_line and returning the
 * builder so calls chain. Fixed literals go in as they are; run-time values are quoted by
 * deviceShellArg or oneToken so that each stays one word. An empty token marks the line invalid
 * instead of dropping the argument, so the runners can refuse it.
 */
#include "core/adbline.h"

#include "core/commandline.h"
#include "core/deviceproof.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The program's own paths need no quotes on the device; written bare, the
// line reads as it would be typed. Any other text is quoted as word() does.
QString programWord(const QString& text)
{
    // Only letters, digits and "_./-" pass bare: "/data/local/tmp/w/busybox" stays as it is, while
    // a path with a blank is quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./-]+$"));
    return plain.match(text).hasMatch() ? text : deviceShellArg(text);
}

} // namespace

AdbLine::AdbLine(const QString& prefix)
    : m_line(prefix)
{
    // A blank prefix names no adb to run, so the line is invalid from the start.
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

AdbLine& AdbLine::arg(FixedText fixedText)
{
    // Empty fixed text adds not even a blank, which lets workPath's default name fall through.
    if (!fixedText.isEmpty())
        m_line += QLatin1Char(' ') + QString(fixedText);
    return *this;
}

AdbLine& AdbLine::shell()
{
    return arg("shell");
}

AdbLine& AdbLine::shell(FixedText fixedCommand)
{
    return shell().arg(fixedCommand);
}

AdbLine& AdbLine::word(const QString& text)
{
    m_line += QLatin1Char(' ') + deviceShellArg(text);
    return *this;
}

AdbLine& AdbLine::number(qint64 value)
{
    m_line += QLatin1Char(' ') + QString::number(value);
    return *this;
}

AdbLine& AdbLine::workPath(const QString& workFolder, FixedText name)
{
    // cleanPath drops a trailing slash, so "/data/w/" with "busybox" gives "/data/w/busybox", not
    // a doubled slash.
    QString path = QDir::cleanPath(workFolder);
    if (!name.isEmpty())
        path += QLatin1Char('/') + QString(name);
    m_line += QLatin1Char(' ') + programWord(path);
    return *this;
}

AdbLine& AdbLine::busybox(const QString& workFolder, FixedText command)
{
    return workPath(workFolder, "busybox").arg(command);
}

AdbLine& AdbLine::glued(FixedText fixedText)
{
    m_line += QString(fixedText);
    return *this;
}

AdbLine& AdbLine::echoDone()
{
    return arg("echo").arg(doneMarker);
}

AdbLine& AdbLine::echoFailed()
{
    // "$?" is glued so that the marker and the exit status print as one word.
    return arg("echo").arg(failedMarker).glued("$?");
}

AdbLine& AdbLine::thenDone()
{
    // "$?" is the status of the list before "&&", as the device's shell
    // ends it: the first command that failed.
    return arg("&&").echoDone().arg("||").echoFailed();
}

AdbLine& AdbLine::answerYesNo()
{
    return arg("&& echo").arg(yesMarker).arg("|| echo").arg(noMarker);
}

AdbLine& AdbLine::token(const QString& text)
{
    const QString quoted = oneToken(text);
    if (quoted.isEmpty()) {
        // The quotes keep the remaining arguments in their places while isValid() reports the line
        // as unusable.
        m_valid = false;
        m_line += QStringLiteral(" \"\"");
    } else {
        m_line += QLatin1Char(' ') + quoted;
    }
    return *this;
}

AdbLine& AdbLine::pull(const QString& remote, const QString& local)
{
    return arg("pull").token(remote).token(local);
}

AdbLine& AdbLine::push(const QString& local, const QString& remote)
{
    return arg("push").token(local).token(remote);
}
