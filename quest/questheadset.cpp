/*
 * Runs the Quest settings action. It picks a device, asks its shell whether it answers like a
 * Quest, loads the saved choices and shows them in oculusDialog, then sends, saves or does both
 * depending on how the dialog closed. Two member-pointer tables tie each QuestChoices field to a
 * dialog setter and getter, so fillDialog and dialogChoices copy every field in one loop per
 * direction. apply validates all fields first, then runs the commands one at a time and tracks
 * which settings failed. The choices file is never written when it exists but could not be read.
 */
#include "quest/questheadset.h"

#include "quest/oculusdialog.h"

#include "core/actioncontext.h"
#include "core/deviceproof.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/quest/questbattery.h"
#include "core/quest/questcommands.h"
#include "core/quest/questfile.h"
#include "core/runners.h"
#include "core/targetdevice.h"

namespace {

// Title shared by this action's message boxes that carry a title.
const QString boxTitle = QStringLiteral("Quest");

// Which setter and getter of the dialog carry each value.
struct IndexWidget {
    // Each row pairs a QuestChoices field with its setter and getter, so adding a combo field
    // needs one row here and no change to fillDialog or dialogChoices.
    int QuestChoices::*value;
    void (oculusDialog::*set)(int);
    int (oculusDialog::*get)() const;
};
// linkIndex has no row, so this action neither fills nor reads the Link box.
const IndexWidget indexWidgets[] = {
    {&QuestChoices::power, &oculusDialog::setPowerIndex, &oculusDialog::powerIndex},
    {&QuestChoices::proximity, &oculusDialog::setProximityIndex, &oculusDialog::proximityIndex},
    {&QuestChoices::guardian, &oculusDialog::setGuardianIndex, &oculusDialog::guardianIndex},
    {&QuestChoices::cpuLevel, &oculusDialog::setCpuLevelIndex, &oculusDialog::cpuLevelIndex},
    {&QuestChoices::gpuLevel, &oculusDialog::setGpuLevelIndex, &oculusDialog::gpuLevelIndex},
    {&QuestChoices::refresh, &oculusDialog::setRefreshIndex, &oculusDialog::refreshIndex},
    {&QuestChoices::experimental, &oculusDialog::setExperIndex, &oculusDialog::experIndex},
    {&QuestChoices::texture, &oculusDialog::setTextureIndex, &oculusDialog::textureIndex},
    {&QuestChoices::captureSize, &oculusDialog::setResolutionIndex, &oculusDialog::resolutionIndex},
    {&QuestChoices::dynamicFoveation, &oculusDialog::setFoveation1Index, &oculusDialog::foveation1Index},
    {&QuestChoices::foveationLevel, &oculusDialog::setFoveation2Index, &oculusDialog::foveation2Index},
    {&QuestChoices::fullRateCapture, &oculusDialog::setRateCaptureIndex, &oculusDialog::rateCaptureIndex},
    {&QuestChoices::chromatic, &oculusDialog::setChromaticIndex, &oculusDialog::chromaticIndex},
};

// Same pattern as IndexWidget for the line-edit fields, whose values are QString.
struct TextWidget {
    QString QuestChoices::*value;
    void (oculusDialog::*set)(const QString&);
    QString (oculusDialog::*get)() const;
};
const TextWidget textWidgets[] = {
    {&QuestChoices::captureHeight, &oculusDialog::setCaptureHeightText, &oculusDialog::captureHeightText},
    {&QuestChoices::captureWidth, &oculusDialog::setCaptureWidthText, &oculusDialog::captureWidthText},
    {&QuestChoices::textureHeight, &oculusDialog::setTextureHeightText, &oculusDialog::textureHeightText},
    {&QuestChoices::textureWidth, &oculusDialog::setTextureWidthText, &oculusDialog::textureWidthText},
    {&QuestChoices::captureBitrate, &oculusDialog::setCaptureBitrateText, &oculusDialog::captureBitrateText},
    {&QuestChoices::fovUp, &oculusDialog::setFovUpText, &oculusDialog::fovUpText},
    {&QuestChoices::fovDown, &oculusDialog::setFovDownText, &oculusDialog::fovDownText},
    {&QuestChoices::fovIn, &oculusDialog::setFovInText, &oculusDialog::fovInText},
    {&QuestChoices::fovOut, &oculusDialog::setFovOutText, &oculusDialog::fovOutText},
};

// Row order does not matter, because each row touches only its own field and widget.
void fillDialog(oculusDialog& dialog, const QuestChoices& choices)
{
    for (const IndexWidget& widget : indexWidgets)
        (dialog.*widget.set)(choices.*widget.value);
    for (const TextWidget& widget : textWidgets)
        (dialog.*widget.set)(choices.*widget.value);
}

QuestChoices dialogChoices(const oculusDialog& dialog)
{
    // Starts from a default QuestChoices, so any field without a row keeps its default value.
    QuestChoices choices;
    for (const IndexWidget& widget : indexWidgets)
        choices.*widget.value = (dialog.*widget.get)();
    for (const TextWidget& widget : textWidgets)
        choices.*widget.value = (dialog.*widget.get)();
    return choices;
}

} // namespace

