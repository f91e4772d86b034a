/*
 * Gives a QProcess child a pseudo-terminal: openTerminal makes the master and slave pair before
 * start, setupChildProcess makes the slave the child's controlling terminal and its three standard
 * streams, and the parent then drops its own slave copy with closeSlave so that reading the master
 * reports the end once the child is gone.
 */
#include "terminalprocess.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

TerminalProcess::TerminalProcess(QObject* parent)
    : QProcess(parent)
{
}

TerminalProcess::~TerminalProcess()
{
    closeSlave();
    if (m_master >= 0)
        ::close(m_master);
}

bool TerminalProcess::openTerminal()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return false;
    const char* name = nullptr;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 || !(name = ::ptsname(m_master))) {
        ::close(m_master);
        m_master = -1;
        return false;
    }
    // O_CLOEXEC does not reach the child's streams: dup2 onto 0, 1 and 2 makes copies without the
    // flag.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        ::close(m_master);
        m_master = -1;
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // adbd's default, until the host sends the real size.
    return setWindowSize(24, 80, 0, 0);
}

void TerminalProcess::closeSlave()
{
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}

bool TerminalProcess::setWindowSize(int rows, int columns, int xPixels, int yPixels)
{
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_xpixel = static_cast<unsigned short>(xPixels);
    size.ws_ypixel = static_cast<unsigned short>(yPixels);
    return m_master >= 0 && ::ioctl(m_master, TIOCSWINSZ, &size) == 0;
}

// setsid comes first because TIOCSCTTY makes a terminal controlling only for a session leader that
// has none yet.
void TerminalProcess::setupChildProcess()
{
    // In the child, between fork and exec: only async-signal-safe calls.
    ::setsid();
    ::ioctl(m_slave, TIOCSCTTY, 0);
    ::dup2(m_slave, STDIN_FILENO);
    ::dup2(m_slave, STDOUT_FILENO);
    ::dup2(m_slave, STDERR_FILENO);
}
