#pragma once

#include "adbpushes.h"
#include "hostfiles.h"
#include "panes.h"
#include "windowbed.h"

#include "editor/editordialog.h"
#include "filemanager/customlistwidget.h"
#include "filemanager/filemanager.h"
#include "filemanager/usbfiledialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QtTest>

// The file manager against the adb stand-in: the device's answers are
// scripted, pulls and pushes copy files between the PC and a folder that
// stands for the device's file system.

const QString Serial = QStringLiteral("192.168.1.50:5555");
const QString Busybox = QStringLiteral("/data/local/tmp/morvane/busybox");
// What ends a check of a path, as a pattern.
const QString CheckEnd = QStringLiteral(" && echo morvane-yes \\|\\| echo morvane-no$");
// What ends a command whose success the device proves.
const QString Done = QStringLiteral(" && echo morvane-done || echo morvane-failed:$?");
// What ends every find whose paths the program reads.
const QString PrintedEnd = QStringLiteral(" -print0 2>/dev/null; echo");
// The tests of the find that looks for what an unfinished copy left.
const QString LeftoversTests = QStringLiteral("-mindepth 1 -maxdepth 1 -name '.morvane-*'");

// The output of such a find: each path ended by a NUL, then a line break.
inline QString printed(const QStringList& paths)
{
    QString output;
    for (const QString& path : paths)
        output += path + QChar(0);
    return output + QLatin1Char('\n');
}

// The start of a stand-in rule for a call on the device.
inline QString on(const QString& rest)
{
    return QStringLiteral("^-s 192\\.168\\.1\\.50:5555 ") + rest;
}

// A device path as the device shell receives it from the program, for a
// rule's pattern (the test names hold no apostrophe).
inline QString word(const QString& path)
{
    return QRegularExpression::escape(QLatin1Char('\'') + path + QLatin1Char('\''));
}

inline QString esc(const QString& text)
{
    return QRegularExpression::escape(text);
}

// adb's answer to a pull of path that worked.
inline QString pulledAnswer(const QString& path)
{
    return path + QStringLiteral(": 1 file pulled, 0 skipped. 0.1 MB/s (12 bytes in 0.001s)\n");
}

// adb's answer to a pull of a path that is not there (it exits 1).
inline QString missingPullAnswer(const QString& path)
{
    return QStringLiteral("adb: error: remote object '") + path + QStringLiteral("' does not exist\n");
}

// The rules by which pushes of the window reach the stand-in's device
// folder: any push, and the move of the pushed file into its place.
inline void scriptPushesArrive(AdbStubScenario& scenario)
{
    scenario.addRegex(on(QStringLiteral("push ")), adbPushedAnswer(QStringLiteral("x"))).effect(AdbStubScenario::Effect::Push);
    scriptMovesIntoPlace(scenario, on(QString())).effect(AdbStubScenario::Effect::Move);
}

// One main window with the device "Box" selected, and its file manager.
struct FileManagerBed {
    mutable WindowBed window;
    usbfileDialog* dialog = nullptr;

    FileManagerBed()
    {
        scenario().setDeviceRoot(deviceRoot());
        QDir().mkpath(pullDir());
    }

    AdbStubScenario& scenario() { return window.scenario(); }
    RecordingPrompt& prompt() { return window.prompt(); }
    QString deviceRoot() const { return window.env().home() + QStringLiteral("/device"); }
    QString devicePath(const QString& path) const { return deviceRoot() + path; }
    QString pullDir() const { return window.env().home() + QStringLiteral("/pulls"); }
    QString scriptsDir() const { return window.env().dataDir() + QStringLiteral("scripts"); }

    // The three finds of a folder listing.
    void folder(const QString& dir, const QStringList& folders, const QStringList& files = {},
                const QStringList& links = {})
    {
        const struct {
            const char* type;
            QStringList names;
        } groups[] = {{"d", QStringList{QString()} + folders}, {"l", links}, {"f", files}};
        for (const auto& group : groups) {
            QStringList paths;
            for (const QString& name : group.names)
                paths << dir + name;
            scenario().addRegex(on("shell " + esc(Busybox) + " find " + word(dir) + " -type "
                                   + QLatin1String(group.type) + " -maxdepth 1" + esc(PrintedEnd) + "$"),
                                printed(paths));
        }
    }
    // How the device answers the checks of a path: a folder there, or
    // anything at all there.
    void isFolder(const QString& path, bool folder) { answerCheck("-d", path, folder); }
    // The files the editor opens are no links: it edits them where they are;
    // and no earlier backup lies beside them.
    void plainFilesToEdit()
    {
        scenario().addRegex(on("shell if \\[ -L '[^']*' \\]; then readlink -f "), "morvane-done\n");
        scenario().addRegex(on("shell test -e '[^']*\\.bak'" + CheckEnd), "morvane-no\n");
    }
    void exists(const QString& path, bool there) { answerCheck("-e", path, there); }
    void answerCheck(const QString& test, const QString& path, bool yes)
    {
        scenario().addRegex(on("shell test " + test + " " + word(path) + CheckEnd), yes ? "morvane-yes\n" : "morvane-no\n");
    }