QuestHeadset::QuestHeadset(ActionContext& context)
    : m_context(context)
{
}

void QuestHeadset::configure()
{
    TargetDevice device;
    // When no device is chosen, nothing is run or shown.
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();

    // grep finds nothing on a headset without the line, so the marker
    // follows whatever it did: only the device's silence is no answer.
    const DeviceProof companion =
        runProven(device.line().shell("dumpsys CompanionService | grep Battery ;").echoDone());
    // A failure is both logged and shown with its reason, and the action stops before any dialog
    // opens.
    if (!companion.done()) {
        logfile(unreachableText(companion.reason));
        Prompt::critical(parent, boxTitle, unreachableText(companion.reason));
        return;
    }
    // The device counts as a Quest unless companionServiceMissing finds the service absent. A
    // non-Quest device can still continue if the user answers Yes.
    const bool isQuest = !companionServiceMissing(companion.output);
    if (!isQuest
        && Prompt::question(parent, boxTitle, QStringLiteral("Not a Quest device. Proceed?")) != Prompt::Yes)
        return;

    QuestChoices choices;
    // Kept means the file is there but unusable. fileKept then blocks every save later in this
    // run.
    const bool fileKept = readQuestFile(m_context.dataFolder(), &choices) == QuestFileState::Kept;
    if (fileKept) {
        // The user's choices may be in there: leave the file for them to mend.
        const QString path = questFilePath(m_context.dataFolder());
        logfile(path + QStringLiteral(" cannot be read as a JSON object; it is kept as it is and not written"));
        Prompt::warning(parent, boxTitle,
                        path + QStringLiteral(" cannot be read as settings, so it is left as it is.\n\n"
                                              "The dialog starts with no choices, and they will not be saved."));
    }

    // The controller query runs after the file check, and its failure also ends the action before
    // the dialog opens.
    const DeviceProof controllers =
        runProven(device.line().shell("dumpsys OVRRemoteService | grep Battery ;").echoDone());
    if (!controllers.done()) {
        logfile(unreachableText(controllers.reason));
        Prompt::critical(parent, boxTitle, unreachableText(controllers.reason));
        return;
    }

    oculusDialog dialog(parent);
    dialog.setWindowModality(Qt::WindowModal);
    // The saved choices go into the dialog first; the title and battery text then depend on
    // whether the device answered as a Quest.
    fillDialog(dialog, choices);
    if (isQuest) {
        dialog.setTitleText(QStringLiteral("Quest Headset"));
        // The headset level comes from the companion output and the controller levels from the
        // remote-service output, and questBatteryText joins them into one line.
        dialog.setBatteryText(QStringLiteral("Batteries: ")
                              + questBatteryText(questHeadsetBattery(companion.output),
                                                 questControllerBatteries(controllers.output)));
    } else {
        dialog.setTitleText(QStringLiteral("Unknown device"));
        dialog.setBatteryText(QStringLiteral("Battery levels not found"));
    }
    // Cancel, Escape and closing the window all end here, with nothing sent or saved.
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted)
        return;

    // The values are read back for both OK and Save. OK sends them and then saves, and Save only
    // saves, so a failed send still saves the values.
    const QuestChoices chosen = dialogChoices(dialog);
    if (dialog.mode == 0)
        apply(device, chosen);
    if (dialog.mode == 0 || dialog.mode == 1) {
        if (fileKept)
            logfile(QStringLiteral("Quest choices not saved: quest.json is kept as it is"));
        else
            save(chosen);
    }
}

