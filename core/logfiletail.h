#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The end of a log file on the PC, read without the rest of it: a log of
// gigabytes costs a viewer no more memory or time than the part it shows.
struct LogFileTail {
    bool opened = false;
    qint64 logBytes = 0;     // the whole file
    qint64 leftOutBytes = 0; // the file's bytes before `bytes`
    // All of a file up to the bound; of a longer one, its last part of
    // that many bytes from its first whole line on.
    QByteArray bytes;
};

// Reads at most maxBytes of the file at path, as text: without its CRs, so
// that every line end reads as LF, as in a text-mode read.
LogFileTail readLogFileTail(const QString& path, qint64 maxBytes);
