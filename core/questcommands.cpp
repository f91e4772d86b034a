/*
 * Builds adb lines from the Quest dialog's choices as plain shell text and normalizes the number
 * fields. Box tables are lists of command strings per entry, picked by a 1-based index in
 * addEntry. A number field is dropped when questFieldValue returns empty. A size pair replaces its
 * preset only when both sides are above zero. questApplyLines returns the lines in send order.
 */
#include "core/questcommands.h"

#include "core/targetdevice.h"

#include <QStringList>

namespace {

// The commands of each entry of a box, entry 1 first.
using EntryCommands = QList<QStringList>;

void addEntry(QList<AdbLine>& lines, const TargetDevice& device, int index, const EntryCommands& entries)
{
    // Index 0, or one past the table, sends nothing; power index 3 sends "svc power stayon usb".
    if (index < 1 || index > entries.size())
        return;
    // An entry with several commands, such as a foveation level, sends them in order as separate
    // lines.
    for (const QString& command : entries.at(index - 1))
        lines << device.line().shell(command);
}

// "Enable" and "Disable" of a property that takes 1 for on and 0 for off.
EntryCommands onOff(const QString& property)
{
    return {{QStringLiteral("setprop ") + property + QStringLiteral(" 1")},
            {QStringLiteral("setprop ") + property + QStringLiteral(" 0")}};
}

// The entries "0" to "4" of a level box.
EntryCommands levels(const QString& property, const QStringList& before = QStringList())
{
    EntryCommands entries;
    for (int level = 0; level <= 4; ++level)
        entries << (QStringList(before) << QStringLiteral("setprop ") + property + QLatin1Char(' ')
                                              + QString::number(level));
    return entries;
}

// Width and height presets of a size box.
EntryCommands sizes(const QString& widthProperty, const QString& heightProperty,
                    const QList<QPair<int, int>>& presets)
{
    EntryCommands entries;
    for (const auto& preset : presets)
        entries << QStringList{QStringLiteral("setprop ") + widthProperty + QLatin1Char(' ')
                                   + QString::number(preset.first),
                               QStringLiteral("setprop ") + heightProperty + QLatin1Char(' ')
                                   + QString::number(preset.second)};
    return entries;
}

void addField(QList<AdbLine>& lines, const TargetDevice& device, const QString& property, const QString& text)
{
    // An empty result covers blank, non-digit and out-of-range text; the property is then left
    // unsent.
    const QString value = questFieldValue(text);
    if (!value.isEmpty())
        lines << device.line().shell(QStringLiteral("setprop ") + property).word(value);
}

// A custom width or height counts only when it is above zero.
bool isSize(const QString& value)
{
    // The value is already normalized, so "00" never gets here. "0" itself is excluded, so width 0
    // with height 900 falls back to the preset.
    return !value.isEmpty() && value != QLatin1String("0");
}

// The custom pair wins over the preset box only when both fields hold a size.
void addSize(QList<AdbLine>& lines, const TargetDevice& device, const QString& widthProperty,
             const QString& widthText, const QString& heightProperty, const QString& heightText, int presetIndex,
             const QList<QPair<int, int>>& presets)
{
    const QString width = questFieldValue(widthText);
    const QString height = questFieldValue(heightText);
    if (isSize(width) && isSize(height)) {
        addField(lines, device, widthProperty, width);
        addField(lines, device, heightProperty, height);
    } else {
        // For example, capture box index 2 sends 1280 and 720.
        addEntry(lines, device, presetIndex, sizes(widthProperty, heightProperty, presets));
    }
}

} // namespace

QString questFieldValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // Only ASCII digits pass, so "-5", "1.5" and "1 2" all give an empty string.
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    bool ok = false;
    const int number = trimmed.toInt(&ok);
    // toInt fails past the int range, as with "3000000000". "00" parses to 0 but is not "0", so it
    // is refused, while "0" alone passes.
    if (!ok || (number == 0 && trimmed != QLatin1String("0")))
        return QString();
    // The number in plain decimal: Android reads a property value with a
    // leading 0 as octal, so "012" would arrive as 10.
    return QString::number(number);
}

QList<AdbLine> questApplyLines(const TargetDevice& device, const QuestChoices& choices)
{
    QList<AdbLine> lines;
    addField(lines, device, QStringLiteral("debug.oculus.eyeFovInward"), choices.fovIn);
    addField(lines, device, QStringLiteral("debug.oculus.eyeFovOutward"), choices.fovOut);
    addField(lines, device, QStringLiteral("debug.oculus.eyeFovUp"), choices.fovUp);
    addField(lines, device, QStringLiteral("debug.oculus.eyeFovDown"), choices.fovDown);
    addField(lines, device, QStringLiteral("debug.oculus.capture.bitrate"), choices.captureBitrate);
    addSize(lines, device, QStringLiteral("debug.oculus.textureWidth"), choices.textureWidth,
            QStringLiteral("debug.oculus.textureHeight"), choices.textureHeight, choices.texture,
            {{1536, 1690}, {1440, 1584}});
    addSize(lines, device, QStringLiteral("debug.oculus.capture.width"), choices.captureWidth,
            QStringLiteral("debug.oculus.capture.height"), choices.captureHeight, choices.captureSize,
            {{852, 480}, {1280, 720}, {1920, 1080}, {1024, 1024}});
    addEntry(lines, device, choices.proximity,
             {{QStringLiteral("am broadcast -a com.oculus.vrpowermanager.prox_close")},
              {QStringLiteral("am broadcast -a com.oculus.vrpowermanager.automation_disable")}});
    // The property pauses the guardian, so "Enable" clears it.
    addEntry(lines, device, choices.guardian,
             {{QStringLiteral("setprop debug.oculus.guardian_pause 0")},
              {QStringLiteral("setprop debug.oculus.guardian_pause 1")}});
    addEntry(lines, device, choices.power,
             {{QStringLiteral("svc power stayon false")},
              {QStringLiteral("svc power stayon true")},
              {QStringLiteral("svc power stayon usb")},
              {QStringLiteral("svc power stayon ac")},
              {QStringLiteral("svc power stayon wireless")}});
    addEntry(lines, device, choices.refresh,
             {{QStringLiteral("setprop debug.oculus.refreshrate 72")},
              {QStringLiteral("setprop debug.oculus.refreshrate 90")},
              {QStringLiteral("setprop debug.oculus.refreshrate 120")}});
    addEntry(lines, device, choices.cpuLevel, levels(QStringLiteral("debug.oculus.cpuLevel")));
    addEntry(lines, device, choices.gpuLevel, levels(QStringLiteral("debug.oculus.gpuLevel")));
    // "Enable" writes 0 and "Disable" writes 1.
    addEntry(lines, device, choices.chromatic,
             {{QStringLiteral("setprop debug.oculus.forceChroma 0")},
              {QStringLiteral("setprop debug.oculus.forceChroma 1")}});
    addEntry(lines, device, choices.fullRateCapture, onOff(QStringLiteral("debug.oculus.fullRateCapture")));
    addEntry(lines, device, choices.experimental, onOff(QStringLiteral("debug.oculus.experimentalEnabled")));
    addEntry(lines, device, choices.dynamicFoveation, onOff(QStringLiteral("debug.oculus.foveation.dynamic")));
    // A fixed level holds only with dynamic foveation off.
    addEntry(lines, device, choices.foveationLevel,
             levels(QStringLiteral("debug.oculus.foveation.level"),
                    {QStringLiteral("setprop debug.oculus.foveation.dynamic 0")}));
    return lines;
}
