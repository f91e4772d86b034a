/*
 * Edits two device timeouts in one pass. The Android release is read first because it chooses the
 * sleep setting; then both settings are read, shown in sleepDialog, checked, written and read
 * back. Every device step returns a DeviceProof, and an Unreachable one stops further device
 * traffic. A failed read ends the action before the dialog opens, and after writing the user is
 * told which of the two values the device really holds.
 */
#include "tools/sleeptimersaction.h"

#include "core/actioncontext.h"
#include "core/commandline.h"
#include "core/deviceproof.h"
#include "core/devices/devicehelpers.h"
#include "core/numberfield.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "core/tools/sleeptimers.h"
#include "tools/sleepdialog.h"

#include <QStringList>

SleepTimers::SleepTimers(ActionContext& context)
    : m_context(context)
{
}

void SleepTimers::edit()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    // The release decides which setting is read and written, and adb's
    // error is no value: each read is proven before it is shown.
    int release = 0;
    const DeviceProof releaseRead = DeviceHelpers(m_context).readAndroidRelease(device, &release);
    if (!releaseRead.done()) {
        cannotRead(releaseRead);
        return;
    }
    const TimerSetting sleep = sleepTimerSetting(release);
    const TimerSetting screen = screensaverSetting();
    const DeviceProof sleepRead = read(device, sleep);
    if (!sleepRead.done()) {
        cannotRead(sleepRead);
        return;
    }
    const DeviceProof screenRead = read(device, screen);
    if (!screenRead.done()) {
        cannotRead(screenRead);
        return;
    }

    sleepDialog dialog(m_context.dialogParent());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFixedSize(450, 300);
    // setSleepValue runs before setSdk, because setSdk picks the sleep radio button by comparing
    // the text already in the field with the release's off value.
    dialog.setSleepValue(timerValue(sleepRead.output));
    dialog.setScreenValue(timerValue(screenRead.output));
    dialog.setInfo(device.record.description);
    dialog.setSdk(QString::number(release));
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    // A value the device cannot use is refused before anything is sent.
    const NumberCheck sleepCheck = checkNumber(sleep.field, dialog.sleepValue());
    const NumberCheck screenCheck = checkNumber(screen.field, dialog.screenValue());
    if (!sleepCheck.accepted() || !screenCheck.accepted()) {
        // Both problems are gathered so that the user sees every refused value at once; the log
        // joins them with spaces, the message with line breaks.
        QStringList problems;
        for (const NumberCheck* check : {&sleepCheck, &screenCheck}) {
            if (!check->accepted())
                problems << check->problem;
        }
        logfile(QStringLiteral("Sleep/Screensaver values not sent: ") + problems.join(QLatin1Char(' ')));
        Prompt::critical(m_context.dialogParent(), QString(),
                         problems.join(QLatin1Char('\n')) + QStringLiteral("\n\nNothing was sent to the device."));
        return;
    }
    // The checked values, not the raw dialog texts, are what is written and reported.
    const QString screenValue = screenCheck.value;
    const QString sleepValue = sleepCheck.value;
    const DeviceProof sleepWrite = write(device, sleep, sleepValue, QStringLiteral("Sleep"));
    // Nothing more goes to a device that stopped answering.
    const DeviceProof screenWrite = sleepWrite.outcome == DeviceProof::Outcome::Unreachable
        ? sleepWrite
        : write(device, screen, screenValue, QStringLiteral("Screensaver"));
    // Each flag is true only when the read-back after the put matched the written value.
    const bool sleepSet = sleepWrite.done();
    const bool screenSet = screenWrite.done();
    if (sleepSet && screenSet) {
        Prompt::information(m_context.dialogParent(), QString(),
                            QStringLiteral("Sleep/Screensaver values adjusted\n\nSleep: ") + sleepValue
                                + QStringLiteral("\nScreensaver: ") + screenValue);
        logfile(QStringLiteral("Sleep/Screensaver values adjusted"));
        logfile(QStringLiteral("Screensaver:") + screenValue);
        logfile(QStringLiteral("Sleep:") + sleepValue);
        return;
    }

    QString text;
    if (!sleepSet && !screenSet) {
        logfile(QStringLiteral("Sleep/Screensaver values not adjusted"));
        text = QStringLiteral("Sleep/Screensaver values not adjusted. See log.");
    } else {
        // The device took one of the two: say which, so that nobody takes
        // the new value for the old one.
        const QString written = sleepSet ? QStringLiteral("Sleep") : QStringLiteral("Screensaver");
        const QString writtenValue = sleepSet ? sleepValue : screenValue;
        const QString refused = sleepSet ? QStringLiteral("Screensaver") : QStringLiteral("Sleep");
        logfile(written + QStringLiteral(" value adjusted, ") + refused + QStringLiteral(" value not adjusted"));
        logfile(written + QLatin1Char(':') + writtenValue);
        text = written + QStringLiteral(" value adjusted: ") + writtenValue + QLatin1Char('\n') + refused
            + QStringLiteral(" value not adjusted. See log.");
    }
    // Prepends the unreachable text once. When the sleep write is Unreachable, the screen proof is
    // a copy of it, so both match, and the break keeps the text from appearing twice.
    for (const DeviceProof* proof : {&sleepWrite, &screenWrite}) {
        if (proof->outcome == DeviceProof::Outcome::Unreachable) {
            text = unreachableText(proof->reason) + QLatin1Char('\n') + text;
            break;
        }
    }
    Prompt::critical(m_context.dialogParent(), QString(), text);
}