    // Scripts what no test needs to script (after the test's own rules,
    // which answer first), then opens the window with both panes on
    // "/sdcard/" through the main window's File Manager.
    usbfileDialog* open()
    {
        scenario().addRegex(on("shell chmod 755 " + esc(Busybox) + "$"), "");
        scenario().addRegex(on("shell ls " + esc(Busybox) + "$"), Busybox + "\n");
        scenario().addRegex(on("shell getprop ro.build.version.sdk$"), "28\n");
        // No relocation file: Kodi's data in its default place.
        scenario().addRegex(on("shell test -e '/sdcard/xbmc_env.properties' && cat "), "morvane-no\n");
        MainWindow* main = openWindow();
        if (!main)
            return nullptr;
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral("UPDATE device SET pulldir = ? WHERE description = 'Box'"));
        query.addBindValue(pullDir());
        query.exec();
        main->fmButton_clicked();
        dialog = main->fileManagerDialog;
        return dialog;
    }

    // The same window made directly for the device, without the opener's
    // checks, which the tests of the operations do not need to pay for.
    usbfileDialog* openPanes()
    {
        MainWindow* main = openWindow();
        TargetDevice device;
        if (!main || !main->selectDevice(&device))
            return nullptr;
        dialog = new usbfileDialog(false, 12, main);
        dialog->setDevice(device);
        dialog->setPullDir(pullDir());
        dialog->setScriptsFolder(scriptsDir());
        dialog->setPath1(QStringLiteral("/sdcard/"));
        dialog->setPath2(QStringLiteral("/sdcard/"));
        dialog->show();
        return dialog;
    }

    MainWindow* openWindow()
    {
        scenario().addRegex(on("shell " + esc(Busybox) + " find '[^']*' -type [dlf] -maxdepth 1" + esc(PrintedEnd) + "$"),
                            printed({}));
        scenario().addRegex(on("shell test -[de] '[^']*'" + CheckEnd), "morvane-no\n");
        plainFilesToEdit();
        // No leftovers of an unfinished copy where an operation writes.
        scenario().addRegex(on("shell " + esc(Busybox) + " find '[^']*' " + esc(LeftoversTests) + esc(PrintedEnd) + "$"),
                            printed({}));
        MainWindow& main = window.open();
        return window.addConnectedDevice(QStringLiteral("Box"), QStringLiteral("192.168.1.50")) ? &main : nullptr;
    }

    CustomListWidget* pane(int number) const { return Panes::pane(dialog, number); }
    QStringList items(int number) const { return Panes::items(dialog, number); }
    QString folderOf(int number) const { return pane(number)->property("currentDirectory").toString(); }
    void select(int number, const QStringList& texts) { Panes::select(dialog, number, texts); }
    void trigger(int number, const QString& entry)
    {
        for (QAction* action : pane(number)->menu()->actions()) {
            if (action->text() == entry)
                action->trigger();
        }
    }
    QList<QStringList> calls() const { return window.deviceCalls(Serial); }
    // What the user was shown, without the dialogs.
    QStringList texts() const
    {
        QStringList shown;
        for (const RecordingPrompt::Shown& entry : window.prompt().shown) {
            if (entry.kind != QLatin1String("dialog"))
                shown << entry.text;
        }
        return shown;
    }
    // The log without its empty lines.
    QStringList log() const
    {
        QStringList lines = window.logLines();
        lines.removeAll(QString());
        return lines;
    }
    // The calls made from now on.
    int mark() const { return calls().size(); }
    QList<QStringList> callsSince(int mark) const { return calls().mid(mark); }
};

inline QStringList joined(const QList<QStringList>& calls)
{
    QStringList lines;
    for (const QStringList& call : calls)
        lines << call.join(QLatin1Char(' '));
    return lines;
}
inline int indexOfMatch(const QStringList& lines, const QString& pattern, int from = 0)
{
    const QRegularExpression regex(pattern);
    for (int i = from; i < lines.size(); ++i) {
        if (regex.match(lines.at(i)).hasMatch())
            return i;
    }
    return -1;
}
