#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// A PC file that the program reads again is written whole or not at all:
// the bytes go into a new file beside it, which takes its place only once
// every byte is on the disk. A failed write leaves the old file byte for
// byte, and error gets the system's reason ("No space left on device").
// asText writes line ends as the host's text files have them (CR LF on
// Windows).
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, bool asText = false);

// The same for a file of megabytes that is made as it is written: write
// puts the bytes into the new file and returns false when a write failed.
bool writeWholeFile(const QString& path, const std::function<bool(QIODevice* file)>& write, QString* error = nullptr);
