/*
 * Drives the main window's tool actions end to end: each test builds a Bed, which starts an
 * emulated device and a private adb server, stores the record Emu in the program's device table,
 * connects and selects it, then calls one window slot and checks what reached the device, the PC's
 * folders, the boxes shown and the log. Dialogs, buttons and texts are answered ahead of time
 * through the RecordingPrompt queue, so each queueDialog, queueButton or queueText has to be made
 * before the action that shows it. Device settings, SDK, routes and faults are set on bed.device
 * before the action, and tests that must change the device before it starts call build and
 * openBuiltBed apart instead of openBed.
 */
#include "recordingprompt.h"
#include "shellprotocolrows.h"
#include "endtoendfixture.h"
#include "emulatedwindowbed.h"
#include "smalldisk.h"

#include "devices/nohscrolltablewidget.h"
#include "mainwindow/mainwindow.h"
#include "tools/wirelessadb.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// How the bed's device and its record are made.
struct Options {
    // The folder the record names for pulled files, where the screenshot tests look for the shot;
    // empty unless a test sets it.
    QString pulldir;
    bool usb = false; // a record that names the device by its serial, as a USB one
    // The shell protocol the device is built with; openBed hands it to Bed::build.
    EmulatedDevice::ShellProtocol protocol = EmulatedDevice::ShellProtocol::V2;
    // When set, the device takes this as its network address before it starts; openBuiltBed fails
    // if the device rejects it.
    QString wirelessAddress;
    // Unauthorized: the device refuses this computer's key, and adb lists
    // it so; every command then gets "error: device unauthorized.".
    bool unauthorized = false;
};

// The actions whose checks meet a device that is gone or unauthorized.
enum class Action { LauncherEnable, Busybox, ReinstallBusybox, Timers, SendText, StartApp, StopApp, Remount };

} // namespace

// The tools end to end: the program's own adb against the emulated device
// through a private adb server.
class ToolsEndToEndTest : public QObject
{
    Q_OBJECT

    EndToEndFixture fixture_;

    // The window, prompt and environment sit inside the bed's window object; these accessors let
    // the tests reach them in one step.
    struct Bed : EmulatedWindowBed {
        MainWindow& w() { return window->window(); }
        RecordingPrompt* prompt() { return &window->prompt(); }
        TestEnv* env() { return &window->env(); }
        // The status shown for the record Emu, which the reboot test follows through Disconnected
        // and Connected.
        QString status() const { return window->status(QStringLiteral("Emu")); }
    };

    // The device, its adb server and the window, with the record "Emu" for
    // the device, connected through the program and selected.
    static bool openBed(Bed& bed, const Options& options = Options())
    {
        // The && stops before openBuiltBed when the device cannot be built, so openBuiltBed always
        // gets a built bed.
        return bed.build(options.protocol) && openBuiltBed(bed, options);
    }

    // Enable of Wireless ADB with OK in its dialog, waiting for the dialog
    // and the box after the connect; gives the dialog's label.
    static QString enableWireless(Bed& bed)
    {
        // Filled by the dialog callback while enable runs.
        QString label;
        bed.prompt()->queueDialog([&](QDialog* dialog) {
            // The label is read before the dialog is accepted and closed.
            label = dialog->findChild<QLabel*>("tcplabel")->text();
            return int(QDialog::Accepted);
        });
        // The wait below keeps wireless alive until the box after its connect is shown, so the
        // object does not go away with work pending.
        WirelessAdb wireless(bed.w());
        wireless.setConnectDelay(300);
        wireless.enable();
        // The two shown items are the dialog and the result box; qWaitFor gives up after 20 s, and
        // the callers' check of exactly two items then fails.
        QTest::qWaitFor([&bed] { return bed.prompt()->shown.size() >= 2; }, 20000);
        return label;
    }

