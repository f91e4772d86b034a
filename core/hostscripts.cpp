/*
 * Builds the text of helper shell scripts and batch files that open a device shell or scrcpy from
 * a terminal. It also builds the host command that opens a terminal on such a script. Shell
 * scripts quote every path and serial through hostShellWord(); the batch texts insert them as they
 * are.
 */
#include "core/hostscripts.h"

#include "core/appinfo.h"

#include <QDir>
#include <QStandardPaths>

QString hostShellWord(const QString& text)
{
    // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), then the whole
    // text is wrapped in single quotes. For example, it's gives 'it'\''s', and an empty text gives
    // ''.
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
    // Without a folder, the script just starts /bin/sh on the current PATH. With one, that folder
    // is searched before the rest of PATH.
    if (!adbFolder.isEmpty())
        script += QStringLiteral("export PATH=") + hostShellWord(adbFolder) + QStringLiteral(":$PATH\n");
    return script + QStringLiteral("/bin/sh\n");
}

QString scrcpyScript(const QString& serial, const QString& arguments)
{
    // arguments is inserted unquoted, so the shell splits the caller's text as written.
    return QStringLiteral("#!/bin/sh\nscrcpy -s ") + hostShellWord(serial) + QLatin1Char(' ') + arguments
        + QLatin1Char('\n');
}

QString shellBatch(const QString& adbFilesDir, const QString& serial)
{
    // Here the adb folder goes after the existing PATH, while consolePathBatch() puts it before.
    return QStringLiteral("echo off\nset PATH=%PATH%;") + adbFilesDir + QStringLiteral(";\nadb.exe  -s ") + serial
        + QStringLiteral(" shell\n");
}

QString consolePathBatch(const QString& adbFilesDir)
{
    QString batch = QStringLiteral("echo off\n");
    // Only sets PATH; the text launches nothing by itself.
    if (!adbFilesDir.isEmpty())
        batch += QStringLiteral("set PATH=") + adbFilesDir + QStringLiteral(";%PATH%\n");
    return batch;
}

QString scrcpyBatch(const QString& adbFilesDir, const QString& scrcpyDir, const QString& serial,
                    const QString& arguments)
{
    return QStringLiteral("set PATH=") + adbFilesDir + QLatin1Char(';') + scrcpyDir
        + QStringLiteral(";%PATH%\nscrcpy.exe -s ") + serial + QLatin1Char(' ') + arguments + QLatin1Char('\n');
}

HostCommand terminalCommand(int platform, int dropdown, const QString& appDir, const QString& script)
{
    switch (platform) {
    case 1:
        // The empty argument fills the window-title slot of start, so the script path is not taken
        // as the title.
        return {QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("start"), QString(), script}};
    case 2:
        return {QStringLiteral("open"),
                {QStringLiteral("-a"), dropdown == 1 ? QStringLiteral("iTerm.app") : QStringLiteral("Terminal.app"),
                 script}};
    case 0:
        // dropdown picks the terminal program: 1 and 2 each name a specific one, and any other
        // value gets the default.
        if (dropdown == 1)
            return {QStringLiteral("xfce4-terminal"),
                    {QStringLiteral("--working-directory=") + appDir, QStringLiteral("-x"), script}};
        if (dropdown == 2)
            return {QStringLiteral("konsole"), {QStringLiteral("--workdir=") + appDir, QStringLiteral("-e"), script}};
        return {QStringLiteral("gnome-terminal"),
                {QStringLiteral("--working-directory=") + appDir, QStringLiteral("-x"), script}};
    // An unknown platform gets an empty command.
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
    // Empty when no executable of that name is found on PATH.
    return QStandardPaths::findExecutable(name);
}
