/*
 * Tells from the output of a device delete whether it failed: by any of the device's error words
 * anywhere in it, or by a line that starts as an adb error.
 */
#include "core/files/fileanswers.h"

#include "core/files/devicelisting.h"

#include <QStringList>

bool deleteFailed(const QString& output)
{
    static const char* const errorWords[] = {"exist", "No such file", "Permission denied", "Read-only file system",
                                             "Directory not empty"};
    for (const char* words : errorWords) {
        // A word counts wherever it stands, also inside a longer line of the output.
        if (output.contains(QLatin1String(words)))
            return true;
    }
    // adb's own failures: device gone, offline, unauthorized.
    for (const QString& line : outputLines(output)) {
        if (line.startsWith(QLatin1String("error:")) || line.startsWith(QLatin1String("adb: error")))
            return true;
    }
    return false;
}
