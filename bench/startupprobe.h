#pragma once

#include <QObject>
#include <QSize>
#include <QtGlobal>

// The child side of the start-up benchmark: a fresh process builds one
// window, shows it and prints when its first frame is out, then quits.
//   "PHASE <ns> <name>" for each phase of the start-up as it ended (StartupTrace), then
//   "FRAME <main entry ns> <first frame ns> <width> <height> <prompts shown> <paints>"
// paints: paint events the window itself had by then (0 would mean no frame).
// Both stamps are on the machine's monotonic clock.
class StartupProbe : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        Program,  // MainWindow, set up the way the program's main() does it
        Bare,     // a QMainWindow with a QTableWidget
        Prepare,  // MainWindow once, to make the data folder and database, and device records
    };

    // bareSize: the size the bare window gets (the program window's own).
    static int run(Kind kind, qint64 enteredNs, const QSize& bareSize, int& argc, char** argv);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StartupProbe(qint64 enteredNs);
    void report();

    qint64 m_enteredNs;
    bool m_exposed = false;
    int m_paints = 0;
    QWidget* m_window = nullptr;
};
