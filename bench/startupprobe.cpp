/*
 * Runs inside a child process of the start-up benchmark: it builds either the program's
 * MainWindow, set up as the program does it, or a bare table window. It shows that window and
 * prints the trace and first-frame stamps for the parent to parse. The prepare kind only checks
 * the program window, writes the sample device records and prints the window's size. For the timed
 * kinds, a StartupProbe is installed as an application-wide event filter; the first expose of the
 * window's native window schedules report, which prints and quits. A 20 s timer quits with TIMEOUT
 * if no frame came.
 */
#include "startupprobe.h"

#include "benchclock.h"

#include "app/applicationlook.h"
#include "app/resources.h"
#include "core/startuptrace.h"
#include "mainwindow/mainwindow.h"
#include "recordingprompt.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

// The same steps as the program's main() before it builds its window.
void setUpLikeTheProgram()
{
    initMorvaneResources();
    applyApplicationLook();
}

std::unique_ptr<QWidget> programWindow()
{
    auto window = std::make_unique<MainWindow>();
    // The window is centred in the primary screen's available area.
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            QGuiApplication::primaryScreen()->availableGeometry()));
    return window;
}

// The same three rows fill both the bare table and the device records, so both windows list the
// same devices.
const char* const SampleRows[][2] = {
    {"Living room", "192.168.1.20"},
    {"Bedroom", "192.168.1.21"},
    {"Kitchen tablet", "192.168.1.35"},
};

std::unique_ptr<QWidget> bareWindow(const QSize& size)
{
    auto window = std::make_unique<QMainWindow>();
    auto* table = new QTableWidget(0, 3, window.get());
    table->setHorizontalHeaderLabels({QStringLiteral("Device"), QStringLiteral("IP"), QStringLiteral("Status")});
    table->verticalHeader()->hide();
    for (const auto& row : SampleRows) {
        const int at = table->rowCount();
        table->insertRow(at);
        table->setItem(at, 0, new QTableWidgetItem(QString::fromLatin1(row[0])));
        table->setItem(at, 1, new QTableWidgetItem(QString::fromLatin1(row[1])));
        table->setItem(at, 2, new QTableWidgetItem(QStringLiteral("Disconnected")));
    }
    window->setCentralWidget(table);
    // An invalid size, as before a prepare child has reported one, leaves the window at its
    // default size.
    if (size.isValid())
        window->resize(size);
    return window;
}

// Network records only: a USB record would make the table ask adb at start.
bool addSampleRecords()
{
    QSqlQuery query(QSqlDatabase::database());
    // All existing device rows are deleted first, so preparing again never duplicates records.
    if (!query.exec(QStringLiteral("DELETE FROM device")))
        return false;
    for (const auto& row : SampleRows) {
        query.prepare(QStringLiteral("INSERT INTO device (description, daddr, port, isusb, data_root, xbmcpackage, "
                                     "filepath, ostype) VALUES (?, ?, '5555', 0, '/sdcard/', 'org.xbmc.kodi', "
                                     "'files/.kodi', '0')"));
        query.addBindValue(QString::fromLatin1(row[0]));
        query.addBindValue(QString::fromLatin1(row[1]));
        if (!query.exec())
            return false;
    }
    return true;
}

} // namespace

StartupProbe::StartupProbe(qint64 enteredNs)
    : m_enteredNs(enteredNs)
{
}

int StartupProbe::run(Kind kind, qint64 enteredNs, const QSize& bareSize, int& argc, char** argv)
{
    // High-DPI scaling is turned on only for the program kinds, and before the QApplication
    // exists, since that attribute has to be set before construction.
    if (kind != Kind::Bare) {
        qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    }
    QApplication app(argc, argv);
    StartupTrace::mark("application object");
    std::unique_ptr<RecordingPrompt> prompt;
    std::unique_ptr<QWidget> window;
    if (kind == Kind::Bare) {
        window = bareWindow(bareSize);
        StartupTrace::mark("window");
    } else {
        setUpLikeTheProgram();
        // Records what the program would show; nothing blocks.
        prompt = std::make_unique<RecordingPrompt>();
        window = programWindow();
    }

    // prompt is set for every kind except Bare, so prompt->shown is valid here; in this kind the
    // window is never shown.
    if (kind == Kind::Prepare) {
        const bool ok = static_cast<MainWindow*>(window.get())->isComplete() && addSampleRecords();
        std::printf("SIZE %d %d %d\n", window->width(), window->height(), int(prompt->shown.size()));
        std::fflush(stdout);
        return ok ? 0 : 1;
    }

    StartupProbe probe(enteredNs);
    probe.m_window = window.get();
    // Filtering on the application lets the probe see events of both the widget and its native
    // window.
    app.installEventFilter(&probe);
    // Exit code 3 makes the parent treat the child as failed.
    QTimer::singleShot(20000, &app, [] {
        std::printf("TIMEOUT\n");
        std::fflush(stdout);
        QCoreApplication::exit(3);
    });
    window->show();
    return app.exec();
}

bool StartupProbe::eventFilter(QObject* watched, QEvent* event)
{
    // Paints are counted so that the parent can reject a frame reported before any paint.
    if (watched == m_window && event->type() == QEvent::Paint)
        ++m_paints;
    // The widget window paints and flushes its backing store while it handles
    // its first expose; a zero timer fires once that handling is over.
    if (!m_exposed && event->type() == QEvent::Expose && watched == m_window->windowHandle()
        && m_window->windowHandle()->isExposed()) {
        m_exposed = true;
        QTimer::singleShot(0, this, &StartupProbe::report);
    }
    // No event is swallowed; every event goes on to its normal handling.
    return QObject::eventFilter(watched, event);
}

void StartupProbe::report()
{
    const qint64 frameNs = BenchClock::monotonicNs();
    // Prompts are counted only when the current prompt is a RecordingPrompt; otherwise 0 is
    // reported.
    const auto* prompt = dynamic_cast<RecordingPrompt*>(&Prompt::instance());
    for (const StartupTrace::Mark& mark : StartupTrace::marks())
        std::printf("PHASE %lld %s\n", static_cast<long long>(mark.ns), mark.phase);
    std::printf("FRAME %lld %lld %d %d %d %d\n", static_cast<long long>(m_enteredNs),
                static_cast<long long>(frameNs), m_window->width(), m_window->height(),
                prompt ? int(prompt->shown.size()) : 0, m_paints);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
