/*
 * Starts host terminals for adb work. Each action builds a script text from the hostscripts
 * helpers, saves it with writeScript into the scripts folder and starts it through start or
 * startTerminal. With platformCode 1 the scripts are .bat files passed straight to
 * terminalCommand. Otherwise they are shell scripts that startShellScript marks executable before
 * startTerminal looks up a terminal program. The dropdown value from the settings file is handed
 * on to terminalCommand, and failures are logged and shown.
 */
#include "tools/terminalactions.h"

#include "core/actioncontext.h"
#include "core/appinfo.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
#include "core/tools/hostscripts.h"
#include "core/wholefile.h"
#include "tools/scpdialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

int dropdownSetting(const QJsonObject& settings)
{
    // A non-numeric setting text yields 0, since QString::toInt returns 0 when conversion fails.
    return settingString(settings, QStringLiteral("dropdown")).toInt();
}

QString readWhole(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty text, so the log then shows only the name line.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QTextStream(&file).readAll();
}

} // namespace

TerminalActions::TerminalActions(ActionContext& context)
    : m_context(context)
{
}

void TerminalActions::adbShell()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    const int dropdown = dropdownSetting(readSettingsFile(m_context.dataFolder()));
    logfile(QStringLiteral("adb: ") + adbExecutablePath());
    logfile(QStringLiteral("detaching console process"));
    logfile(device.record.daddr + QLatin1Char(':') + device.record.port);

    // With platformCode 1 the shell goes through writeShellBatch, which starts its batch with
    // dropdown 0 whatever the setting says.
    if (platformCode == 1) {
        writeShellBatch(device);
        return;
    }
    // The console script gets the adb path and this device's serial. The quoted form of the path
    // is used only in the permission-failure log.
    const QString script = writeScript(QStringLiteral("console.sh"), consoleScript(adbExecutablePath(), device.serial),
                                       QStringLiteral("error creating console.sh!"),
                                       QStringLiteral("Error creating command file!"), true);
    if (!script.isEmpty())
        startShellScript(script, QLatin1Char('"') + script + QLatin1Char('"'), dropdown);
}

void TerminalActions::dosShell()
{
    TargetDevice device;
    if (m_context.selectDevice(&device))
        writeShellBatch(device);
}

void TerminalActions::writeShellBatch(const TargetDevice& device)
{
    qDebug() << "daddr:" << device.record.daddr;
    const QString batch = writeScript(QStringLiteral("shell.bat"), shellBatch(m_context.adbFilesFolder(), device.serial),
                                      QStringLiteral("error creating shell.bat!"),
                                      QStringLiteral("Error creating bat file!"), true);
    if (!batch.isEmpty())
        start(terminalCommand(1, 0, QString(), batch));
}

void TerminalActions::console()
{
    const int dropdown = dropdownSetting(readSettingsFile(m_context.dataFolder()));
    logfile(QStringLiteral("adb: ") + adbExecutablePath());
    logfile(QStringLiteral("detaching console process"));
    // With an adb folder of the user's own, PATH stays as the user has it.
    const bool ownAdb = !localAdbPath().isEmpty();

    if (platformCode == 1) {
        const QString batch =
            writeScript(QStringLiteral("cpath.bat"), consolePathBatch(ownAdb ? QString() : m_context.adbFilesFolder()),
                        QStringLiteral("error creating cpath.bat!"), QStringLiteral("Error creating bat file!"), true);
        if (!batch.isEmpty())
            start(terminalCommand(1, dropdown, QString(), batch));
        return;
    }
    // The bundled folder goes through QDir::cleanPath only for the shell script; the batch gets
    // adbFilesFolder as it is.
    const QString adbFolder = ownAdb ? QString() : QDir::cleanPath(m_context.adbFilesFolder());
    const QString script = writeScript(QStringLiteral("cpath.sh"), consolePathScript(adbFolder),
                                       QStringLiteral("error creating cpath!"), QStringLiteral("Error creating sh file!"),
                                       true);
    if (!script.isEmpty())
        startShellScript(script, script, dropdown);
}