    // openBed for a device root already built (and changed before its start).
    static bool openBuiltBed(Bed& bed, const Options& options)
    {
        // Written before open() so the window starts with checkversion set to false.
        bed.env()->writeSettings({{QStringLiteral("checkversion"), false}});
        // A short downtime lets rebootDropsAndComesBack find the device listening again within its
        // 15 s waits.
        bed.device.setRebootDowntime(500);
        // The wireless address has to be in place before start; a refused address fails the whole
        // open.
        if (!options.wirelessAddress.isEmpty() && !bed.device.setWirelessAddress(options.wirelessAddress))
            return false;
        if (!bed.device.start(options.unauthorized ? EmulatedDevice::State::Unauthorized : EmulatedDevice::State::Device))
            return false;
        bed.window->open();
        QSqlQuery query;
        query.prepare(QStringLiteral("INSERT INTO device (description, daddr, port, isusb, pulldir, data_root, "
                                     "xbmcpackage, filepath, ostype) VALUES ('Emu', ?, ?, ?, ?, "
                                     "'/sdcard/', 'org.xbmc.kodi', 'files/.kodi', '0')"));
        query.addBindValue(options.usb ? bed.device.serial() : QStringLiteral("127.0.0.1"));
        query.addBindValue(options.usb ? QString() : QString::number(bed.device.port()));
        query.addBindValue(options.usb ? 1 : 0);
        query.addBindValue(options.pulldir);
        if (!query.exec())
            return false;
        // Connected by adb itself: the program's connect (tested with the
        // device table) adds the device's information block to the log.
        if (options.unauthorized) {
            // An unauthorized device cannot pass connectByAdb, so adb connect is run directly and
            // the state unauthorized is awaited for up to 10 s.
            bed.adb->run({"connect", bed.device.serial()});
            if (!bed.adb->waitForState(bed.device.serial(), "unauthorized", 10000))
                return false;
        } else if (!bed.connectByAdb()) {
            return false;
        }
        // The table is reloaded so the inserted record shows, then marked Connected and selected,
        // since the program's own connect was not used.
        bed.w().loadDeviceTableX(bed.w().deviceTable);
        bed.window->setStatus(QStringLiteral("Emu"), QStringLiteral("Connected"));
        bed.window->select(QStringLiteral("Emu"));
        return true;
    }

private slots:
    // Runs after every test function and data row.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    void screenshotToAFolderWithBlanks_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::newRow("shell v2") << int(EmulatedDevice::ShellProtocol::V2);
        QTest::newRow("shell v1") << int(EmulatedDevice::ShellProtocol::V1);
    }
    void screenshotToAFolderWithBlanks()
    {
        QFETCH(int, protocol);
        Bed bed;
        Options options;
        // A blank in a folder name checks that the pull keeps the path as one argument.
        options.pulldir = bed.dir.filePath("my shots/Box 1");
        options.protocol = EmulatedDevice::ShellProtocol(protocol);
        const QString folder = options.pulldir;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(openBed(bed, options));
        // An 8-byte header and then 70000 bytes of i*7 cut to a char, so the expected file is
        // 70008 bytes and any lost or changed byte fails the comparison.
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        for (int i = 0; i < 70000; ++i)
            png.append(char(i * 7));
        QVERIFY(bed.device.setScreenImage(png));

        // The checks follow at once, so screenCap has done its capture, pull and removal when it
        // returns.
        bed.w().screenCap();

        const QStringList shots = QDir(folder).entryList(QDir::Files);
        // Exactly one file, whose name the program chose; the checks below take that name from the
        // folder.
        QCOMPARE(shots.size(), 1);
        QFile shot(folder + "/" + shots.first());
        QVERIFY(shot.open(QIODevice::ReadOnly));
        QCOMPARE(shot.readAll(), png);
        // The one box shown is the success text naming the file and the folder.
        QCOMPARE(bed.prompt()->texts(), QStringList{"Screenshot " + shots.first() + " copied to " + folder});
        // The shot is gone from the device's temp folder, and no other png is left there.
        QVERIFY(!bed.device.exists("/data/local/tmp/" + shots.first()));
        QVERIFY(QDir(bed.device.hostPath("/data/local/tmp")).entryList({"*.png"}).isEmpty());
    }

    // A pull that fails says adb's reason, leaves nothing on the PC, and the
    // screenshot goes from the device all the same: a pull the device
    // refuses, and a small full file system on the PC.
    void screenshotPullFails_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        for (const auto& [name, protocol] : {std::pair{"shell v2", EmulatedDevice::ShellProtocol::V2},
                                             std::pair{"shell v1", EmulatedDevice::ShellProtocol::V1}}) {
            QTest::addRow("%s, pull refused", name) << int(protocol) << "refused" << "Permission denied";
            QTest::addRow("%s, PC disk full", name) << int(protocol) << "full" << "No space left on device";
        }
    }
    void screenshotPullFails()
    {
        QFETCH(int, protocol);
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        Bed bed;
        Options options;
        options.pulldir = bed.dir.filePath("shots");
        options.protocol = EmulatedDevice::ShellProtocol(protocol);
        const QString folder = options.pulldir;
        QVERIFY(QDir().mkpath(folder));
        std::unique_ptr<SmallDisk> disk;
        QByteArray filler;
        if (fault == "full") {
            // A SmallDisk of 256 is mounted at the folder and filled with 240*1024 = 245760 bytes,
            // after which the test expects the pull of the 70008-byte shot to run out of space.
            disk = std::make_unique<SmallDisk>(folder, 256);
            QVERIFY2(disk->isMounted(), qPrintable(disk->error()));
            filler = QByteArray(240 * 1024, 'f');
            QFile fill(folder + "/filler.bin");
            // The flush makes the filler hold its space before the pull starts.
            QVERIFY(fill.open(QIODevice::WriteOnly) && fill.write(filler) == filler.size() && fill.flush());
        }
        QVERIFY(openBed(bed, options));
        if (fault == "refused")
            QVERIFY(bed.device.denyPull("/data/local/tmp"));
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        for (int i = 0; i < 70000; ++i)
            png.append(char(i * 7));
        QVERIFY(bed.device.setScreenImage(png));

        bed.w().screenCap();

        // Exactly one critical box, and its whole text is the failure with adb's reason.
        QCOMPARE(bed.prompt()->ofKind("critical").size(), 1);
        QCOMPARE(bed.prompt()->texts(), QStringList{"Failed to pull screenshot: " + reason});
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Hidden entries count too, so any partial file left by the failed pull shows here; only
        // the filler may remain.
        QCOMPARE(left, fault == "full" ? QStringList{"filler.bin"} : QStringList());
        // The shot on the device is removed even though the pull failed.
        QVERIFY(QDir(bed.device.hostPath("/data/local/tmp")).entryList({"*.png"}).isEmpty());
        // The log line names the folder and adb's reason; on a mismatch the whole log is printed.
        QVERIFY2(bed.window->logLines().join("\n").contains("Error: screenshot not pulled to " + folder + ": " + reason),
                 qPrintable(bed.window->logLines().join("\n")));
    }

    // The removal is judged by its marker: a device that goes while it runs
    // is not taken for one that removed the shot.
    void screenshotRemovalUnconfirmed()
    {
        Bed bed;
        Options options;
        options.pulldir = bed.dir.filePath("shots");
        QVERIFY(QDir().mkpath(options.pulldir));
        // The device stops while it runs the rm -f command, so the removal never gets its answer.
        bed.device.setStopDuringCommand("rm -f", 0);
        QVERIFY(openBed(bed, options));

        bed.w().screenCap();

        const QStringList shots = QDir(options.pulldir).entryList(QDir::Files);
        QCOMPARE(shots.size(), 1);
        const QStringList texts = bed.prompt()->texts();
        // One box: the copy is reported and the unconfirmed removal is added to the same text, not
        // shown apart.
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith("Screenshot " + shots.first() + " copied to " + options.pulldir
                                          + "\nIts removal from the device was not confirmed ("),
                 qPrintable(texts.first()));
        // The reason inside the parentheses is not checked; the text ends with the shot's path on
        // the device.
        QVERIFY(texts.first().endsWith("): /data/local/tmp/" + shots.first()));
    }

    void rebootDropsAndComesBack()
    {
        Bed bed;
        QVERIFY(openBed(bed));
        // Answers Yes to the reboot confirmation.
        bed.prompt()->queueButton(Prompt::Yes);

        bed.w().on_actionReboot_triggered();

        // After the reboot the record shows Disconnected and adb no longer lists the serial.
        QCOMPARE(bed.status(), QString("Disconnected"));
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString());
        QVERIFY(bed.env()->logLines().contains("disconnect: " + bed.device.serial()));
        // The device went down and is listening again: it connects as before.
        QVERIFY(bed.device.recordedServices().contains("reboot:"));
        // Connect is retried until the device listens again, up to 15 s, and then its device state
        // is awaited before the program's own connect.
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
        // The text mixes apostrophes, double quotes, a percent sign, an ampersand, $() and
        // backticks.
        bed.prompt()->queueText("it's \"50%\" & $(reboot); `id`");

        bed.w().on_actionSend_text_triggered();

        // One input text event arrives: blanks become %s and every other character is as typed, so
        // no shell on the way expanded or ran anything.
        QCOMPARE(bed.device.inputEvents(), QStringList{"text it's%s\"50%\"%s&%s$(reboot);%s`id`"});
    }

    void timersAreReadBack_data()
    {
        QTest::addColumn<int>("sdk");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sleep");
        // SDK 27 uses secure sleep_timeout and SDK 30 the global switch; sleep is the value the
        // sleepOff button writes for each.
        QTest::newRow("android 8.1") << 27 << "secure" << "sleep_timeout" << "0";
        QTest::newRow("android 11") << 30 << "global" << "stay_on_while_plugged_in" << "1";
    }
    void timersAreReadBack()
    {
        QFETCH(int, sdk);
        QFETCH(QString, nameSpace);
        QFETCH(QString, key);
        QFETCH(QString, sleep);
        Bed bed;
        QVERIFY(openBed(bed));
        // The SDK is set after the bed is open and before the timers action reads it.
        QVERIFY(bed.device.setSdk(sdk));
        QString shownScreen;
        bed.prompt()->queueDialog([&](QDialog* dialog) {
            // The dialog shows the device's current screen_off_timeout, read back before any
            // write.
            shownScreen = dialog->findChild<QLineEdit*>("screenEdit")->text();
            // sleepOff and screenOn pick preset values, which the checks then look for on the
            // device.
            dialog->findChild<QRadioButton*>("sleepOff")->click();
            dialog->findChild<QRadioButton*>("screenOn")->click();
            return int(QDialog::Accepted);
        });

        bed.w().pushTimers_clicked();

        QCOMPARE(shownScreen, QString("600000"));
        QCOMPARE(bed.device.setting(nameSpace, key), sleep);
        QCOMPARE(bed.device.setting("system", "screen_off_timeout"), QString("300000"));
        // The last box repeats both values exactly as they were written.
        QCOMPARE(bed.prompt()->texts().last(),
                 QString("Sleep/Screensaver values adjusted\n\nSleep: " + sleep + "\nScreensaver: 300000"));
    }

    // What the user types reaches the device as the plain number it is, and
    // the box says that number.
    void timersSendTheNumberTyped_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<int>("sdk");
        QTest::addColumn<QString>("sleepText");
        QTest::addColumn<QString>("screenText");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sleep");
        QTest::addColumn<QString>("screen");
        // Blanks are trimmed and the leading zero dropped, so " 0600000 " is sent as 600000;
        // 2147483647, the largest int, is taken as is.
        QTest::newRow("v2: blanks and leading zeros") << EmulatedDevice::ShellProtocol::V2 << 28 << " 0600000 "
                                                      << "2147483647" << "secure" << "sleep_timeout" << "600000"
                                                      << "2147483647";
        // -1 is taken for sleep, and the tab before the screen value is trimmed.
        QTest::newRow("v1: never sleep") << EmulatedDevice::ShellProtocol::V1 << 28 << "-1" << "\t300000"
                                         << "secure" << "sleep_timeout" << "-1" << "300000";
        // On SDK 30 the sleep field writes the global switch; 7 lies within its 0 to 15 range, and
        // 0 is a valid screen value.
        QTest::newRow("v1: android 11 switch") << EmulatedDevice::ShellProtocol::V1 << 30 << "7" << "0"
                                               << "global" << "stay_on_while_plugged_in" << "7" << "0";
    }
    void timersSendTheNumberTyped()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(int, sdk);
        QFETCH(QString, sleepText);
        QFETCH(QString, screenText);
        QFETCH(QString, nameSpace);
        QFETCH(QString, key);
        QFETCH(QString, sleep);
        QFETCH(QString, screen);
        Bed bed;
        Options options;
        options.protocol = protocol;
        QVERIFY(openBed(bed, options));
        QVERIFY(bed.device.setSdk(sdk));
        bed.prompt()->queueDialog([&](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("sleepEdit")->setText(sleepText);
            dialog->findChild<QLineEdit*>("screenEdit")->setText(screenText);
            return int(QDialog::Accepted);
        });

        bed.w().pushTimers_clicked();

        QCOMPARE(bed.device.setting(nameSpace, key), sleep);
        QCOMPARE(bed.device.setting("system", "screen_off_timeout"), screen);
        const RecordingPrompt::Shown shown = bed.prompt()->shown.last();
        // Kind and text are compared together, so a warning with the right text would still fail.
        QCOMPARE(shown.kind + ":" + shown.text,
                 "information:Sleep/Screensaver values adjusted\n\nSleep: " + sleep + "\nScreensaver: " + screen);
    }

    // A value the device cannot use is refused before anything is sent: the
    // box names the field and what it takes, and the device keeps its values.
    void timersRefuseWhatTheDeviceCannotUse_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<int>("sdk");
        QTest::addColumn<QString>("sleepText");
        QTest::addColumn<QString>("screenText");
        QTest::addColumn<QString>("box");
        const auto v1 = EmulatedDevice::ShellProtocol::V1;
        const auto v2 = EmulatedDevice::ShellProtocol::V2;
        // Sleep takes -1 to 2147483647 and the screensaver 0 to 2147483647; the SDK 30 switch
        // takes 0 to 15, as the last row's text says.
        const QString sleepTakes = ". It takes a whole number from -1 to 2147483647 (milliseconds; -1 never sleeps).";
        const QString screenTakes = ". It takes a whole number from 0 to 2147483647 (milliseconds).";
        const QString nothing = "\n\nNothing was sent to the device.";
        // A minus with no digits, a plus sign and an exponent are each refused as not whole
        // numbers, with the text quoted as typed.
        QTest::newRow("v2: a minus alone") << v2 << 28 << "-" << "300000"
                                           << "Sleep: \"-\" is not a whole number" + sleepTakes + nothing;
        QTest::newRow("v1: a plus sign") << v1 << 28 << "+7" << "300000"
                                         << "Sleep: \"+7\" is not a whole number" + sleepTakes + nothing;
        QTest::newRow("v2: an exponent") << v2 << 28 << "1e5" << "300000"
                                         << "Sleep: \"1e5\" is not a whole number" + sleepTakes + nothing;
        // Numbers beyond int are called out of range without quotes, and both fields are reported
        // in one box, Sleep first.
        QTest::newRow("v1: above int, both fields")
            << v1 << 28 << "12345678901" << "9999999999"
            << "Sleep: 12345678901 is out of range" + sleepTakes + "\nScreensaver: 9999999999 is out of range"
                + screenTakes + nothing;
        // An empty field is reported as no value.
        QTest::newRow("v2: an empty field") << v2 << 28 << "1200000" << ""
                                            << "Screensaver: no value" + screenTakes + nothing;
        // 1200000 would be fine for sleep_timeout but is out of range for the SDK 30 switch.
        QTest::newRow("v1: a timeout for the android 11 switch")
            << v1 << 30 << "1200000" << "300000"
            << "Sleep: 1200000 is out of range. It takes a whole number from 0 to 15 (0 lets the device sleep; 1 to "
               "15 keep it awake while it charges)." + nothing;
    }
    void timersRefuseWhatTheDeviceCannotUse()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(int, sdk);
        QFETCH(QString, sleepText);
        QFETCH(QString, screenText);
        QFETCH(QString, box);
        Bed bed;
        Options options;
        options.protocol = protocol;
        QVERIFY(openBed(bed, options));
        QVERIFY(bed.device.setSdk(sdk));
        // Above SDK 29 the sleep field belongs to the global switch, otherwise to secure
        // sleep_timeout, as in timersAreReadBack's rows.
        const QString nameSpace = sdk > 29 ? "global" : "secure";
        const QString key = sdk > 29 ? "stay_on_while_plugged_in" : "sleep_timeout";
        // Values read before the action, to show afterwards that nothing changed.
        const QString sleepBefore = bed.device.setting(nameSpace, key);
        const QString screenBefore = bed.device.setting("system", "screen_off_timeout");
        bed.prompt()->queueDialog([&](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("sleepEdit")->setText(sleepText);
            dialog->findChild<QLineEdit*>("screenEdit")->setText(screenText);
            return int(QDialog::Accepted);
        });

        bed.w().pushTimers_clicked();

        const RecordingPrompt::Shown shown = bed.prompt()->shown.last();
        QCOMPARE(shown.kind + ":" + shown.text, "critical:" + box);
        // No settings put command reached the device at all, for either key.
        for (const QString& service : bed.device.recordedServices())
            QVERIFY2(!service.contains("settings put"), qPrintable(service));
        QCOMPARE(bed.device.setting(nameSpace, key), sleepBefore);
        QCOMPARE(bed.device.setting("system", "screen_off_timeout"), screenBefore);
        QVERIFY(!bed.env()->logLines().contains("Sleep/Screensaver values adjusted"));
    }

    // The device refuses one of the two writes with its own answer: the box
    // and the log say which value it took and which it did not.
    void timersPartlyRefused_data()
    {
        QTest::addColumn<int>("sdk");
        QTest::addColumn<QString>("refusedSpace");
        QTest::addColumn<QString>("refusedKey");
        QTest::addColumn<QString>("writtenSpace");
        QTest::addColumn<QString>("writtenKey");
        QTest::addColumn<QString>("written"); // the value the device takes
        QTest::addColumn<QString>("kept");    // the refused key's value before and after
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("logLine");
        // SDK 28 with sleep_timeout refused: the screensaver takes screenOn's 300000 and sleep
        // keeps its earlier -1.
        QTest::newRow("sleep refused") << 28 << "secure" << "sleep_timeout" << "system" << "screen_off_timeout"
                                       << "300000" << "-1"
                                       << "Screensaver value adjusted: 300000\nSleep value not adjusted. See log."
                                       << "Screensaver value adjusted, Sleep value not adjusted";
        // SDK 30 with screen_off_timeout refused: the switch takes 1 from sleepOff and the
        // screensaver keeps 600000.
        QTest::newRow("screensaver refused") << 30 << "system" << "screen_off_timeout" << "global"
                                             << "stay_on_while_plugged_in" << "1" << "600000"
                                             << "Sleep value adjusted: 1\nScreensaver value not adjusted. See log."
                                             << "Sleep value adjusted, Screensaver value not adjusted";
    }
    void timersPartlyRefused()
    {
        QFETCH(int, sdk);
        QFETCH(QString, refusedSpace);
        QFETCH(QString, refusedKey);
        QFETCH(QString, writtenSpace);
        QFETCH(QString, writtenKey);
        QFETCH(QString, written);
        QFETCH(QString, kept);
        QFETCH(QString, box);
        QFETCH(QString, logLine);
        Bed bed;
        QVERIFY(openBed(bed));
        QVERIFY(bed.device.setSdk(sdk));
        // The device answers a write of that one key with its own exception instead of storing it.
        QVERIFY(bed.device.refuseSetting(refusedSpace, refusedKey));
        bed.prompt()->queueDialog([](QDialog* dialog) {
            dialog->findChild<QRadioButton*>("sleepOff")->click();
            dialog->findChild<QRadioButton*>("screenOn")->click();
            return int(QDialog::Accepted);
        });

        bed.w().pushTimers_clicked();

        QCOMPARE(bed.device.setting(writtenSpace, writtenKey), written);
        QCOMPARE(bed.device.setting(refusedSpace, refusedKey), kept);
        const RecordingPrompt::Shown shown = bed.prompt()->shown.last();
        QCOMPARE(shown.kind + ":" + shown.text, "critical:" + box);
        const QStringList log = bed.env()->logLines();
        // The log line names which value was taken and which was not; on a mismatch the whole log
        // is printed.
        QVERIFY2(log.contains(logLine), qPrintable(log.join('\n')));
        // The device's own answer, for the reader of the log.
        QCOMPARE(log.filter("java.lang.SecurityException: Permission denial: writing to settings").size(), 1);
        QVERIFY(!log.contains("Sleep/Screensaver values adjusted"));
    }

    void wirelessAdbThroughTcpip_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("connected") << true;
        QTest::newRow("refused") << false;
    }
    void wirelessAdbThroughTcpip()
    {
        QFETCH(bool, reachable);
        Bed bed;
        Options options;
        // The record names the device by serial, as a USB device, so tcpip is sent to a device
        // that is not yet connected over the network.
        options.usb = true;
        // On 127.0.0.1 the device does not listen after tcpip at port 5555.
        options.wirelessAddress = reachable ? EmulatedDevice::freeLoopbackAddress(5555) : QStringLiteral("127.0.0.1");
        QVERIFY(openBed(bed, options));
        const QString address = options.wirelessAddress;
        const QString label = enableWireless(bed);
        QCOMPARE(bed.prompt()->shown.size(), 2);

        // The dialog names the address the program found on the device.
        QCOMPARE(label, "Device IP: " + address);
        // tcpip:5555 is sent in both rows, even when the later connect fails.
        QVERIFY(bed.device.recordedServices().contains("tcpip:5555"));
        const RecordingPrompt::Shown result = bed.prompt()->shown.last();
        if (reachable) {
            QCOMPARE(result.kind + ":" + result.text, "information:Wireless ADB enabled for " + address);
            // Connected, then disconnected again.
            QVERIFY(bed.env()->logLines().contains("adb connect: connected to " + address + ":5555"));
            // After a good connect the address is disconnected again, so adb lists no state for
            // it.
            QCOMPARE(bed.adb->deviceState(address + ":5555"), QString());
        } else {
            QCOMPARE(result.kind + ":" + result.text, "warning:Failed to connect over TCP/IP to " + address);
        }
        // The connection by serial stays in device state either way.
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString("device"));
    }

    // Android 9 lists a bound service by its label only; Android 11 by its
    // component, bound and enabled.
    void launcherServiceIsEnabledAndDisabled_data()
    {
        QTest::addColumn<int>("sdk");
        QTest::addColumn<QString>("label");
        QTest::newRow("Android 9") << 28 << "Projectivy Launcher";
        // An app without a label must still be found active on Android 9.
        QTest::newRow("Android 9, app without a label") << 28 << "";
        QTest::newRow("Android 11") << 30 << "Projectivy Launcher";
    }
    void launcherServiceIsEnabledAndDisabled()
    {
        QFETCH(int, sdk);
        QFETCH(QString, label);
        const QString component =
            "com.spocky.projengmenu/com.spocky.projengmenu.services.ProjectivyAccessibilityService";
        Bed bed;
        QVERIFY(openBed(bed));
        QVERIFY(bed.device.setSdk(sdk));
        // Installs the launcher package on the device with the row's label.
        QVERIFY(bed.device.addPackage("com.spocky.projengmenu", "4.66", 466, false, label));
        // choose builds a dialog answer that checks only the radio button whose text is the choice
        // and unchecks the others.
        const auto choose = [](const QString& choice) {
            return [choice](QDialog* dialog) {
                for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
                    radio->setChecked(radio->text() == choice);
                return int(QDialog::Accepted);
            };
        };

        bed.prompt()->queueDialog(choose("Enable Accessibility"));
        bed.w().projectivyAccess();
        // With no list before, enabling writes the component alone and the check that follows
        // finds it active.
        QCOMPARE(bed.device.setting("secure", "enabled_accessibility_services"), component);
        QCOMPARE(bed.prompt()->texts().last(), QString("Service is active"));

        // Another service is put ahead of the component, so disabling has to keep it.
        QVERIFY(bed.device.setSetting("secure", "enabled_accessibility_services", "com.example/.Reader:" + component));
        bed.prompt()->queueDialog(choose("Disable Accessibility"));
        bed.w().projectivyAccess();
        QCOMPARE(bed.device.setting("secure", "enabled_accessibility_services"), QString("com.example/.Reader"));
        QCOMPARE(bed.prompt()->texts().last(), QString("Service not active"));
    }

    // Every check of the tools on a device that has gone (it stopped after it
    // was connected) or that refuses this computer: adb's error is told as
    // the device not being reached, never read as "not installed", "not
    // there", a value or a success, and nothing follows it.
    void checksOnADeviceThatDoesNotAnswer_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("unauthorized");
        QTest::addColumn<bool>("forgotten"); // adb no longer lists the device that went
        const QList<QPair<const char*, Action>> actions{
            {"launcher's package check", Action::LauncherEnable},
            {"busybox check", Action::Busybox},
            {"Reinstall Busybox", Action::ReinstallBusybox},
            {"timers", Action::Timers},
            {"send text", Action::SendText},
            {"start app", Action::StartApp},
            {"stop app", Action::StopApp},
            {"remount", Action::Remount},
        };
        for (const auto& action : actions) {
            // Device gone: it stopped after it was connected, and adb still lists it.
            QTest::addRow("%s, device gone", action.first) << int(action.second) << false << false;
            // "error: device '127.0.0.1:PORT' not found": its digits are no value.
            QTest::addRow("%s, device not found", action.first) << int(action.second) << false << true;
            // Unauthorized: the device keeps running, and adb refuses every command.
            QTest::addRow("%s, unauthorized", action.first) << int(action.second) << true << false;
        }
    }
    void checksOnADeviceThatDoesNotAnswer()
    {
        QFETCH(int, action);
        QFETCH(bool, unauthorized);
        QFETCH(bool, forgotten);
        Bed bed;
        Options options;
        options.unauthorized = unauthorized;
        QVERIFY(openBed(bed, options));
        const QString serial = bed.device.serial();
        // An unauthorized device stays up; its refusal alone is the failure being checked.
        if (!unauthorized)
            QVERIFY(bed.device.stop());
        if (forgotten)
            QVERIFY(bed.adb->run({"disconnect", serial}).text().startsWith("disconnected"));
        const auto acceptDialog = [](QDialog*) { return int(QDialog::Accepted); };

        switch (Action(action)) {
        case Action::LauncherEnable:
            bed.prompt()->queueDialog([](QDialog* dialog) {
                // Checks the first radio button and accepts, so the action goes on to its package
                // check.
                dialog->findChildren<QRadioButton*>().first()->setChecked(true);
                return int(QDialog::Accepted);
            });
            bed.w().projectivyAccess();
            break;
        case Action::Busybox:
            // The check must say false when it gets adb's error, not take the error for busybox
            // being there.
            QVERIFY(!bed.w().is_busybox());
            break;
        case Action::ReinstallBusybox:
            bed.prompt()->queueButton(Prompt::Yes);
            // The reinstall must report failure on the unreachable device.
            QVERIFY(!bed.w().on_actionReiinstall_Busybox_triggered("Busybox not found. Install?"));
            break;
        case Action::Timers:
            bed.prompt()->queueDialog(acceptDialog);
            bed.w().pushTimers_clicked();
            QVERIFY(bed.prompt()->ofKind("dialog").isEmpty()); // no values to show
            break;
        case Action::SendText:
            bed.prompt()->queueText("hello");
            bed.w().on_actionSend_text_triggered();
            break;
        case Action::StartApp:
            bed.prompt()->queueDialog(acceptDialog);
            bed.w().startapp_clicked();
            break;
        case Action::StopApp:
            bed.prompt()->queueDialog(acceptDialog);
            bed.w().stopapp_clicked();
            break;
        case Action::Remount:
            bed.w().on_actionMount_system_RW_triggered();
            break;
        }

        // At least one box was shown, and the last one is the box judged.
        QVERIFY(!bed.prompt()->shown.isEmpty());
        const RecordingPrompt::Shown box = bed.prompt()->shown.last();
        QVERIFY2(box.kind == "critical" || box.kind == "warning", qPrintable(box.kind + ": " + box.text));
        const QString reached = "The device cannot be reached: ";
        // The text may open the box or follow a line break after other text.
        QVERIFY2(box.text.startsWith(reached) || box.text.contains("\n" + reached), qPrintable(box.text));
        // adb's own words, not a number made of its digits.
        if (unauthorized)
            QVERIFY2(box.text.contains("device unauthorized"), qPrintable(box.text));
        if (forgotten)
            QVERIFY2(box.text.contains("device '" + serial + "' not found"), qPrintable(box.text));
        // No box may claim an install, a missing app or an adjusted value.
        for (const QString& text : bed.prompt()->texts()) {
            QVERIFY2(!text.startsWith("busybox install failed") && text != "Busybox installed."
                         && text != "Projectivy not installed" && !text.contains("adjusted"),
                     qPrintable(text));
        }
    }

    // The device goes away while the accessibility list is read: the empty
    // answer is no list, nothing is written, and the user's other services
    // stay.
    void launcherKeepsTheListWhenTheReadGetsNoAnswer_data() { addShellProtocolRows(); }
    void launcherKeepsTheListWhenTheReadGetsNoAnswer()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        Bed bed;
        // Built but not opened, so the SDK, the package and the list are on the device before it
        // starts.
        QVERIFY(bed.build(protocol));
        const QString services = "com.example/.Reader:com.example.other/.Magnifier";
        QVERIFY(bed.device.setSdk(30));
        QVERIFY(bed.device.addPackage("com.spocky.projengmenu", "4.66", 466));
        QVERIFY(bed.device.setSetting("secure", "enabled_accessibility_services", services));
        // The device stops when the list is read, so the read gets an empty answer.
        bed.device.setStopDuringCommand("settings get secure enabled_accessibility_services", 0);
        Options options;
        options.protocol = protocol;
        QVERIFY(openBuiltBed(bed, options));
        bed.prompt()->queueDialog([](QDialog* dialog) {
            dialog->findChildren<QRadioButton*>().first()->setChecked(true);
            return int(QDialog::Accepted);
        });

        bed.w().projectivyAccess();

        // The empty read ends in a critical box saying the device cannot be reached.
        QCOMPARE(bed.prompt()->shown.last().kind, QString("critical"));
        QVERIFY2(bed.prompt()->shown.last().text.startsWith("The device cannot be reached: "),
                 qPrintable(bed.prompt()->shown.last().text));
        // The list keeps both other services, and no settings put was sent.
        QCOMPARE(bed.device.setting("secure", "enabled_accessibility_services"), services);
        QVERIFY(!bed.device.recordedServices().join('\n').contains("settings put"));
    }

    // "ip route" lists a VPN's tunnel before Wi-Fi: the Wi-Fi address is the
    // one connected to. With no route at all, nothing is sent.
    void wirelessAdbTakesTheWifiRoute()
    {
        Bed bed;
        Options options;
        options.usb = true;
        options.wirelessAddress = EmulatedDevice::freeLoopbackAddress(5555);
        const QString address = options.wirelessAddress;
        QVERIFY(bed.build(options.protocol));
        QVERIFY(bed.device.setWirelessAddress(address));
        // The tunnel route comes first; the wlan route's src is the loopback address the device
        // listens on, so connecting to it works.
        QVERIFY(bed.device.setRouteTable({"10.8.0.0/24 dev tun0 proto kernel scope link src 10.8.0.2",
                                          "127.0.0.0/8 dev wlan0 proto kernel scope link src " + address}));
        QVERIFY(openBuiltBed(bed, options));
        const QString label = enableWireless(bed);
        QCOMPARE(bed.prompt()->shown.size(), 2);

        QCOMPARE(label, "Device IP: " + address);
        // The result box names the wlan address, not the tunnel's.
        QCOMPARE(bed.prompt()->shown.last().text, "Wireless ADB enabled for " + address);
    }

    void wirelessAdbWithoutARouteSendsNothing_data() { addShellProtocolRows(); }
    void wirelessAdbWithoutARouteSendsNothing()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        Bed bed;
        Options options;
        options.usb = true;
        options.protocol = protocol;
        QVERIFY(bed.build(protocol));
        // An empty route table leaves the device with no src address to find.
        QVERIFY(bed.device.setRouteTable({}));
        QVERIFY(openBuiltBed(bed, options));
        bed.prompt()->queueDialog([](QDialog*) { return int(QDialog::Accepted); });

        WirelessAdb wireless(bed.w());
        // A short delay and a 200 ms wait give the action time to show its box.
        wireless.setConnectDelay(10);
        wireless.enable();
        QTest::qWait(200);

        QCOMPARE(bed.prompt()->shown.size(), 1); // the box, and no dialog
        QCOMPARE(bed.prompt()->shown.first().text,
                 QString("The device has no network address, so it was not switched to TCP/IP.\n"
                         "Connect it to Wi-Fi first."));
        // tcpip was never sent, and the connection by serial is untouched.
        QVERIFY(!bed.device.recordedServices().contains("tcpip:5555"));
        QCOMPARE(bed.adb->deviceState(bed.device.serial()), QString("device"));
    }

    // Start and Stop App are told only with the device's word.
    void startAndStopAreProven_data() { addShellProtocolRows(); }
    void startAndStopAreProven()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        Bed bed;
        Options options;
        options.protocol = protocol;
        QVERIFY(openBed(bed, options));
        // type builds a dialog answer that fills the packagename field with the given text.
        const auto type = [](const QString& text) {
            return [text](QDialog* dialog) {
                dialog->findChild<QLineEdit*>("packagename")->setText(text);
                return int(QDialog::Accepted);
            };
        };
        // A component whose class starts with a dot.
        bed.prompt()->queueDialog(type("org.xbmc.kodi/.Splash"));
        bed.w().startapp_clicked();
        // Success is judged by the device running the package and by no warning being shown.
        QVERIFY(bed.device.isRunningPackage("org.xbmc.kodi"));
        QCOMPARE(bed.prompt()->ofKind("warning").size(), 0);

        bed.prompt()->queueDialog(type("org.xbmc.kodi"));
        bed.w().stopapp_clicked();
        QVERIFY(!bed.device.isRunningPackage("org.xbmc.kodi"));
        QCOMPARE(bed.prompt()->ofKind("warning").size(), 0);

        // am says in words that the activity does not exist (with exit code
        // 1, which shell v1 does not carry).
        bed.prompt()->queueDialog(type("com.none/.Main"));
        bed.w().startapp_clicked();
        // am's own words reach the warning, with the short class .Main expanded to com.none.Main.
        QCOMPARE(bed.prompt()->ofKind("warning").size(), 1);
        QCOMPARE(bed.prompt()->shown.last().text,
                 QString("Failed to start application.\nActivity class {com.none/com.none.Main} does not exist."));
    }
};

// QTEST_MAIN gives the test a full application object, which the main window and its dialogs need.
QTEST_MAIN(ToolsEndToEndTest)
#include "tst_tools_e2e.moc"
