#pragma once

#include "core/adbline.h"
#include "core/quest/questchoices.h"

#include <QList>
#include <QString>

struct TargetDevice;

// A field's value as it is sent to the headset: the number in plain decimal,
// when the text without the white space around it is a decimal number in int
// range that is not zero, or exactly "0". Anything else ("", "abc", "-3", "00", "5; x")
// gives an empty text: the field is not sent.
QString questFieldValue(const QString& text);

// One command that applies a choice, and the setting of the dialog it
// belongs to ("Refresh rate", "Field of view inward"), for the user's box
// when the headset refuses it.
struct QuestCommand {
    QString setting;
    AdbLine line;
};

// The commands that apply the choices, in the order they are sent: the
// field-of-view fields, the capture bit rate, the texture size (the custom
// pair when both of its fields are non-zero numbers, else the preset), the
// capture size (likewise), then proximity, guardian, power, refresh rate,
// CPU and GPU level, chromatic aberration, full-rate capture, experimental
// mode, dynamic foveation and the foveation level. A box at "Choose" (or at
// an index without an entry) and a field that gives no value send nothing.
QList<QuestCommand> questApplyCommands(const TargetDevice& device, const QuestChoices& choices);
