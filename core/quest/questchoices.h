#pragma once

#include <QJsonObject>
#include <QString>

// What the Quest settings dialog holds: the index of each choice box (0 is
// "Choose", leave the setting as it is) and the text of each field (empty
// when not set). quest.json keeps exactly these 22 values.
struct QuestChoices {
    int power = 0;            // "False", "True", "USB", "AC", "Wireless"
    int proximity = 0;        // "Enable", "Disable"
    int guardian = 0;         // "Enable", "Disable"
    int cpuLevel = 0;         // levels 0 to 4
    int gpuLevel = 0;         // levels 0 to 4
    int refresh = 0;          // 72, 90, 120 Hz
    int experimental = 0;     // "Enable", "Disable"
    int texture = 0;          // "1536p", "1440p"
    int captureSize = 0;      // "480p", "720p", "1080p", "Default"
    int dynamicFoveation = 0; // "Enable", "Disable"
    int foveationLevel = 0;   // levels 0 to 4
    int fullRateCapture = 0;  // "Enable", "Disable"
    int chromatic = 0;        // "Enable", "Disable"

    QString captureHeight;
    QString captureWidth;
    QString textureHeight;
    QString textureWidth;
    QString captureBitrate;
    QString fovDown;
    QString fovUp;
    QString fovOut;
    QString fovIn;

    bool operator==(const QuestChoices& other) const;
};

// The JSON form of quest.json: every one of the 22 keys, nothing else.
QJsonObject questChoicesToJson(const QuestChoices& choices);
// A missing or mistyped key gives its default (0 or an empty text); other
// keys are ignored.
QuestChoices questChoicesFromJson(const QJsonObject& object);
