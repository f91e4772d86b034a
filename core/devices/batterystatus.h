#pragma once

#include <QString>

// The battery text shown in the system information and the log: the level
// followed by the status word, for example "85 (charging)"; "Unknown" when
// the output of "dumpsys battery" reports no battery present.
QString batteryText(const QString& dumpsysOutput);

// " (charging)" and the like for the battery service's status codes;
// " (status: v)" for any other value v.
QString batteryStatusWord(const QString& code);
