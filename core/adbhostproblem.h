#pragma once

#include <QString>

struct AdbRun;

// Why adb could do nothing at all on this computer, in words for a box:
// the file is missing or cannot be started, a server of another version
// holds adb's port, or the server there does not answer. Empty when adb
// ran and reached its server. A run that the watchdog ended counts as a
// server that does not answer.
QString adbHostProblem(const QString& adbPath, const AdbRun& run);

// The port of adb's server: ANDROID_ADB_SERVER_PORT, else 5037.
QString adbServerPort();
