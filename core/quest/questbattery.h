#pragma once

#include <QString>

// The answers of a Quest headset's companion service (the headset battery)
// and of its controller service, both filtered by "grep Battery".

// Whether the device has no companion service: it is no Quest headset.
bool companionServiceMissing(const QString& companionOutput);

// The headset's level: the rest of the line from two characters after the
// first colon, trimmed; empty when there is no colon.
QString questHeadsetBattery(const QString& companionOutput);

// The levels of the first two "Battery: N%" entries: the first is the right
// controller, the second the left; a missing one is empty.
struct QuestControllerBatteries {
    QString right;
    QString left;
};
QuestControllerBatteries questControllerBatteries(const QString& controllerOutput);

// "Headset:85%  Controllers: L 60% R 70%"; missing levels stay empty.
QString questBatteryText(const QString& headset, const QuestControllerBatteries& controllers);
