#pragma once

#include <QString>

// What a restore needs and what the device has room for.

// The "Available" column of "df -k PATH" in kilobytes (toybox and busybox
// print the same columns; a long file system name may wrap the line); -1
// when the answer holds no such figure.
qint64 dfAvailableKilobytes(const QString& dfOutput);

// The first field of "du -sk PATH" ("1234\t/path"); -1 when it is no number.
qint64 duKilobytes(const QString& duOutput);

// The bytes of every file below folder on the PC.
qint64 folderBytes(const QString& folder);
