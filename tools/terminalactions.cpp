#include "tools/terminalactions.h"

#include "core/actioncontext.h"
#include "core/appinfo.h"
#include "core/hostscripts.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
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
    return settingString(settings, QStringLiteral("dropdown")).toInt();
}

QString readWhole(const QString& path)
{
    QFile file(path);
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

    if (platformCode == 1) {
        writeShellBatch(device);
        return;
    }
    const QString script = m_context.scriptsFolder() + QStringLiteral("console.sh");
    QFile::remove(script);
    if (!writeScript(script, consoleScript(adbExecutablePath(), device.serial), QStringLiteral("console.sh:"))) {
        logfile(QStringLiteral("error creating console.sh!"));
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Error creating command file!"));
        return;
    }
    if (!makeExecutable(script, QLatin1Char('"') + script + QLatin1Char('"')))
        return;
    startTerminal(script, dropdown);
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
    const QString batch = m_context.scriptsFolder() + QStringLiteral("shell.bat");
    if (!writeScript(batch, shellBatch(m_context.adbFilesFolder(), device.record.daddr), QStringLiteral("shell.bat:"))) {
        logfile(QStringLiteral("error creating shell.bat!"));
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Error creating bat file!"));
        return;
    }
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
        const QString batch = m_context.scriptsFolder() + QStringLiteral("cpath.bat");
        if (!writeScript(batch, consolePathBatch(ownAdb ? QString() : m_context.adbFilesFolder()),
                         QStringLiteral("cpath.bat:"))) {
            logfile(QStringLiteral("error creating cpath.bat!"));
            Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Error creating bat file!"));
            return;
        }
        start(terminalCommand(1, dropdown, QString(), batch));
        return;
    }
    const QString script = m_context.scriptsFolder() + QStringLiteral("cpath.sh");
    const QString adbFolder = ownAdb ? QString() : QDir::cleanPath(m_context.adbFilesFolder());
    if (!writeScript(script, consolePathScript(adbFolder), QStringLiteral("cpath.sh:"))) {
        logfile(QStringLiteral("error creating cpath!"));
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Error creating sh file!"));
        return;
    }
    if (makeExecutable(script, script))
        startTerminal(script, dropdown);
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

    QString remembered = rememberedScrcpyArguments();
    logfile(QStringLiteral("detaching scrcpy console process"));
    if (!device.record.flag5.isEmpty())
        remembered = device.record.flag5;

    QString arguments;
    if (ask) {
        scpDialog dialog;
        dialog.setArguments(remembered);
        if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
            return;
        arguments = dialog.arguments();
    }

    if (!writeScript(m_context.scriptsFolder() + QStringLiteral("scrcpy.txt"), arguments + QLatin1Char('\n'))) {
        logfile(platformCode == 1 ? QStringLiteral("error creating scrcpy.txt!") : QStringLiteral("error saving arguments!"));
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Error saving arguments!"));
        return;
    }

    if (platformCode == 1) {
        const QString batch = m_context.scriptsFolder() + QStringLiteral("scrcpy.bat");
        const QString scrcpyFolder = m_context.adbFilesFolder() + QStringLiteral("scrcpy/");
        if (!writeScript(batch, scrcpyBatch(m_context.adbFilesFolder(), scrcpyFolder, device.serial, arguments))) {
            logfile(QStringLiteral("error creating scrcpy.bat!"));
            Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Error creating bat file!"));
            return;
        }
        start(terminalCommand(1, dropdown, QString(), batch));
        return;
    }
    const QString script = m_context.scriptsFolder() + QStringLiteral("scrcpy.sh");
    if (!writeScript(script, scrcpyScript(device.serial, arguments))) {
        logfile(QStringLiteral("error creating cpath!"));
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Error creating script!"));
        return;
    }
    if (makeExecutable(script, script))
        startTerminal(script, dropdown);
}

QString TerminalActions::rememberedScrcpyArguments()
{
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

bool TerminalActions::writeScript(const QString& path, const QString& text, const QString& logName)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << text;
    out.flush();
    file.close();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (!logName.isEmpty()) {
        logfile(logName);
        logfile(readWhole(path));
    }
    return true;
}

bool TerminalActions::makeExecutable(const QString& path, const QString& shownPath)
{
    const QFile::Permissions rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (QFile::setPermissions(path, rwxr_xr_x))
        return true;
    logfile(QStringLiteral("Failed to set permissions for ") + shownPath);
    return false;
}

void TerminalActions::startTerminal(const QString& script, int dropdown)
{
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
        command.program = program;
    }
    start(command);
}

void TerminalActions::start(const HostCommand& command)
{
    if (Prompt::instance().startDetached(command.program, command.arguments))
        return;
    logfile(QStringLiteral("Failed to start: ") + command.program + QLatin1Char(' ')
            + command.arguments.join(QLatin1Char(' ')));
    Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Failed to start ") + command.program
                         + QStringLiteral(". See log."));
}
