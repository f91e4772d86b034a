#include "tools/appstartstop.h"

#include "core/actioncontext.h"
#include "core/deviceproof.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/settingsfile.h"
#include "core/targetdevice.h"
#include "tools/forcequitdialog.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct AppCommand {
    QString key; // settings key, and the name of the remembered-value file
    int mode; // of forcequitDialog
    FixedText shellCommand;
    QString failureText;
};

const AppCommand startCommand{QStringLiteral("startapp"), 1, "am start -n", QStringLiteral("Failed to start application.")};
const AppCommand stopCommand{QStringLiteral("stopapp"), 0, "am force-stop", QStringLiteral("Failed to stop application.")};

enum class JsonRead { Missing, Unreadable, NotAnObject, Read };

JsonRead readJsonObject(const QString& path, QJsonObject* object)
{
    QFile file(path);
    if (!file.exists())
        return JsonRead::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return JsonRead::Unreadable;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return JsonRead::NotAnObject;
    *object = document.object();
    return JsonRead::Read;
}

// The settings' own default of the command's key.
QString defaultValue(const AppCommand& command)
{
    return settingsDefaults().value(command.key).toString();
}

// The text the dialog shows, from the key when the object has it, else the
// default.
QString lastValue(const QJsonObject& object, const AppCommand& command)
{
    const QJsonValue value = object.value(command.key);
    return value.isString() ? value.toString() : defaultValue(command);
}

// The field's text after the user accepted the dialog, or an empty text
// with accepted false.
QString askForText(ActionContext& context, const AppCommand& command, const QString& shown, bool* accepted)
{
    forcequitDialog dialog(command.mode, shown, context.dialogParent());
    dialog.setWindowModality(Qt::WindowModal);
    *accepted = Prompt::instance().execDialog(&dialog) == QDialog::Accepted;
    return *accepted ? dialog.commandText() : QString();
}

// Runs the command on the device and logs it, then its output. It counts
// as done only when the device printed the marker after it, and am said no
// "Error" (it reports a missing activity in words, on old releases with exit
// code 0).
DeviceProof runOnDevice(const TargetDevice& device, const AppCommand& command, const QString& text)
{
    const AdbLine line = device.line().shell(command.shellCommand).word(text).thenDone();
    DeviceProof proof = runProven(line);
    logfile(line.text());
    logfile(proof.output);
    if (proof.done() && proof.output.contains(QLatin1String("error"), Qt::CaseInsensitive)) {
        proof.outcome = DeviceProof::Outcome::Failed;
        proof.reason = failureReason(proof.output);
    }
    return proof;
}

void runWithSettings(ActionContext& context, const AppCommand& command)
{
    TargetDevice device;
    if (!context.selectDevice(&device))
        return;
    QWidget* parent = context.dialogParent();

    QJsonObject settings;
    switch (readJsonObject(settingsFilePath(context.dataFolder()), &settings)) {
    case JsonRead::Unreadable:
        Prompt::critical(parent, QStringLiteral("Error"), QStringLiteral("Cannot read morvane.json."));
        return;
    case JsonRead::NotAnObject:
        qWarning("Invalid JSON in morvane.json");
        break;
    case JsonRead::Missing:
    case JsonRead::Read:
        break;
    }
    const QString shown = lastValue(settings, command);

    bool accepted = false;
    const QString text = askForText(context, command, shown, &accepted);
    if (!accepted)
        return;
    if (text.isEmpty()) {
        Prompt::critical(parent, QStringLiteral("Error"), QStringLiteral("Invalid package name."));
        return;
    }

    const DeviceProof proof = runOnDevice(device, command, text);
    if (!proof.done()) {
        qWarning().noquote() << "ADB command failed:" << proof.output;
        Prompt::warning(parent, QStringLiteral("Warning"),
                        command.failureText + QLatin1Char('\n') + proof.reasonText());
    }

    // Stored into the file as it is now, not as it was read: another action
    // may have changed it while the command ran.
    QString reason;
    if (text != shown && !updateSettingsFile(context.dataFolder(), {{command.key, text}}, &reason)) {
        qWarning("Cannot write to morvane.json");
        Prompt::critical(parent, QStringLiteral("Error"), QStringLiteral("Cannot save configuration.\n") + reason);
    }
}

void runRemembered(ActionContext& context, const AppCommand& command)
{
    TargetDevice device;
    if (!context.selectDevice(&device))
        return;
    const QString path = context.dataFolder() + command.key + QStringLiteral(".json");
    QJsonObject remembered;
    if (readJsonObject(path, &remembered) == JsonRead::Missing)
        writeJsonFile(path, {{command.key, defaultValue(command)}});

    bool accepted = false;
    const QString text = askForText(context, command, lastValue(remembered, command), &accepted);
    if (!accepted)
        return;
    runOnDevice(device, command, text);
    writeJsonFile(path, {{command.key, text}});
}

} // namespace

AppStartStop::AppStartStop(ActionContext& context)
    : m_context(context)
{
}

void AppStartStop::start()
{
    runWithSettings(m_context, startCommand);
}

void AppStartStop::stop()
{
    runWithSettings(m_context, stopCommand);
}

void AppStartStop::startRemembered()
{
    runRemembered(m_context, startCommand);
}

void AppStartStop::stopRemembered()
{
    runRemembered(m_context, stopCommand);
}
