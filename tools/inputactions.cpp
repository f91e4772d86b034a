/*
 * Turns menu actions into adb shell input commands for the selected device. Each method first asks
 * the context for a device and does nothing if none is chosen. It then hands a keyevent prefix to
 * the keypad dialog, sends a typed line whose arrival is proven, or fires the power key without
 * checking the result.
 */
#include "tools/inputactions.h"

#include "core/actioncontext.h"
#include "core/deviceproof.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "tools/keyboarddialog.h"

InputActions::InputActions(ActionContext& context)
    : m_context(context)
{
}

void InputActions::keypad()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    keyboardDialog dialog(m_context.dialogParent());
    dialog.setWindowModality(Qt::WindowModal);
    // The dialog appends one key code to this prefix per button, so every press goes to the device
    // selected here.
    dialog.setCommandPrefix(device.line().shell("input keyevent"));
    Prompt::instance().execDialog(&dialog);
}

void InputActions::sendText()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    bool ok = false;
    QString text = Prompt::instance().getText(m_context.dialogParent(), QStringLiteral("Text to Device"),
                                              QStringLiteral("Send text:"), QString(), &ok);
    // A cancelled or empty entry sends nothing.
    if (!ok || text.isEmpty())
        return;
    // "input text" reads %s as a blank; everything else it types as given.
    text.replace(QLatin1Char(' '), QStringLiteral("%s"));
    // After the replacement above, "a b" goes out as a%sb.
    AdbLine command = device.line().shell("input text").word(text);
    const DeviceProof sent = runProven(command.thenDone());
    logfile(command.text());
    logfile(sent.output);
    // A sent text needs no box; one that did not arrive does.
    if (!sent.done())
        Prompt::critical(m_context.dialogParent(), QStringLiteral("Text to Device"),
                         QStringLiteral("Text not sent.\n") + sent.reasonText());
}

void InputActions::displayOff()
{
    TargetDevice device;
    if (m_context.selectDevice(&device))
        runAdbCommand(device.line().shell("input keyevent 26"));
}
