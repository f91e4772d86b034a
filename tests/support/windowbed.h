#pragma once

#include "recordingprompt.h"
#include "testenv.h"

#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QList>
#include <QPushButton>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

// A MainWindow in a private world: its own HOME with the adb stand-in as
// its adb, the recording prompt, and device records put straight into the
// database. Script the stand-in through scenario(), then open() builds the
// window; "adb devices" answers an empty list unless the test scripted it.
//
//   WindowBed bed;
//   bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 shell pm list packages$", "package:a\n");
//   MainWindow& w = bed.open();
//   bed.addConnectedDevice("Box", "192.168.1.50");
//   w.uninstall_Button_clicked();
//   QCOMPARE(bed.deviceCalls("192.168.1.50:5555").first(), (QStringList{"shell", "pm", ...}));
class WindowBed
{
public:
    // Which adb the window runs: the stand-in (scripted through scenario()),
    // or the program's own adb from adbfiles/ (end-to-end tests, with a
    // private adb server of their own).
    enum class Adb { Stub, Bundled };
    explicit WindowBed(Adb adb = Adb::Stub);
    ~WindowBed();
    WindowBed(const WindowBed&) = delete;
    WindowBed& operator=(const WindowBed&) = delete;

    TestEnv& env() { return m_env; }
    AdbStubScenario& scenario() { return m_env.scenario(); }
    RecordingPrompt& prompt() { return m_prompt; }

    // Writes the scenario (adding the empty device list last, so that the
    // test's own rules answer first) and builds the window.
    MainWindow& open();
    MainWindow& window() { return *m_window; }
    // Destroys the window (the program ending); open() builds a new one on
    // the same HOME, database and settings.
    void close();
    // Writes the scenario again after the window exists. Rules added now come
    // after the empty device list, so script "devices" before open().
    void rescript();

    // A record in the database only (reload the table yourself: a USB row
    // costs an adb call on every reload).
    bool insertDevice(const QString& description, const QString& daddr, const QString& port = QString(),
                      bool isusb = false);
    // A record in the database, and the table reloaded.
    bool addDevice(const QString& description, const QString& daddr, const QString& port = QString(),
                   bool isusb = false);
    // The same, shown "Connected" and selected: the start of most actions.
    bool addConnectedDevice(const QString& description, const QString& daddr, const QString& port = QString(),
                            bool isusb = false);
    void select(const QString& description);
    void setStatus(const QString& description, const QString& status);
    QString status(const QString& description) const;

    // Every recorded call, and the calls that named this serial after -s
    // (their arguments after the serial).
    QList<QStringList> calls() const { return m_env.recordedCalls(); }
    QList<QStringList> deviceCalls(const QString& serial) const;
    QStringList logLines() const { return m_env.logLines(); }
    // The calls whose first argument is first ("connect", "disconnect", ...).
    QList<QStringList> callsStartingWith(const QString& first) const;

    // The window's widgets by object name: a button of the current body's
    // device box or pages (a name on both pages: give the page, "kodiPage"
    // or "generalPage"), a menu action. Null when there is none.
    QPushButton* button(const QString& name, const QString& page = QString()) const;
    QAction* action(const QString& name) const;

    // The description in the table's current row, empty when none.
    QString selectedDescription() const;

private:
    TestEnv m_env;
    RecordingPrompt m_prompt;
    QScopedPointer<MainWindow> m_window;
    bool m_deviceListScripted = false;
    Adb m_adb = Adb::Stub;
};
