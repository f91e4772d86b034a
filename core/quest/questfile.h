#pragma once

#include "core/quest/questchoices.h"

#include <QString>

// quest.json in the data folder: the choices of the Quest settings dialog,
// read at every run of the action and written whole after OK or Save.

QString questFilePath(const QString& dataDir);

enum class QuestFileState {
    Read,    // the file held a JSON object
    Created, // there was no file; it was written with the defaults
    Kept,    // the file cannot be read or is not a JSON object; it stays as it is
};

// The choices of the file (the defaults unless it was Read). A missing file is
// created with the defaults.
QuestFileState readQuestFile(const QString& dataDir, QuestChoices* choices);

// Replaces the file with exactly these choices, whole or not at all: a failed
// write keeps the old file. False (logged, and the reason in error) when
// that fails.
bool writeQuestFile(const QString& dataDir, const QuestChoices& choices, QString* error = nullptr);
