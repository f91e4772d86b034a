#include "core/tools/hostscripts.h"

#include "core/appinfo.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

QString hostShellWord(const QString& text)
{
    QString word = text;
    word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

QString consoleScript(const QString& adbPath, const QString& serial)
{
    // The backslash keeps $PATH for the device's shell to expand.
    return QStringLiteral("#!/bin/sh\n") + hostShellWord(adbPath) + QStringLiteral(" -s ") + hostShellWord(serial)
        + QStringLiteral(" shell -t \"export PATH=\\$PATH:") + QDir::cleanPath(deviceWorkFolder)
        + QStringLiteral("; sh -i\"\n\n");
}

QString consolePathScript(const QString& adbFolder)
{
    QString script = QStringLiteral("#!/bin/sh\n");
    if (!adbFolder.isEmpty())
        script += QStringLiteral("export PATH=") + hostShellWord(adbFolder) + QStringLiteral(":$PATH\n");
    return script + QStringLiteral("/bin/sh\n");
}

QString batchWord(const QString& value)
{
    static const QString cmdSpecial = QStringLiteral("()%!^\"<>&|");
    // A line break would end the command in a batch file, and no quoting
    // carries one.
    QString text = value;
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    bool plain = !text.isEmpty();
    for (const QChar c : text)
        plain = plain && !c.isSpace() && !cmdSpecial.contains(c);
    if (plain)
        return text;

    // First the word as the program's C runtime splits its command line:
    // in double quotes, a quote escaped with a backslash and the
    // backslashes before it (or before the closing quote) doubled.
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted += QString(2 * backslashes + 1, QLatin1Char('\\'));
        else
            quoted += QString(backslashes, QLatin1Char('\\'));
        backslashes = 0;
        quoted += c;
    }
    quoted += QString(2 * backslashes, QLatin1Char('\\')) + QLatin1Char('"');

    // Then for cmd.exe, which reads the line first: every character it acts
    // on is escaped with a caret (its quotes too, so that it never sees a
    // quoted stretch), and a percent sign doubled, as a batch file needs.
    QString word;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('%'))
            word += QStringLiteral("%%");
        else if (cmdSpecial.contains(c))
            word += QLatin1Char('^') + c;
        else
            word += c;
    }
    return word;
}

QStringList shellWords(const QString& text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == QLatin1Char('\'')) {
            const int end = text.indexOf(QLatin1Char('\''), i + 1);
            word += text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? text.size() : end;
        } else if (c == QLatin1Char('"')) {
            for (++i; i < text.size() && text.at(i) != QLatin1Char('"'); ++i) {
                // Inside double quotes a backslash escapes only these, and
                // a backslash before a line break removes both.
                if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()
                    && QStringLiteral("$`\"\\\n").contains(text.at(i + 1))) {
                    if (text.at(++i) == QLatin1Char('\n'))
                        continue;
                }
                word += text.at(i);
            }
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            ++i;
            if (text.at(i) != QLatin1Char('\n'))
                word += text.at(i);
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}

namespace {

// The user's scrcpy arguments as words, each written with quote.
QString quotedWords(const QStringList& words, QString (*quote)(const QString&))
{
    QStringList quoted;
    for (const QString& word : words)
        quoted << quote(word);
    return quoted.join(QLatin1Char(' '));
}

} // namespace

QString scrcpyScript(const QString& serial, const QString& arguments)
{
    return QStringLiteral("#!/bin/sh\nscrcpy -s ") + hostShellWord(serial) + QLatin1Char(' ')
        + quotedWords(shellWords(arguments), hostShellWord) + QLatin1Char('\n');
}

QString shellBatch(const QString& adbFilesDir, const QString& serial)
{
    return QStringLiteral("echo off\nset PATH=%PATH%;") + adbFilesDir + QStringLiteral(";\nadb.exe  -s ") + serial
        + QStringLiteral(" shell\n");
}

QString consolePathBatch(const QString& adbFilesDir)
{
    QString batch = QStringLiteral("echo off\n");
    if (!adbFilesDir.isEmpty())
        batch += QStringLiteral("set PATH=") + adbFilesDir + QStringLiteral(";%PATH%\n");
    return batch;
}

QString scrcpyBatch(const QString& adbFilesDir, const QString& scrcpyDir, const QString& serial,
                    const QString& arguments)
{
    return QStringLiteral("set PATH=") + adbFilesDir + QLatin1Char(';') + scrcpyDir
        + QStringLiteral(";%PATH%\nscrcpy.exe -s ") + batchWord(serial) + QLatin1Char(' ')
        + quotedWords(QProcess::splitCommand(arguments), batchWord) + QLatin1Char('\n');
}

HostCommand terminalCommand(int platform, int dropdown, const QString& appDir, const QString& script)
{
    switch (platform) {
    case 1:
        return {QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("start"), QString(), script}};
    case 2:
        return {QStringLiteral("open"),
                {QStringLiteral("-a"), dropdown == 1 ? QStringLiteral("iTerm.app") : QStringLiteral("Terminal.app"),
                 script}};
    case 0:
        if (dropdown == 1)
            return {QStringLiteral("xfce4-terminal"),
                    {QStringLiteral("--working-directory=") + appDir, QStringLiteral("-x"), script}};
        if (dropdown == 2)
            return {QStringLiteral("konsole"), {QStringLiteral("--workdir=") + appDir, QStringLiteral("-e"), script}};
        return {QStringLiteral("gnome-terminal"),
                {QStringLiteral("--working-directory=") + appDir, QStringLiteral("-x"), script}};
    default:
        return {};
    }
}

HostCommand fallbackTerminalCommand(const QString& script)
{
    return {QStringLiteral("x-terminal-emulator"), {QStringLiteral("-e"), script}};
}

QString findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}
