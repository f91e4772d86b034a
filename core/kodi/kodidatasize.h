#pragma once

#include <QString>

// The size in the answer of "du -sh FOLDER" ("350M\t/sdcard/..."): its first
// field when that is a size ("350M", "1.2G", "12K", "0"); "No data found"
// when du reports a missing folder; empty for any other answer.
QString kodiDataSizeText(const QString& duOutput);
