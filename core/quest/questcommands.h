#pragma once

#include "core/adbline.h"
#include "core/numberfield.h"
#include "core/quest/questchoices.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TargetDevice;

// Why the number fields cannot be sent as they are, one line per problem
// (naming the field and what it takes) in the order the settings are sent;
// empty when every field can be used. An empty field is not set; a custom
// size is given as a pair or not at all.
QStringList questFieldProblems(const QuestChoices& choices);

// One command that applies a choice, the setting of the dialog it belongs to
// ("Refresh rate", "Field of view inward") and the value it sets as the
// dialog shows it ("90", "1600 x 900"), for the user's box.
struct QuestCommand {
    QString setting;
    QString value;
    AdbLine line;
};

// The commands that apply the choices, in the order they are sent: the
// field-of-view fields, the capture bit rate, the texture size (the custom
// pair when both of its fields are non-zero numbers, else the preset), the
// capture size (likewise), then proximity, guardian, power, refresh rate,
// CPU and GPU level, chromatic aberration, full-rate capture, experimental
// mode, dynamic foveation and the foveation level. A box at "Choose" (or at
// an index without an entry) and a field that questFieldProblems refuses
// send nothing.
QList<QuestCommand> questApplyCommands(const TargetDevice& device, const QuestChoices& choices);
