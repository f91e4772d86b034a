#pragma once

#include <QString>
#include <QStringList>

// The small scripts that open a shell, a console or scrcpy in a terminal of
// the host, and the terminal commands that start them. Every text ends each
// line with "\n".

// One word of a POSIX sh script whose value is exactly text: in single
// quotes, each ' written as '\''. Nothing in it expands or splits.
QString hostShellWord(const QString& text);

// One word of a line of a Windows batch file that reaches the program as
// exactly text: quoted for the program's C runtime where needed, then
// escaped for cmd.exe. A word without blanks or characters that either of
// them acts on stays as it is. A line break, which no batch line can
// carry, becomes a blank.
QString batchWord(const QString& text);

// console.sh: an interactive adb shell on the device, with the device work
// folder on the device's PATH.
QString consoleScript(const QString& adbPath, const QString& serial);
// cpath.sh: a shell of the host with adbFolder on PATH; no export line when
// adbFolder is empty (the user's own adb folder is in use).
QString consolePathScript(const QString& adbFolder);
// The words of text as sh splits a command line, quotes and backslashes
// included, but with nothing expanded or run: $(...), backquotes, ; and |
// are plain characters of a word.
QStringList shellWords(const QString& text);

// scrcpy.sh: scrcpy for the device. arguments is the user's own text, split
// into words by shellWords and each word quoted, so that quoted arguments
// reach scrcpy as meant and nothing in it runs.
QString scrcpyScript(const QString& serial, const QString& arguments);

// The Windows forms. scrcpy.bat splits the arguments as the C runtime of a
// Windows program does (blanks separate, double quotes group).
QString shellBatch(const QString& adbFilesDir, const QString& serial);
QString consolePathBatch(const QString& adbFilesDir);
QString scrcpyBatch(const QString& adbFilesDir, const QString& scrcpyDir, const QString& serial,
                    const QString& arguments);

struct HostCommand {
    QString program; // empty: nothing to start
    QStringList arguments;
};

// The terminal that runs script, for the host code and the "dropdown"
// setting: Terminal or iTerm on macOS, gnome-terminal, xfce4-terminal or
// konsole on Linux (working in appDir), cmd.exe on Windows. The program is
// given by name; other host codes give an empty command.
HostCommand terminalCommand(int platform, int dropdown, const QString& appDir, const QString& script);
// Debian's stand-in for whichever terminal is installed.
HostCommand fallbackTerminalCommand(const QString& script);

// The executable of that name on PATH; empty when there is none.
QString findProgram(const QString& name);
