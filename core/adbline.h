#pragma once

#include <QString>

// Builds one command line for the runners: the adb prefix of a device (or
// the placeholder "null"), then adb's arguments. Fixed text goes in as it
// is written, globs included; anything variable goes in through word()
// (one word of the device shell) or token() / pull() / push() (one argument
// of adb itself), so that nothing from a device, the database or the user
// can end a command or add an argument.
//
//   AdbLine(device.prefix).shell("ls -l").word(path)
//   AdbLine(device.prefix).pull(remoteFolder, localFolder)
//   AdbLine::withoutDevice().arg("kill-server")
class AdbLine
{
public:
    // prefix: what getadb() gives (the quoted adb path, "-s" and the
    // serial), or "null" for a line that names no device.
    explicit AdbLine(const QString& prefix);

    // "null": adb without -s (devices, kill-server, connect).
    static AdbLine withoutDevice();
    // The quoted adb path and no -s: a line that names no device and that
    // runCommandOk can run as well (the server commands).
    static AdbLine forProgram(const QString& adbPath);

    // Fixed text after a blank, taken literally: options, commands, globs.
    AdbLine& arg(const QString& fixedText);
    // " shell", then the fixed start of the device command, if any.
    AdbLine& shell(const QString& fixedCommand = QString());
    // One word of the device shell with exactly this value.
    AdbLine& word(const QString& text);
    // Fixed text with no blank before it, e.g. the "/*" after a word.
    AdbLine& glued(const QString& fixedText);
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