void QuestHeadset::apply(const TargetDevice& device, const QuestChoices& choices)
{
    QWidget* parent = m_context.dialogParent();
    // A field the headset cannot use stops the whole apply, so that what is
    // sent is what the user sees in the dialog.
    const QStringList problems = questFieldProblems(choices);
    if (!problems.isEmpty()) {
        // Problems are joined with spaces in the log and with newlines in the box.
        logfile(QStringLiteral("Quest settings not sent: ") + problems.join(QLatin1Char(' ')));
        Prompt::critical(parent, boxTitle,
                         problems.join(QLatin1Char('\n')) + QStringLiteral("\n\nNothing was sent to the headset."));
        return;
    }
    const QList<QuestCommand> commands = questApplyCommands(device, choices);
    // An empty command list ends quietly, with no message.
    if (commands.isEmpty())
        return;
    // The settings in the order sent, and those the headset did not take.
    QStringList sent;
    QStringList notSet;
    QStringList values; // "setting: value", in the order sent
    // A setting is added to notSet only once, because several commands can share one setting name.
    const auto refused = [&notSet](const QString& setting) {
        if (!notSet.contains(setting))
            notSet << setting;
    };
    QString unreachable;
    for (const QuestCommand& command : commands) {
        // sent and values also record each setting only at its first command, so the summary lists
        // it once with that command's value.
        if (!sent.contains(command.setting)) {
            sent << command.setting;
            values << command.setting + QStringLiteral(": ") + command.value;
        }
        // Once one command finds the device unreachable, every later command's setting is marked
        // not set without being run.
        if (!unreachable.isEmpty()) {
            // Nothing more is sent to a device that stopped answering.
            refused(command.setting);
            continue;
        }
        AdbLine line = command.line;
        const DeviceProof proof = runProven(line.thenDone());
        // Each command line and its output are logged, whether the command succeeded or not.
        logfile(line.text());
        logfile(proof.output);
        if (proof.done())
            continue;
        refused(command.setting);
        // Only an Unreachable outcome stops the later commands; any other failure marks just this
        // setting and the loop goes on.
        if (proof.outcome == DeviceProof::Outcome::Unreachable)
            unreachable = unreachableText(proof.reason);
    }

    const QString persistence = QStringLiteral("These changes are not persistent. "
                                               "Reboot headset to return values to default.");
    if (notSet.isEmpty()) {
        // When every setting was taken, one information box lists each "setting: value" followed
        // by the persistence note.
        Prompt::information(parent, QString(),
                            QStringLiteral("Values adjusted.\n\n") + values.join(QLatin1Char('\n'))
                                + QStringLiteral("\n\n") + persistence);
        return;
    }
    const QString list = QStringLiteral("These settings were not set: ") + notSet.join(QStringLiteral(", "))
        + QStringLiteral(". See log.");
    logfile(QStringLiteral("Quest settings not set: ") + notSet.join(QStringLiteral(", ")));
    // An unreachable device gives a critical box with its reason, and all settings refused gives a
    // critical box. A partial failure gives a warning: for example, three settings sent and one
    // refused names that one and says the other two were adjusted.
    if (!unreachable.isEmpty())
        Prompt::critical(parent, QString(), unreachable + QLatin1Char('\n') + list);
    else if (notSet.size() == sent.size())
        Prompt::critical(parent, QString(), list);
    else
        Prompt::warning(parent, QString(),
                        list + QStringLiteral("\n\nThe other values were adjusted. ") + persistence);
}

void QuestHeadset::save(const QuestChoices& choices)
{
    QString reason;
    // A write failure only shows a warning with the reason; nothing else changes and the action
    // still ends normally.
    if (!writeQuestFile(m_context.dataFolder(), choices, &reason))
        Prompt::warning(m_context.dialogParent(), boxTitle,
                        QStringLiteral("Your choices could not be saved to ") + questFilePath(m_context.dataFolder())
                            + QStringLiteral(":\n") + reason + QStringLiteral("\nThe file is kept as it was."));
}
