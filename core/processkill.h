#pragma once

#include <QtGlobal>

// Ends the process with the given id, the way the connect watchdog needs it:
// TerminateProcess on Windows, SIGTERM elsewhere. True when the request was
// delivered.
bool terminateProcessById(qint64 pid);
