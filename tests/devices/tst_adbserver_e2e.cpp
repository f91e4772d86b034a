#include "adbportlistener.h"
#include "recordingprompt.h"
#include "runnertimings.h"
#include "stallmeter.h"
#include "windowbed.h"

#include "core/adbhostproblem.h"
#include "core/runners.h"
#include "mainwindow/mainwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

// adb that cannot do its work on this computer, as the user meets it: the
// real adb client against something on its server port that never answers,
// or an adb server of another version there, and an adb file that cannot be
// started.
class AdbServerEndToEndTest : public QObject {
    Q_OBJECT

    static QString silentServerText()
    {
        return QStringLiteral("The adb server on port %1 does not answer.").arg(adbServerPort());
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    // The table's USB rows share one bounded list, so the window opens
    // within a few seconds, and the rows say that their state is unknown.
    void windowOpensWhileTheServerIsSilent()
    {
        WindowBed bed(WindowBed::Adb::Bundled);
        bed.open();
        QVERIFY(bed.insertDevice("Phone", "R58M123ABC", QString(), true));
        QVERIFY(bed.insertDevice("Tablet", "ZX1G22", QString(), true));
        QVERIFY(bed.insertDevice("Box", "10.0.0.1"));
        bed.close();
        AdbPortListener silent(AdbPortListener::Behaviour::Silent);
        QVERIFY(silent.start());

        QElapsedTimer clock;
        clock.start();
        MainWindow& w = bed.open();
        const qint64 openMs = clock.elapsed();

        QVERIFY2(openMs < serverAnswerTimeout + 2000, qPrintable(QString::number(openMs)));
        QVERIFY(!silent.requests().isEmpty()); // adb did ask there
        QCOMPARE(bed.status("Phone"), QString("Unknown"));
        QCOMPARE(bed.status("Tablet"), QString("Unknown"));
        QCOMPARE(bed.status("Box"), QString("Disconnected"));
        QVERIFY2(bed.logLines().contains("adb devices: no device list. " + silentServerText()),
                 qPrintable(bed.env().logText()));
        QVERIFY(bed.prompt().shown.isEmpty());

        // Quitting does not wait for it either.
        clock.restart();
        QVERIFY(QMetaObject::invokeMethod(&w, "onApplicationQuit"));
        QVERIFY2(clock.elapsed() < serverAnswerTimeout + 2000, qPrintable(QString::number(clock.elapsed())));
    }

    // Connect and Reset ADB end with a box naming the cause, and the window
    // answers meanwhile.
    void connectAndResetWhileTheServerIsSilent()
    {
        RunnerTimings timings = runnerTimings();
        timings.connectWatchdog = 1500;
        timings.serverAnswer = 1500;
        const ScopedRunnerTimings shorter(timings);
        WindowBed bed(WindowBed::Adb::Bundled);
        AdbPortListener silent(AdbPortListener::Behaviour::Silent);
        QVERIFY(silent.start());
        bed.open();
        QVERIFY(bed.addDevice("Box", "10.0.0.1"));
        bed.select("Box");

        const StallMeter stalls;
        bed.button("connButton")->click();

        QVERIFY2(stalls.longestMs() < 1000, qPrintable(QString::number(stalls.longestMs())));
        QCOMPARE(bed.status("Box"), QString("NA"));
        QCOMPARE(bed.prompt().texts(), QStringList{silentServerText()});
        QVERIFY(bed.logLines().contains(silentServerText()));

        bed.prompt().clear();
        bed.prompt().queueButton(Prompt::Ok);
        bed.button("killServerButton", "kodiPage")->click();
        QCOMPARE(bed.prompt().texts(), (QStringList{"Disconnect all IPs?", silentServerText()}));
        QCOMPARE(bed.status("Box"), QString("NA")); // nothing is known to have stopped
    }

    // adb's own client meets an older server that does not give way: the
    // box names the clash in adb's words, and the log keeps all adb said.
    void serverOfAnotherVersion()
    {
        WindowBed bed(WindowBed::Adb::Bundled);
        AdbPortListener other(AdbPortListener::Behaviour::OtherVersion, 32);
        QVERIFY(other.start());
        bed.open();
        QVERIFY(bed.addDevice("Box", "127.0.0.1", "5555"));
        bed.select("Box");

        bed.button("connButton")->click();

        QCOMPARE(bed.status("Box"), QString("NA"));
        const QString clash = QStringLiteral("An adb server of another version holds adb's port %1, and adb could not "
                                             "replace it:\nadb server version (32) doesn't match this client (41); "
                                             "killing...")
                                  .arg(adbServerPort());
        QCOMPARE(bed.prompt().texts(), QStringList{clash});
        QVERIFY(other.requests().contains("host:kill"));
        const QString log = bed.env().logText();
        QVERIFY2(log.contains("could not install *smartsocket* listener"), qPrintable(log));
        QVERIFY(log.contains(clash));
    }

    // An adb file without the right to run: Connect and Reset name the file
    // and the reason; a USB row's state reads unknown.
    void adbThatCannotBeStarted()
    {
        WindowBed bed; // the stand-in, in the "localadb" folder
        bed.open();
        QVERIFY(bed.addDevice("Box", "10.0.0.1"));
        QVERIFY(bed.insertDevice("Phone", "R58M123ABC", QString(), true));
        const QString adb = QDir::cleanPath(bed.env().stubFolder() + "/adb");
        QVERIFY(QFile::setPermissions(adb, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString box = "adb could not be started: " + adb + "\nPermission denied";

        bed.select("Box");
        bed.button("connButton")->click();
        QCOMPARE(bed.prompt().texts(), QStringList{box});
        QCOMPARE(bed.status("Box"), QString("NA"));
        QVERIFY(bed.logLines().contains("QProcess error: execvp: Permission denied"));

        bed.window().on_actionReload_devices_triggered();
        QCOMPARE(bed.status("Phone"), QString("Unknown"));

        bed.prompt().clear();
        bed.prompt().queueButton(Prompt::Ok);
        bed.button("killServerButton", "kodiPage")->click();
        QCOMPARE(bed.prompt().texts(), (QStringList{"Disconnect all IPs?", box}));
        QCOMPARE(bed.status("Phone"), QString("Unknown")); // nothing was stopped
    }
};

QTEST_MAIN(AdbServerEndToEndTest)
#include "tst_adbserver_e2e.moc"
