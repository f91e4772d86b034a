#pragma once

#include <QString>
#include <QtGlobal>

// A program log grows with every run that goes on long. The viewer shows a
// log whole up to this size (in UTF-8) and beyond it only its end, so that
// its window's text does not grow with the log; Copy still takes it whole.
constexpr qint64 programLogShownBytes = 16 * 1024 * 1024;
// Up to this size Copy takes the whole log. Of a longer one (a log can grow
// to gigabytes, more than the program's memory holds as text) the viewer
// reads only the end it shows, and Copy takes that.
constexpr qint64 programLogCopiedBytes = 128 * 1024 * 1024;

// A log file as the viewer reads it.
struct ProgramLogContent {
    bool opened = false;
    QString copied; // what Copy takes
    QString shown;  // what the viewer shows: programLogShownText of the log
};
// Reads the log at path (text mode, the locale's encoding): whole up to
// programLogCopiedBytes, else only its last programLogShownBytes.
ProgramLogContent readProgramLog(const QString& path);

// What the viewer shows of the log's text: all of it up to
// programLogShownBytes, else its last part from its first whole line on,
// after a line that says how much was left out.
QString programLogShownText(const QString& log);

// "The first 34.0 MB of this log (50.0 MB) are not shown; its last 16.0 MB
// follow. Copy takes the whole log.", or, when Copy takes only what is
// shown, "... follow. Copy takes what is shown."
QString programLogNotice(qint64 logBytes, qint64 leftOutBytes, bool copyTakesAll = true);