void TerminalActions::scrcpy()
{
    logfile(QStringLiteral("starting scrcpy function"));
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    const QJsonObject settings = readSettingsFile(m_context.dataFolder());
    const bool ask = settingBool(settings, QStringLiteral("scrcpy"), false);
    const int dropdown = dropdownSetting(settings);

    // Starts from the last line of scrcpy.txt; a device record with a non-empty flag5 overrides
    // it.
    QString remembered = rememberedScrcpyArguments();
    logfile(QStringLiteral("detaching scrcpy console process"));
    if (!device.record.flag5.isEmpty())
        remembered = device.record.flag5;

    // Without the scrcpy setting no dialog is shown and arguments stay empty, so an empty line is
    // saved and empty arguments are passed to the script.
    QString arguments;
    if (ask) {
        scpDialog dialog;
        dialog.setArguments(remembered);
        if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
            return;
        arguments = dialog.arguments();
    }

    // The arguments are saved before the script is written, so that rememberedScrcpyArguments can
    // offer them next time; a failed save stops the action.
    if (writeScript(QStringLiteral("scrcpy.txt"), arguments + QLatin1Char('\n'),
                    platformCode == 1 ? QStringLiteral("error creating scrcpy.txt!")
                                      : QStringLiteral("error saving arguments!"),
                    QStringLiteral("Error saving arguments!"))
            .isEmpty())
        return;

    if (platformCode == 1) {
        // scrcpyBatch gets the scrcpy/ subfolder of adbFilesFolder as well as that folder itself.
        const QString scrcpyFolder = m_context.adbFilesFolder() + QStringLiteral("scrcpy/");
        const QString batch =
            writeScript(QStringLiteral("scrcpy.bat"),
                        scrcpyBatch(m_context.adbFilesFolder(), scrcpyFolder, device.serial, arguments),
                        QStringLiteral("error creating scrcpy.bat!"), QStringLiteral("Error creating bat file!"));
        if (!batch.isEmpty())
            start(terminalCommand(1, dropdown, QString(), batch));
        return;
    }
    const QString script = writeScript(QStringLiteral("scrcpy.sh"), scrcpyScript(device.serial, arguments),
                                       QStringLiteral("error creating cpath!"), QStringLiteral("Error creating script!"));
    if (!script.isEmpty())
        startShellScript(script, script, dropdown);
}

QString TerminalActions::rememberedScrcpyArguments()
{
    // Only the last line counts: scrcpy.txt is written as the arguments plus a newline and
    // readLine drops that newline, so "-f\n" gives "-f". A missing file returns empty silently,
    // while one that exists but cannot be opened shows its error.
    QFile file(m_context.scriptsFolder() + QStringLiteral("scrcpy.txt"));
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Prompt::information(nullptr, QStringLiteral("error"), file.errorString());
        return QString();
    }
    QTextStream in(&file);
    QString last;
    while (!in.atEnd())
        last = in.readLine();
    return last;
}

QString TerminalActions::writeScript(const QString& name, const QString& text, const QString& failureLog,
                                     const QString& failureBox, bool logContent)
{
    const QString path = m_context.scriptsFolder() + name;
    QString reason;
    // The text goes out in the local 8-bit encoding; on failure the empty return tells each caller
    // to stop.
    if (!writeWholeFile(path, text.toLocal8Bit(), &reason, true)) {
        logfile(failureLog + QLatin1Char(' ') + reason);
        Prompt::critical(m_context.dialogParent(), QString(), failureBox + QLatin1Char('\n') + reason);
        return QString();
    }
    if (logContent) {
        logfile(name + QLatin1Char(':'));
        // Reads the file back so that the log shows what is really on disk, not the text that was
        // meant to be written.
        logfile(readWhole(path));
    }
    return path;
}

void TerminalActions::startShellScript(const QString& path, const QString& shownPath, int dropdown)
{
    // rwxr-xr-x, that is 0755: the owner reads, writes and runs; group and others read and run.
    const QFile::Permissions rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // A failure only logs, with shownPath, and starts nothing; no message box appears.
    if (!QFile::setPermissions(path, rwxr_xr_x)) {
        logfile(QStringLiteral("Failed to set permissions for ") + shownPath);
        return;
    }
    startTerminal(path, dropdown);
}

void TerminalActions::startTerminal(const QString& script, int dropdown)
{
    // The application folder is handed to terminalCommand. An empty program from it means nothing
    // is started and nothing is said.
    HostCommand command = terminalCommand(platformCode, dropdown, QCoreApplication::applicationDirPath(), script);
    if (command.program.isEmpty())
        return;
    if (platformCode == 0) {
        // The terminal of the setting may not be installed; Debian's
        // x-terminal-emulator names whichever one is.
        QString program = findProgram(command.program);
        if (program.isEmpty()) {
            logfile(command.program + QStringLiteral(" not found, trying x-terminal-emulator"));
            command = fallbackTerminalCommand(script);
            program = findProgram(command.program);
        }
        if (program.isEmpty()) {
            const QString message = QStringLiteral(
                "No terminal program found (gnome-terminal, xfce4-terminal, konsole or x-terminal-emulator)");
            logfile(message);
            Prompt::critical(m_context.dialogParent(), QString(), message);
            return;
        }
        // The name that findProgram returned replaces the one from the setting or the fallback.
        command.program = program;
    }
    start(command);
}

void TerminalActions::start(const HostCommand& command)
{
    // Both the start and its failure are reported by program name; the arguments are joined with
    // spaces only for the log.
    if (Prompt::instance().startDetached(command.program, command.arguments))
        return;
    logfile(QStringLiteral("Failed to start: ") + command.program + QLatin1Char(' ')
            + command.arguments.join(QLatin1Char(' ')));
    Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Failed to start ") + command.program
                         + QStringLiteral(". See log."));
}
