/*
 * Asks the system to end a process by id, through a Win32 call or a POSIX signal.
 */
#include "core/processkill.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>
#include <sys/types.h>
#endif

bool terminateProcessById(qint64 pid)
{
    // Zero and negative ids are refused, since kill would then signal a process group or every
    // process.
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE handle = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (!handle)
        return false;
    TerminateProcess(handle, 0);
    CloseHandle(handle);
    return true;
#else
    return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
#endif
}
