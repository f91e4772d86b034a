#include "tools/sleeptimersaction.h"

#include "core/actioncontext.h"
#include "core/commandline.h"
#include "core/devices/devicehelpers.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "core/tools/sleeptimers.h"
#include "tools/sleepdialog.h"

SleepTimers::SleepTimers(ActionContext& context)
    : m_context(context)
{
}

void SleepTimers::edit()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    const int release = DeviceHelpers(m_context).getandroid(device);
    const TimerSetting sleep = sleepTimerSetting(release);
    const TimerSetting screen = screensaverSetting();

    sleepDialog dialog(m_context.dialogParent());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFixedSize(450, 300);
    dialog.setSleepValue(read(device, sleep));
    dialog.setScreenValue(read(device, screen));
    dialog.setInfo(device.record.description);
    dialog.setSdk(QString::number(release));
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    const QString screenValue = dialog.screenValue();
    const QString sleepValue = dialog.sleepValue();
    const bool sleepSet = write(device, sleep, sleepValue, QStringLiteral("Sleep"));
    const bool screenSet = write(device, screen, screenValue, QStringLiteral("Screensaver"));
    if (!sleepSet && !screenSet) {
        logfile(QStringLiteral("Sleep/Screensaver values not adjusted"));
        Prompt::critical(m_context.dialogParent(), QString(),
                         QStringLiteral("Sleep/Screensaver values not adjusted. See log."));
        return;
    }
    if (!sleepSet || !screenSet) {
        // The device took one of the two: say which, so that nobody takes
        // the new value for the old one.
        const QString written = sleepSet ? QStringLiteral("Sleep") : QStringLiteral("Screensaver");
        const QString writtenValue = sleepSet ? sleepValue : screenValue;
        const QString refused = sleepSet ? QStringLiteral("Screensaver") : QStringLiteral("Sleep");
        logfile(written + QStringLiteral(" value adjusted, ") + refused + QStringLiteral(" value not adjusted"));
        logfile(written + QLatin1Char(':') + writtenValue);
        Prompt::critical(m_context.dialogParent(), QString(),
                         written + QStringLiteral(" value adjusted: ") + writtenValue + QLatin1Char('\n') + refused
                             + QStringLiteral(" value not adjusted. See log."));
        return;
    }
    Prompt::information(m_context.dialogParent(), QString(), QStringLiteral("Sleep/Screensaver values adjusted"));
    logfile(QStringLiteral("Sleep/Screensaver values adjusted"));
    logfile(QStringLiteral("Screensaver:") + screenValue);
    logfile(QStringLiteral("Sleep:") + sleepValue);
}

QString SleepTimers::read(const TargetDevice& device, const TimerSetting& setting)
{
    return stripSpaces(
        runAdbCommand(device.line().shell("settings get").arg(setting.nameSpace).arg(setting.key)));
}

bool SleepTimers::write(const TargetDevice& device, const TimerSetting& setting, const QString& value,
                        const QString& name)
{
    if (value.isEmpty()) {
        logfile(name + QStringLiteral(": no value, ") + setting.key + QStringLiteral(" not sent"));
        return false;
    }
    const QString answer = runAdbCommand(
        device.line().shell("settings put").arg(setting.nameSpace).arg(setting.key).word(value));
    const QString now = read(device, setting);
    if (now == value)
        return true;
    logfile(name + QStringLiteral(": ") + setting.key + QStringLiteral(" reads ") + now + QStringLiteral(" instead of ")
            + value);
    if (!answer.trimmed().isEmpty())
        logfile(name + QStringLiteral(": the device answered: ") + answer.trimmed());
    return false;
}
