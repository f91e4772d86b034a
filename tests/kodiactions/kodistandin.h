#pragma once

#include "windowbed.h"

#include <QRegularExpression>
#include <algorithm>
#include <QString>
#include <QStringList>

// The Kodi actions against the adb stand-in: the device "Box" at
// 192.168.1.50:5555, connected and selected, an Android 9 box (not scoped)
// with busybox in its work folder. Commands are scripted by their device
// shell text, in which a variable word stands in apostrophes.
struct KodiStandIn {
    WindowBed bed;
    const QString serial = QStringLiteral("192.168.1.50:5555");

    // The word a device path becomes in the recorded arguments.
    static QString word(QString text) { return QLatin1Char('\'') + text.replace("'", "'\\''") + QLatin1Char('\''); }

    // Answers the device shell command (the text after "shell ", exactly),
    // asked by the serial. A call that names the device by its address alone
    // gets no answer.
    AdbStubScenario::Rule& answer(const QString& command, const QString& output)
    {
        return answerPrefix(command, output, QStringLiteral("$"));
    }
    AdbStubScenario::Rule& answerPrefix(const QString& commandStart, const QString& output,
                                        const QString& end = QString())
    {
        return bed.scenario().addRegex(QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell ")
                                           + QRegularExpression::escape(commandStart) + end,
                                       output);
    }
    // "test -e PATH", asked so that it answers either way: the path is
    // there, or not.
    AdbStubScenario::Rule& pathExists(const QString& path, bool exists = true)
    {
        return answerPrefix(QStringLiteral("test -e ") + word(path) + QStringLiteral(" && echo morvane-"),
                            exists ? QStringLiteral("morvane-yes\n") : QStringLiteral("morvane-no\n"));
    }
    // The relocation file as the device reads it out: with this text, or
    // none at all.
    static QString relocationReadCommand()
    {
        return QStringLiteral("test -e '/sdcard/xbmc_env.properties' && cat '/sdcard/xbmc_env.properties' && echo && "
                              "echo morvane-yes || echo morvane-no");
    }
    AdbStubScenario::Rule& relocationFile(const QString& text)
    {
        return answer(relocationReadCommand(), text + QStringLiteral("\nmorvane-yes\n"));
    }
    AdbStubScenario::Rule& noRelocationFile() { return answer(relocationReadCommand(), QStringLiteral("morvane-no\n")); }
    // Writing it whole through a temporary file, and removing it.
    static QString relocationWriteCommand(const QString& packageFolder)
    {
        const QString temporary = QStringLiteral("'/sdcard/.xbmc_env.properties.morvane-new'");
        return QStringLiteral("echo ") + word(QStringLiteral("xbmc.data=") + packageFolder + QStringLiteral("/files"))
               + QStringLiteral(" > ") + temporary + QStringLiteral(" && mv ") + temporary
               + QStringLiteral(" '/sdcard/xbmc_env.properties' || { rm -f ") + temporary
               + QStringLiteral(" ; false; } && echo morvane-done || echo morvane-failed:$?");
    }
    static QString relocationRemoveCommand()
    {
        return QStringLiteral("rm -f '/sdcard/xbmc_env.properties' ; test ! -e '/sdcard/xbmc_env.properties' && echo "
                              "morvane-done || echo morvane-failed:$?");
    }
    static QString tallyCommand(const QString& folder)
    {
        return QStringLiteral("/data/local/tmp/morvane/busybox find ") + word(folder)
               + QStringLiteral(" -type f -exec /data/local/tmp/morvane/busybox stat -c %s {} + && echo morvane-tally-end");
    }

    // An Android 9 box with busybox, and a process list without Kodi.
    void scriptDevice(const QString& sdk = QStringLiteral("28"))
    {
        answer(QStringLiteral("getprop ro.build.version.sdk"), sdk + QLatin1Char('\n'));
        answer(QStringLiteral("ls /data/local/tmp/morvane"), QStringLiteral("busybox\n"));
        answer(QStringLiteral("ls /data/local/tmp/morvane/busybox"), QStringLiteral("/data/local/tmp/morvane/busybox\n"));
        answer(QStringLiteral("chmod 755 /data/local/tmp/morvane/busybox"), QString());
    }
    void kodiRuns(bool running, int times = -1)
    {
        const QString list = QStringLiteral("USER PID PPID VSZ RSS WCHAN ADDR S NAME\n")
                             + (running ? QStringLiteral("u0_a45 2185 322 1234567 12345 do_epoll_wait 0 S org.xbmc.kodi\n")
                                        : QString())
                             + QStringLiteral("USER PID PPID VSZ RSS WCHAN ADDR S NAME\n"
                                              "shell 9321 389 1234567 12345 do_epoll_wait 0 S sh\n"
                                              "morvane-done\n");
        AdbStubScenario::Rule& rule = answer(QStringLiteral("ps -A; ps; echo morvane-done"), list);
        if (times > 0)
            rule.times(times);
    }

    MainWindow& open()
    {
        MainWindow& window = bed.open();
        bed.addConnectedDevice(QStringLiteral("Box"), QStringLiteral("192.168.1.50"));
        return window;
    }

    // The device commands run, as "shell ..." texts, without the lookups
    // that every action makes (process list, busybox, release, scoped probes).
    QStringList commands() const
    {
        static const QStringList lookups = {
            QStringLiteral("shell ps -A; ps"), QStringLiteral("shell ls /data/local/tmp/morvane"),
            QStringLiteral("shell getprop"), QStringLiteral("shell chmod 755 /data/local/tmp/morvane/busybox"),
        };
        QStringList run;
        for (const QStringList& call : bed.deviceCalls(serial)) {
            const QString text = call.join(QLatin1Char(' '));
            if (!std::any_of(lookups.begin(), lookups.end(), [&text](const QString& lookup) { return text.startsWith(lookup); }))
                run << text;
        }
        return run;
    }
};