void SleepTimers::cannotRead(const DeviceProof& proof)
{
    // An unreachable device gets only unreachableText. Any other failure names the reason and also
    // logs the device's output when there is some.
    const bool unreachable = proof.outcome == DeviceProof::Outcome::Unreachable;
    const QString text = unreachable ? unreachableText(proof.reason)
                                     : QStringLiteral("The timers of the device cannot be read: ") + proof.reason;
    logfile(text);
    if (!unreachable && !proof.output.isEmpty())
        logfile(proof.output);
    Prompt::critical(m_context.dialogParent(), QString(), text);
}

DeviceProof SleepTimers::read(const TargetDevice& device, const TimerSetting& setting)
{
    // Runs "settings get <nameSpace> <key>"; the proof's output is the raw answer, which edit
    // passes through timerValue before showing it.
    return runProven(device.line().shell("settings get").arg(setting.nameSpace).arg(setting.key).thenDone());
}

DeviceProof SleepTimers::write(const TargetDevice& device, const TimerSetting& setting, const QString& value,
                               const QString& name)
{
    DeviceProof written;
    // Starts as Failed; only a read-back equal to value turns it into Done.
    written.outcome = DeviceProof::Outcome::Failed;
    const DeviceProof put = runProven(
        device.line().shell("settings put").arg(setting.nameSpace).arg(setting.key).word(value).thenDone());
    // The value the device reads afterwards is the proof, whatever put said.
    const DeviceProof now = put.outcome == DeviceProof::Outcome::Unreachable ? put : read(device, setting);
    // Unreachable comes either from the put itself, whose read-back was then skipped, or from the
    // read-back. In both cases that proof is returned as it is.
    if (now.outcome == DeviceProof::Outcome::Unreachable) {
        logfile(name + QStringLiteral(": ") + unreachableText(now.reason));
        return now;
    }
    const QString nowValue = stripSpaces(now.output);
    // Done needs both a finished read and an exact match after stripSpaces. A device that answered
    // the put without error but still reads the old value yields Failed.
    if (now.done() && nowValue == value) {
        written.outcome = DeviceProof::Outcome::Done;
        return written;
    }
    logfile(name + QStringLiteral(": ") + setting.key + QStringLiteral(" reads ") + nowValue
            + QStringLiteral(" instead of ") + value);
    if (!put.output.isEmpty())
        logfile(name + QStringLiteral(": the device answered: ") + put.output);
    // The returned failure carries the put's reason, not the read-back's.
    written.reason = put.reason;
    return written;
}
