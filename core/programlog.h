#pragma once

#include <QString>

// Appends one line to the program log ("morvane.log" in the data folder).
// The file is opened, written and closed on every call, under a lock.
void logfile(const QString& message);

// The folder that holds the program log and its previous generation.
QString logDirectory();

// Moves "morvane.log" to "morvane.old.log" in dir, replacing an older one.
void rotateLogFiles(const QString& dir);

extern const QString programLogName;
extern const QString previousLogName;
