#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The end of a log file on the PC, read without the rest of it: a log of
// gigabytes costs a viewer no more memory or time than the part it shows.
struct LogFileTail {
    bool opened = false;
    qint64 logBytes = 0;     // the whole file
    qint64 leftOutBytes = 0; // the bytes before `bytes`
    // All of a file up to the bound; of a longer one, its last part of
    // that many bytes from its first whole line on.
    QByteArray bytes;
};

// Opens path in text mode (the platform's line ends read as LF) and reads
// at most maxBytes of it.
LogFileTail readLogFileTail(const QString& path, qint64 maxBytes);
