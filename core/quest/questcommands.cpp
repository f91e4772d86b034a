/*
 * Turns the Quest dialog's choices into adb lines and lists why its number fields cannot be used.
 * Each box becomes a table of Entry items, and entry() picks one by a 1-based index. Number fields
 * go through checkNumber. A size pair replaces its preset only when both of its fields pass.
 * questFieldProblems and questApplyCommands build their fields through the same singleFields,
 * texturePair and capturePair, so each problem concerns a field that questApplyCommands would
 * otherwise have sent. Every line goes out as a QuestCommand that carries the setting's name and
 * the value the dialog shows.
 */
#include "core/quest/questcommands.h"

#include "core/targetdevice.h"

namespace {

// One entry of a box: its text in the dialog and the lines it sends.
struct Entry {
    QString name;
    QList<AdbLine> lines;
};
using Entries = QList<Entry>;

// The lines of one setting and the value they set, as the box shows it.
struct Setting {
    QString value;
    QList<AdbLine> lines;
};

// Index 0 or below, or past the last entry, gives an empty Setting with no lines, so add sends
// nothing for that box. For example, index 2 of onOff gives "Disable" with its single setprop line
// for 0.
Setting entry(int index, const Entries& entries)
{
    if (index < 1 || index > entries.size())
        return {};
    const Entry& chosen = entries.at(index - 1);
    return {chosen.name, chosen.lines};
}

// Builds a shell line of setprop, the property and the number as a separate word, on the given
// device's line.
AdbLine setprop(const TargetDevice& device, FixedText property, int value)
{
    return device.line().shell("setprop").arg(property).number(value);
}

// "Enable" and "Disable" of a property that takes 1 for on and 0 for off.
Entries onOff(const TargetDevice& device, FixedText property)
{
    return {{QStringLiteral("Enable"), {setprop(device, property, 1)}},
            {QStringLiteral("Disable"), {setprop(device, property, 0)}}};
}

// The entries "0" to "4" of a level box.
Entries levels(const TargetDevice& device, FixedText property, const QList<AdbLine>& before = QList<AdbLine>())
{
    Entries entries;
    // Box index 1 maps to level "0", so entry(4, levels(...)) picks level 3.
    for (int level = 0; level <= 4; ++level)
        entries << Entry{QString::number(level), QList<AdbLine>(before) << setprop(device, property, level)};
    return entries;
}

struct Preset {
    QString name;
    int width;
    int height;
};

// Width and height presets of a size box.
Entries sizes(const TargetDevice& device, FixedText widthProperty, FixedText heightProperty,
              const QList<Preset>& presets)
{
    Entries entries;
    for (const Preset& preset : presets)
        entries << Entry{preset.name, {setprop(device, widthProperty, preset.width),
                                       setprop(device, heightProperty, preset.height)}};
    return entries;
}

NumberField fovField(const QString& name)
{
    // The bounds 0 and 89 and the unit text that checkNumber gets for each field-of-view field.
    return {name, 0, 89, QStringLiteral("degrees")};
}

NumberField bitrateField()
{
    return {QStringLiteral("Capture Bitrate"), 1, androidIntMaximum, QStringLiteral("bits per second")};
}

NumberField textureField(const QString& name)
{
    return {name, 1, 8192, QStringLiteral("pixels")};
}

NumberField captureField(const QString& name)
{
    return {name, 1, 4096, QStringLiteral("pixels")};
}

// A field and its text, under the setting whose command it feeds.
struct Field {
    NumberField field;
    QString text;
};

struct SizePair {
    Field width;
    Field height;
};

// questApplyCommands pairs the i-th field here with the i-th entry of fieldProperties, so the
// order and the count of five must stay in step with that array.
QList<Field> singleFields(const QuestChoices& c)
{
    return {{fovField(QStringLiteral("Field of view inward")), c.fovIn},
            {fovField(QStringLiteral("Field of view outward")), c.fovOut},
            {fovField(QStringLiteral("Field of view upward")), c.fovUp},
            {fovField(QStringLiteral("Field of view downward")), c.fovDown},
            {bitrateField(), c.captureBitrate}};
}

SizePair texturePair(const QuestChoices& c)
{
    return {{textureField(QStringLiteral("Texture Width")), c.textureWidth},
            {textureField(QStringLiteral("Texture Height")), c.textureHeight}};
}

SizePair capturePair(const QuestChoices& c)
{
    return {{captureField(QStringLiteral("Capture Width")), c.captureWidth},
            {captureField(QStringLiteral("Capture Height")), c.captureHeight}};
}

bool isSet(const Field& field)
{
    // Text made only of spaces counts as not set, so it raises no problem and sends nothing.
    return !field.text.trimmed().isEmpty();
}

Setting fieldSetting(const TargetDevice& device, FixedText property, const Field& field)
{
    const NumberCheck check = checkNumber(field.field, field.text);
    if (!check.accepted()) // an empty field too
        return {};
    // The checked value is both the word sent and the value shown, so the user's box shows exactly
    // what setprop got.
    return {check.value, {device.line().shell("setprop").arg(property).word(check.value)}};
}

// The custom pair wins over the preset box only when both fields hold a size.
Setting sizeSetting(const TargetDevice& device, FixedText widthProperty, FixedText heightProperty,
                    const SizePair& pair, int presetIndex, const QList<Preset>& presets)
{
    const NumberCheck width = checkNumber(pair.width.field, pair.width.text);
    const NumberCheck height = checkNumber(pair.height.field, pair.height.text);
    // Both fields must pass. With one empty or refused, the preset box decides: texture width
    // "1600" with an empty height and box index 1 sends the 1536p preset. addPairProblems reports
    // the lone field.
    if (width.accepted() && height.accepted())
        return {width.value + QStringLiteral(" x ") + height.value,
                {device.line().shell("setprop").arg(widthProperty).word(width.value),
                 device.line().shell("setprop").arg(heightProperty).word(height.value)}};
    // Falls back to the preset table, so index 0 with no valid pair sends nothing for this size.
    return entry(presetIndex, sizes(device, widthProperty, heightProperty, presets));
}

void addProblems(QStringList& problems, const QList<Field>& fields)
{
    for (const Field& field : fields) {
        const NumberCheck check = checkNumber(field.field, field.text);
        // An empty field is refused by checkNumber too, but isSet keeps it out of the list. Only
        // filled-in, refused fields give checkNumber's problem text.
        if (isSet(field) && !check.accepted())
            problems << check.problem;
    }
}

void addPairProblems(QStringList& problems, const SizePair& pair)
{
    addProblems(problems, {pair.width, pair.height});
    // Exactly one filled field adds this message on top of any problem of its own. A width of
    // "abc" with an empty height gives two lines.
    if (isSet(pair.width) != isSet(pair.height))
        problems << pair.width.field.name + QStringLiteral(" and ") + pair.height.field.name
                + QStringLiteral(": one alone cannot be used. Fill in both, or leave both empty.");
}

} // namespace

