#include "devicetestrows.h"
#include "recordingprompt.h"
#include "testenv.h"

#include "adbserverenv.h"
#include "emulateddevice.h"

#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace DeviceRows;

// The tools end to end: the program's own adb against the emulated device
// through a private adb server.
class ToolsEndToEndTest : public QObject
{
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    struct Bed {
        std::unique_ptr<TestEnv> env;
        std::unique_ptr<AdbServerEnv> adb;
        QTemporaryDir dir;
        EmulatedDevice device;
        std::unique_ptr<RecordingPrompt> prompt;
        std::unique_ptr<MainWindow> window;

        ~Bed()
        {
            window.reset();
            if (adb && device.port() > 0)
                adb->run({QStringLiteral("disconnect"), device.serial()}, 10000);
            device.stop();
            prompt.reset();
            adb.reset();
            env.reset();
        }
        MainWindow& w() { return *window; }
        QString status() const { return statusOf(window->deviceTable, QStringLiteral("Emu")); }
    };

    // The device, its adb server and the window, with the record "Emu" for
    // the device, connected through the program and selected.
    static bool openBed(Bed& bed, const QString& pulldir = QString())
    {
        bed.env = std::make_unique<TestEnv>();
        bed.adb = std::make_unique<AdbServerEnv>();
        if (!bed.adb->isValid())
            return false;
        bed.adb->applyToCurrentProcess();
        bed.env->setVariable("HOME", bed.env->home().toUtf8());
        bed.env->writeSettings({{QStringLiteral("checkversion"), false}});
        bed.device.setRebootDowntime(500);
        if (!bed.device.buildRoot(bed.dir.filePath(QStringLiteral("root"))) || !bed.device.start())
            return false;
        bed.prompt = std::make_unique<RecordingPrompt>();
        bed.window = std::make_unique<MainWindow>();
        QSqlQuery query;
        query.prepare(QStringLiteral("INSERT INTO device (description, daddr, port, isusb, pulldir, data_root, "
                                     "xbmcpackage, filepath, ostype) VALUES ('Emu', '127.0.0.1', ?, 0, ?, "
                                     "'/sdcard/', 'org.xbmc.kodi', 'files/.kodi', '0')"));
        query.addBindValue(QString::number(bed.device.port()));
        query.addBindValue(pulldir);
        if (!query.exec())
            return false;
        // Connected by adb itself: the program's connect (tested with the
        // device table) adds the device's information block to the log.
        if (!bed.adb->run({QStringLiteral("connect"), bed.device.serial()}).text().contains(QLatin1String("connected to"))
            || !bed.adb->waitForState(bed.device.serial(), QStringLiteral("device"), 10000))
            return false;
        bed.window->loadDeviceTableX(bed.window->deviceTable);
        setStatus(bed.window->deviceTable, QStringLiteral("Emu"), QStringLiteral("Connected"));
        select(bed.window->deviceTable, QStringLiteral("Emu"));
        return true;
    }

private slots:
    void initTestCase()
    {
        processEnv_.reset(new TestEnv);
        QVERIFY2(QFileInfo::exists(QStringLiteral("/bin/busybox")), "the device bed needs busybox-static");
    }
    void cleanupTestCase() { processEnv_.reset(); }

    void screenshotToAFolderWithBlanks()
    {
        Bed bed;
        const QString folder = bed.dir.filePath("my shots/Box 1");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(openBed(bed, folder));
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        for (int i = 0; i < 70000; ++i)
            png.append(char(i * 7));
        QVERIFY(bed.device.setScreenImage(png));

        bed.w().screenCap();

        const QStringList shots = QDir(folder).entryList(QDir::Files);
        QCOMPARE(shots.size(), 1);
        QFile shot(folder + "/" + shots.first());
        QVERIFY(shot.open(QIODevice::ReadOnly));
        QCOMPARE(shot.readAll(), png);
        QCOMPARE(bed.prompt->texts(), QStringList{"Screenshot " + shots.first() + " copied to " + folder});
        QVERIFY(!bed.device.exists("/data/local/tmp/" + shots.first()));
        QVERIFY(QDir(bed.device.hostPath("/data/local/tmp")).entryList({"*.png"}).isEmpty());
    }

    void rebootDropsAndComesBack()
    {
        Bed bed;
        QVERIFY(openBed(bed));
        bed.prompt->queueButton(Prompt::Yes);

        bed.w().on_actionReboot_triggered();

        QCOMPARE(bed.status(), QString("Disconnected"));
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString());
        QVERIFY(bed.env->logLines().contains("disconnect: " + bed.device.serial()));
        // The device went down and is listening again: it connects as before.
        QVERIFY(bed.device.recordedServices().contains("reboot:"));
        QTRY_VERIFY_WITH_TIMEOUT(
            bed.adb->run({"connect", bed.device.serial()}).text().contains("connected to"), 15000);
        QVERIFY(bed.adb->waitForState(bed.device.serial(), "device", 15000));
        bed.w().connButton_clicked();
        QCOMPARE(bed.status(), QString("Connected"));
    }

    void sendTextArrivesExactly()
    {
        Bed bed;
        QVERIFY(openBed(bed));
        bed.prompt->queueText("it's \"50%\" & $(reboot); `id`");

        bed.w().on_actionSend_text_triggered();

        QCOMPARE(bed.device.inputEvents(), QStringList{"text it's%s\"50%\"%s&%s$(reboot);%s`id`"});
    }

    void timersAreReadBack_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sleep");
        QTest::newRow("android 9") << "9" << "secure" << "sleep_timeout" << "0";
        QTest::newRow("android 11") << "11" << "global" << "stay_on_while_plugged_in" << "1";
    }
    void timersAreReadBack()
    {
        QFETCH(QString, release);
        QFETCH(QString, nameSpace);
        QFETCH(QString, key);
        QFETCH(QString, sleep);
        Bed bed;
        QVERIFY(openBed(bed));
        QVERIFY(bed.device.setProp("ro.build.version.release", release));
        QString shownScreen;
        bed.prompt->queueDialog([&](QDialog* dialog) {
            shownScreen = dialog->findChild<QLineEdit*>("screenEdit")->text();
            dialog->findChild<QRadioButton*>("sleepOff")->click();
            dialog->findChild<QRadioButton*>("screenOn")->click();
            return int(QDialog::Accepted);
        });

        bed.w().pushTimers_clicked();

        QCOMPARE(shownScreen, QString("600000"));
        QCOMPARE(bed.device.setting(nameSpace, key), sleep);
        QCOMPARE(bed.device.setting("system", "screen_off_timeout"), QString("300000"));
        QCOMPARE(bed.prompt->texts().last(), QString("Sleep/Screensaver values adjusted"));
    }
};

QTEST_MAIN(ToolsEndToEndTest)
#include "tst_tools_e2e.moc"
