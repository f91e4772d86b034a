#pragma once

#include "core/fixedtext.h"

#include <QString>
#include <QtGlobal>

// Builds one command line for the runners: the adb prefix of a device (or
// the placeholder "null"), then adb's arguments. Fixed text is a string
// literal (FixedText), globs included; anything decided at run time goes in
// through word() (one word of the device shell), number(), workPath() or
// token() / pull() / push() (one argument of adb itself), so that nothing
// from a device, the database or the user can end a command or add an
// argument.
//
//   AdbLine(device.prefix).shell("ls -l").word(path)
//   AdbLine(device.prefix).pull(remoteFolder, localFolder)
//   AdbLine(device.prefix).shell().busybox(deviceWorkFolder, "find").word(path)
//   AdbLine::withoutDevice().arg("kill-server")
class AdbLine
{
public:
    // prefix: what getadb() gives (the quoted adb path, "-s" and the
    // serial), or "null" for a line that names no device.
    explicit AdbLine(const QString& prefix);

    // "null": adb without -s (devices, kill-server, connect).
    static AdbLine withoutDevice();
    // The quoted adb path and no -s: a line that names no device, written
    // with the adb it runs (the server commands, whose lines are logged).
    static AdbLine forProgram(const QString& adbPath);

    // Fixed text after a blank, taken literally: options, commands, globs.
    AdbLine& arg(FixedText fixedText);
    // " shell", then the fixed start of the device command, if any.
    AdbLine& shell();
    AdbLine& shell(FixedText fixedCommand);
    // One word of the device shell with exactly this value.
    AdbLine& word(const QString& text);
    // A number as one word of the device shell (a byte count, a size).
    AdbLine& number(qint64 value);
    // A file of the program's work folder on the device (name "busybox",
    // "which"), or the folder itself when name is empty: one word of the
    // device shell, written without quotes when it needs none.
    AdbLine& workPath(const QString& workFolder, FixedText name = "");
    // The work folder's busybox, then the fixed busybox command ("find").
    AdbLine& busybox(const QString& workFolder, FixedText command);
    // Fixed text with no blank before it, e.g. the "/*" after a word.
    AdbLine& glued(FixedText fixedText);
    // The marker of a command whose success matters (core/deviceproof.h):
    // echoDone() is the command that prints it, after a connector of the
    // caller's ("; test -e X ||"); thenDone() is "&& echo" it, printed only
    // when everything before succeeded, else "|| echo" the refusal marker
    // with the exit status. answerYesNo() makes the command before it a
    // check that answers either way.
    AdbLine& echoDone();
    // The refusal marker with the status of the command before it.
    AdbLine& echoFailed();
    AdbLine& thenDone();
    AdbLine& answerYesNo();
    // One argument of adb itself (a path of pull or push, a serial). An
    // empty text cannot be one argument: the line becomes invalid.
    AdbLine& token(const QString& text);
    AdbLine& pull(const QString& remote, const QString& local);
    AdbLine& push(const QString& local, const QString& remote);

    // False when a token was empty; the runners refuse such a line.
    bool isValid() const { return m_valid; }
    // The command line as the runners split it.
    QString text() const { return m_line; }

private:
    QString m_line;
    bool m_valid = true;
};
