#pragma once

#include <QString>

class ActionContext;
struct HostCommand;
struct TargetDevice;

// ADB Shell, Console and Scrcpy: each writes a small script into the scripts
// folder and starts it, detached, in a terminal of the host. What was
// started is not watched.
class TerminalActions
{
public:
    explicit TerminalActions(ActionContext& context);

    // An interactive adb shell on the selected device.
    void adbShell();
    // The Windows form of the shell (shell.bat).
    void dosShell();
    // A shell of the host with the program's adb on PATH; no device needed.
    void console();
    // scrcpy for the selected device, with the arguments scpDialog asks for.
    void scrcpy();

private:
    void writeShellBatch(const TargetDevice& device);
    // Writes text into the scripts folder as name and returns its path;
    // empty, after logging failureLog and showing failureBox, when the file
    // cannot be written. With logContent the file's text, read back, is
    // logged under name + ":".
    QString writeScript(const QString& name, const QString& text, const QString& failureLog,
                        const QString& failureBox, bool logContent = false);
    // Makes the script executable (rwxr-xr-x) and starts it in the terminal.
    void startShellScript(const QString& path, const QString& shownPath, int dropdown);
    QString rememberedScrcpyArguments();
    void startTerminal(const QString& script, int dropdown);
    void start(const HostCommand& command);

    ActionContext& m_context;
};
