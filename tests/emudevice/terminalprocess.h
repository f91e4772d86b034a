#pragma once

#include <QProcess>

// A child process whose standard input, output and error are the slave side
// of a pseudo-terminal, its controlling terminal, as adbd gives a "pty"
// shell. The parent reads and writes the master side.
class TerminalProcess : public QProcess
{
public:
    explicit TerminalProcess(QObject* parent = nullptr);
    ~TerminalProcess() override;

    // Opens the pair; call before start().
    bool openTerminal();
    // The master side, non-blocking; -1 before openTerminal().
    int masterFd() const { return m_master; }
    // Once the child runs, only it keeps the slave open, so that the master
    // reports the end when the child's side is gone.
    void closeSlave();
    bool setWindowSize(int rows, int columns, int xPixels, int yPixels);

protected:
    void setupChildProcess() override;

private:
    int m_master = -1;
    int m_slave = -1;
};
