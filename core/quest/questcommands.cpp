#include "core/quest/questcommands.h"

#include "core/targetdevice.h"

#include <QStringList>

namespace {

// The lines of each entry of a box, entry 1 first.
using EntryLines = QList<QList<AdbLine>>;

void addEntry(QList<AdbLine>& lines, int index, const EntryLines& entries)
{
    if (index < 1 || index > entries.size())
        return;
    lines << entries.at(index - 1);
}

AdbLine setprop(const TargetDevice& device, FixedText property, int value)
{
    return device.line().shell("setprop").arg(property).number(value);
}

// "Enable" and "Disable" of a property that takes 1 for on and 0 for off.
EntryLines onOff(const TargetDevice& device, FixedText property)
{
    return {{setprop(device, property, 1)}, {setprop(device, property, 0)}};
}

// The entries "0" to "4" of a level box.
EntryLines levels(const TargetDevice& device, FixedText property, const QList<AdbLine>& before = QList<AdbLine>())
{
    EntryLines entries;
    for (int level = 0; level <= 4; ++level)
        entries << (QList<AdbLine>(before) << setprop(device, property, level));
    return entries;
}

// Width and height presets of a size box.
EntryLines sizes(const TargetDevice& device, FixedText widthProperty, FixedText heightProperty,
                 const QList<QPair<int, int>>& presets)
{
    EntryLines entries;
    for (const auto& preset : presets)
        entries << QList<AdbLine>{setprop(device, widthProperty, preset.first),
                                  setprop(device, heightProperty, preset.second)};
    return entries;
}

void addField(QList<AdbLine>& lines, const TargetDevice& device, FixedText property, const QString& text)
{
    const QString value = questFieldValue(text);
    if (!value.isEmpty())
        lines << device.line().shell("setprop").arg(property).word(value);
}

// A custom width or height counts only when it is above zero.
bool isSize(const QString& value)
{
    return !value.isEmpty() && value != QLatin1String("0");
}

// The custom pair wins over the preset box only when both fields hold a size.
void addSize(QList<AdbLine>& lines, const TargetDevice& device, FixedText widthProperty,
             const QString& widthText, FixedText heightProperty, const QString& heightText, int presetIndex,
             const QList<QPair<int, int>>& presets)
{
    const QString width = questFieldValue(widthText);
    const QString height = questFieldValue(heightText);
    if (isSize(width) && isSize(height)) {
        addField(lines, device, widthProperty, width);
        addField(lines, device, heightProperty, height);
    } else {
        addEntry(lines, presetIndex, sizes(device, widthProperty, heightProperty, presets));
    }
}

} // namespace

QString questFieldValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    bool ok = false;
    const int number = trimmed.toInt(&ok);
    if (!ok || (number == 0 && trimmed != QLatin1String("0")))
        return QString();
    // The number in plain decimal: Android reads a property value with a
    // leading 0 as octal, so "012" would arrive as 10.
    return QString::number(number);
}

QList<QuestCommand> questApplyCommands(const TargetDevice& device, const QuestChoices& choices)
{
    const auto shell = [&device](FixedText command) { return device.line().shell(command); };
    QList<QuestCommand> commands;
    // Each setting's lines under the name the dialog gives it.
    const auto add = [&commands](const QString& setting, const QList<AdbLine>& lines) {
        for (const AdbLine& line : lines)
            commands << QuestCommand{setting, line};
    };
    const auto field = [&device](FixedText property, const QString& text) {
        QList<AdbLine> lines;
        addField(lines, device, property, text);
        return lines;
    };
    const auto entry = [](int index, const EntryLines& entries) {
        QList<AdbLine> lines;
        addEntry(lines, index, entries);
        return lines;
    };
    const auto size = [&device](FixedText widthProperty, const QString& widthText, FixedText heightProperty,
                                const QString& heightText, int presetIndex, const QList<QPair<int, int>>& presets) {
        QList<AdbLine> lines;
        addSize(lines, device, widthProperty, widthText, heightProperty, heightText, presetIndex, presets);
        return lines;
    };

    add(QStringLiteral("Field of view inward"), field("debug.oculus.eyeFovInward", choices.fovIn));
    add(QStringLiteral("Field of view outward"), field("debug.oculus.eyeFovOutward", choices.fovOut));
    add(QStringLiteral("Field of view upward"), field("debug.oculus.eyeFovUp", choices.fovUp));
    add(QStringLiteral("Field of view downward"), field("debug.oculus.eyeFovDown", choices.fovDown));
    add(QStringLiteral("Capture Bitrate"), field("debug.oculus.capture.bitrate", choices.captureBitrate));
    add(QStringLiteral("Texture resolution"),
        size("debug.oculus.textureWidth", choices.textureWidth, "debug.oculus.textureHeight", choices.textureHeight,
             choices.texture, {{1536, 1690}, {1440, 1584}}));
    add(QStringLiteral("Capture resolution"),
        size("debug.oculus.capture.width", choices.captureWidth, "debug.oculus.capture.height", choices.captureHeight,
             choices.captureSize, {{852, 480}, {1280, 720}, {1920, 1080}, {1024, 1024}}));
    add(QStringLiteral("Proximity sensor"),
        entry(choices.proximity, {{shell("am broadcast -a com.oculus.vrpowermanager.prox_close")},
                                  {shell("am broadcast -a com.oculus.vrpowermanager.automation_disable")}}));
    // The property pauses the guardian, so "Enable" clears it.
    add(QStringLiteral("Guardian"),
        entry(choices.guardian, {{setprop(device, "debug.oculus.guardian_pause", 0)},
                                 {setprop(device, "debug.oculus.guardian_pause", 1)}}));
    add(QStringLiteral("Power status"),
        entry(choices.power, {{shell("svc power stayon false")},
                              {shell("svc power stayon true")},
                              {shell("svc power stayon usb")},
                              {shell("svc power stayon ac")},
                              {shell("svc power stayon wireless")}}));
    add(QStringLiteral("Refresh rate"),
        entry(choices.refresh, {{setprop(device, "debug.oculus.refreshrate", 72)},
                                {setprop(device, "debug.oculus.refreshrate", 90)},
                                {setprop(device, "debug.oculus.refreshrate", 120)}}));
    add(QStringLiteral("CPU level"), entry(choices.cpuLevel, levels(device, "debug.oculus.cpuLevel")));
    add(QStringLiteral("GPU level"), entry(choices.gpuLevel, levels(device, "debug.oculus.gpuLevel")));
    add(QStringLiteral("Chromatic aberration"),
        entry(choices.chromatic, {{setprop(device, "debug.oculus.forceChroma", 0)},
                                  {setprop(device, "debug.oculus.forceChroma", 1)}}));
    add(QStringLiteral("Full rate capture"),
        entry(choices.fullRateCapture, onOff(device, "debug.oculus.fullRateCapture")));
    add(QStringLiteral("Experimental mode"),
        entry(choices.experimental, onOff(device, "debug.oculus.experimentalEnabled")));
    add(QStringLiteral("Dynamic Foveation"),
        entry(choices.dynamicFoveation, onOff(device, "debug.oculus.foveation.dynamic")));
    // A fixed level holds only with dynamic foveation off.
    add(QStringLiteral("Foveation level"),
        entry(choices.foveationLevel, levels(device, "debug.oculus.foveation.level",
                                             {setprop(device, "debug.oculus.foveation.dynamic", 0)})));
    return commands;
}
