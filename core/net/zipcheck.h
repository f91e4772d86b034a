#pragma once

#include <QByteArray>
#include <QtGlobal>

// Whether a file of size bytes, whose last bytes are tail, is a whole zip
// archive (as an APK is): its end-of-central-directory record closes the
// file, and the central directory it names ends right before that record.
// A file cut short somewhere in the middle has no such record at its end.
// tail holds the last zipTailBytes (or all, when the file is smaller).
bool isWholeZipArchive(const QByteArray& tail, qint64 size);

// The end record (22 bytes) with the longest comment (65535 bytes).
inline constexpr int zipTailBytes = 22 + 65535;