QStringList questFieldProblems(const QuestChoices& choices)
{
    QStringList problems;
    // Problems come in the order the commands are sent: single fields, then texture pair, then
    // capture pair.
    addProblems(problems, singleFields(choices));
    addPairProblems(problems, texturePair(choices));
    addPairProblems(problems, capturePair(choices));
    return problems;
}

QList<QuestCommand> questApplyCommands(const TargetDevice& device, const QuestChoices& choices)
{
    const auto shell = [&device](FixedText command) { return device.line().shell(command); };
    QList<QuestCommand> commands;
    // Each setting's lines under the name the dialog gives it.
    const auto add = [&commands](const QString& setting, const Setting& chosen) {
        for (const AdbLine& line : chosen.lines)
            commands << QuestCommand{setting, chosen.value, line};
    };
    const QList<Field> fields = singleFields(choices);
    // Index-aligned with singleFields: entry 0 is the inward field of view, and so on to the
    // bitrate.
    const FixedText fieldProperties[] = {"debug.oculus.eyeFovInward", "debug.oculus.eyeFovOutward",
                                         "debug.oculus.eyeFovUp", "debug.oculus.eyeFovDown",
                                         "debug.oculus.capture.bitrate"};
    for (int i = 0; i < fields.size(); ++i)
        add(fields.at(i).field.name, fieldSetting(device, fieldProperties[i], fields.at(i)));
    add(QStringLiteral("Texture resolution"),
        sizeSetting(device, "debug.oculus.textureWidth", "debug.oculus.textureHeight", texturePair(choices),
                    choices.texture, {{QStringLiteral("1536p"), 1536, 1690}, {QStringLiteral("1440p"), 1440, 1584}}));
    add(QStringLiteral("Capture resolution"),
        sizeSetting(device, "debug.oculus.capture.width", "debug.oculus.capture.height", capturePair(choices),
                    choices.captureSize,
                    {{QStringLiteral("480p"), 852, 480},
                     {QStringLiteral("720p"), 1280, 720},
                     {QStringLiteral("1080p"), 1920, 1080},
                     {QStringLiteral("Default"), 1024, 1024}}));
    add(QStringLiteral("Proximity sensor"),
        entry(choices.proximity,
              {{QStringLiteral("Enable"), {shell("am broadcast -a com.oculus.vrpowermanager.prox_close")}},
               {QStringLiteral("Disable"), {shell("am broadcast -a com.oculus.vrpowermanager.automation_disable")}}}));
    // The property pauses the guardian, so "Enable" clears it.
    add(QStringLiteral("Guardian"),
        entry(choices.guardian, {{QStringLiteral("Enable"), {setprop(device, "debug.oculus.guardian_pause", 0)}},
                                 {QStringLiteral("Disable"), {setprop(device, "debug.oculus.guardian_pause", 1)}}}));
    add(QStringLiteral("Power status"),
        entry(choices.power, {{QStringLiteral("False"), {shell("svc power stayon false")}},
                              {QStringLiteral("True"), {shell("svc power stayon true")}},
                              {QStringLiteral("USB"), {shell("svc power stayon usb")}},
                              {QStringLiteral("AC"), {shell("svc power stayon ac")}},
                              {QStringLiteral("Wireless"), {shell("svc power stayon wireless")}}}));
    add(QStringLiteral("Refresh rate"),
        entry(choices.refresh, {{QStringLiteral("72"), {setprop(device, "debug.oculus.refreshrate", 72)}},
                                {QStringLiteral("90"), {setprop(device, "debug.oculus.refreshrate", 90)}},
                                {QStringLiteral("120"), {setprop(device, "debug.oculus.refreshrate", 120)}}}));
    // Box index 1 is level 0, so the stored index is one above the level sent.
    add(QStringLiteral("CPU level"), entry(choices.cpuLevel, levels(device, "debug.oculus.cpuLevel")));
    add(QStringLiteral("GPU level"), entry(choices.gpuLevel, levels(device, "debug.oculus.gpuLevel")));
    // As with Guardian, "Enable" writes 0 and "Disable" writes 1.
    add(QStringLiteral("Chromatic aberration"),
        entry(choices.chromatic, {{QStringLiteral("Enable"), {setprop(device, "debug.oculus.forceChroma", 0)}},
                                  {QStringLiteral("Disable"), {setprop(device, "debug.oculus.forceChroma", 1)}}}));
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
