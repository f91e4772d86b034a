#pragma once

#include <QJsonObject>
#include <QString>

// The keys of "morvane.json" that the Preferences dialog edits, as the dialog
// shows them.
struct PreferenceValues {
    bool checkVersion = false;
    bool askScrcpy = false;
    bool startView = false;
    int defaultWindow = 0;
    int terminal = 0; // "dropdown": the terminal program on Linux or macOS
    QString download;
    QString install;
    QString backup;
    QString localAdb;
    int fmFont = 0;
    int lgFont = 0;
    int mdFont = 0;
    int smFont = 0;
};

// Reads the values from the settings object: a missing flag is false, a
// missing or non-numeric index 0, "dropdown" its text as a decimal number.
PreferenceValues preferencesFromSettings(const QJsonObject& settings);

// The keys to write back. "dropdown" is written (as decimal text) only on
// Linux and macOS (platform codes 0 and 2); on Windows it keeps what the file
// holds.
QJsonObject preferenceChanges(const PreferenceValues& values, int platform);

// Pixel size of the file manager's panes by index (0 to 3; other indexes give
// the size of index 1).
int fileManagerFontForIndex(int index);
