/*
 * Drives the main window's device actions (screenshot, reboot, system information, the package
 * name of an APK, and remounting the system partition) through WindowBed, whose scenario answers
 * each adb call whose arguments match a registered regular expression. Each test registers
 * answers, opens the bed, adds a connected device, triggers a window slot, and then checks the adb
 * calls recorded for the serial, the prompts the recording prompt showed, the log lines and the
 * files on disk. Device commands that must prove success end with an echo of morvane-done or
 * morvane-failed plus the exit status, and the scripted answers print those lines. cleanup runs
 * MORVANE_VERIFY_NO_CHILDREN after every test.
 */
#include "windowbed.h"

#include "tools/devicetools.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>
#include "testenv.h"

#include <QtTest>

namespace {

// Every call to the network device starts with -s and its serial, the address plus port 5555; the
// pattern is anchored at the start, its dots are escaped, and the trailing blank keeps a longer
// serial from matching.
const QString serialArgs = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 ");

bool writeFile(const QString& path, const QByteArray& data)
{
    // Creates the parent folders first, so tests can write into folders that do not exist yet,
    // such as "apk files" under tmp.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only if the file opened and every byte was written; callers wrap it in QVERIFY where a
    // failed write would spoil the test.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so a comparison against expected
    // content fails instead of aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a process whose command line mentions text is running.
bool processRunning(const QString& text)
{
    // Linux only: each numeric entry under /proc is a running process.
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        // toInt gives 0 for entries such as "self", which are skipped; cmdline holds the process
        // arguments separated by NUL bytes, and the text is matched as UTF-8 anywhere in them.
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

} // namespace

// Screenshot, reboot, system information, the APK package name and the
// mounts against the adb stand-in.
namespace {

// The end of a proven device command, and the line the device prints when it succeeded.
const QString provenEnd = QStringLiteral(" && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$");
// The answer a device prints for a proven command that succeeded.
const QString doneLine = QStringLiteral("morvane-done\n");

} // namespace

// Each slot builds its own WindowBed, so no scenario, device row or prompt queue carries over
// between tests.
class DeviceToolsTest : public QObject
{
    Q_OBJECT

    // The screenshot is named after the clock: the stand-in's device holds
    // one for each second the action may take, so the pull finds its file.
    static void stockScreenshots(const QString& deviceRoot)
    {
        // The clock is read once; files are made for every second from one before it to 29 after,
        // 31 in all, and each file's content is "\x89PNG " plus its own name, so a test can tell
        // which one was pulled.
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = -1; second < 30; ++second) {
            const QString name = now.addSecs(second).toString("yyyyMMdd_HHmmss") + ".png";
            // The device's /data/local/tmp is kept under deviceRoot, where the pull effect finds
            // the file the screencap named.
            writeFile(deviceRoot + "/data/local/tmp/" + name, "\x89PNG " + name.toLatin1());
        }
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void screenshotArrivesAndIsRemoved_data()
    {
        // The first row has blanks and a nested folder, so the paths must survive quoting; the
        // second row sets no pulldir, leaving the download setting as the destination.
        QTest::addColumn<QString>("pulldir"); // empty: the "download" setting
        QTest::newRow("pull folder with blanks") << "my shots/Box 1";
        QTest::newRow("download setting") << "";
    }
    void screenshotArrivesAndIsRemoved()
    {
        QFETCH(QString, pulldir);
        WindowBed bed;
        const QString root = bed.env().tmp() + "/device";
        bed.scenario().setDeviceRoot(root);
        // screencap only prints the done line; the pull row carries the Pull effect, which copies
        // the device file, and rm answers done.
        bed.scenario().addRegex(serialArgs + "shell screencap -p ", "morvane-done\n");
        bed.scenario().addRegex(serialArgs + "pull ", "/data/local/tmp/shot.png: 1 file pulled, 0 skipped. 2.1 MB/s (14 bytes in 0.001s)\n")
            .effect(AdbStubScenario::Effect::Pull);
        bed.scenario().addRegex(serialArgs + "shell rm -f ", "morvane-done\n");
        stockScreenshots(root);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const QString download = bed.env().home() + "/Downloads here";
        QVERIFY(QDir().mkpath(download));
        // The download setting is always written; a pulldir on the device row takes precedence
        // over it, as the first data row checks.
        bed.env().writeSettings({{"download", download}});
        QString folder = download;
        if (!pulldir.isEmpty()) {
            folder = bed.env().home() + "/" + pulldir;
            QVERIFY(QDir().mkpath(folder));
            QSqlQuery query;
            // Sets pulldir on every device row; this bed holds only Box.
            QVERIFY(query.exec("UPDATE device SET pulldir = '" + folder + "'"));
        }

        bed.window().screenCap();

        const QList<QStringList> calls = bed.deviceCalls("192.168.1.50:5555");
        // Exactly three calls: capture, pull, remove.
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(0).mid(0, 3), (QStringList{"shell", "screencap", "-p"}));
        const QString onDevice = calls.at(0).value(3);
        // The device file is named after the clock, 8 digits, an underscore and 6 digits, and is
        // passed as one single-quoted argument.
        const QRegularExpression named("^'/data/local/tmp/(\\d{8}_\\d{6}\\.png)'$");
        const QString name = named.match(onDevice).captured(1);
        QVERIFY2(!name.isEmpty(), qPrintable(onDevice));
        // The quoted path is followed by the proven-command tail, which arrives split into
        // separate arguments.
        QCOMPARE(calls.at(0).mid(4), (QStringList{"&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
        // Pulled into a file of the program's own beside it, then named.
        QCOMPARE(calls.at(1).mid(0, 2), (QStringList{"pull", "/data/local/tmp/" + name}));
        // The pull goes to a hidden file with the prefix .morvane-screenshot- inside the
        // destination, not straight to the final name.
        QVERIFY2(calls.at(1).value(2).startsWith(folder + "/.morvane-screenshot-"), qPrintable(calls.at(1).join(' ')));
        QCOMPARE(calls.at(2), (QStringList{"shell", "rm", "-f", onDevice, "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
        // Listing hidden files too shows that the temporary file was renamed and nothing else was
        // left behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QCOMPARE(readFile(folder + "/" + name), "\x89PNG " + name.toLatin1());
        QCOMPARE(bed.prompt().texts(), QStringList{"Screenshot " + name + " copied to " + folder});
        // One information box names the final file and folder.
        QCOMPARE(bed.prompt().shown.first().kind, QString("information"));
    }

    // Shots of the same second, or files of the user's under a screenshot's
    // name, stay as they are: the new one takes the next free name.
    void screenshotReplacesNoFile()
    {
        WindowBed bed;
        const QString root = bed.env().tmp() + "/device";
        bed.scenario().setDeviceRoot(root);
        bed.scenario().addRegex(serialArgs + "shell screencap -p ", "morvane-done\n");
        bed.scenario().addRegex(serialArgs + "pull ", "/data/local/tmp/shot.png: 1 file pulled, 0 skipped.\n")
            .effect(AdbStubScenario::Effect::Pull);
        bed.scenario().addRegex(serialArgs + "shell rm -f ", "morvane-done\n");
        stockScreenshots(root);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const QString folder = bed.env().home() + "/shots";
        bed.env().writeSettings({{"download", folder}});
        // For every second stockScreenshots covers, the user already owns stamp.png and
        // stamp-2.png: 31 seconds times 2 gives 62 files, so whichever second the capture takes,
        // the first free name is stamp-3.png.
        QMap<QString, QByteArray> theirs;
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = -1; second < 30; ++second) {
            const QString stamp = now.addSecs(second).toString("yyyyMMdd_HHmmss");
            theirs.insert(stamp + ".png", "the user's own " + stamp.toLatin1());
            theirs.insert(stamp + "-2.png", "the user's second " + stamp.toLatin1());
        }
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
            QVERIFY(writeFile(folder + "/" + it.key(), it.value()));

        bed.window().screenCap();

        // None of the user's files was overwritten.
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
            QCOMPARE(readFile(folder + "/" + it.key()), it.value());
        const QString onDevice = bed.deviceCalls("192.168.1.50:5555").value(0).value(3);
        // onDevice reads "'/data/local/tmp/" followed by the stamp: the quote and the folder are
        // 17 characters, and the stamp is 8 + 1 + 6 = 15.
        const QString stamp = onDevice.mid(17, 15);
        // 62 files of the user's plus the one new screenshot, with no temporary file left over.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), theirs.size() + 1);
        // The content written by stockScreenshots carries the device name stamp.png, proving that
        // the pulled shot landed under the -3 name.
        QCOMPARE(readFile(folder + "/" + stamp + "-3.png"), "\x89PNG " + stamp.toLatin1() + ".png");
        QCOMPARE(bed.prompt().texts(), QStringList{"Screenshot " + stamp + "-3.png copied to " + folder});
    }

    // A pull folder that is not a folder: nothing is taken, nothing written.
    void screenshotNeedsAnExistingFolder_data()
    {
        // Each row leads to a destination that is not an existing folder.
        QTest::addColumn<QString>("pulldir"); // "FILE": a file of the user's; "": none set
        QTest::newRow("a file") << "FILE";
        QTest::newRow("a folder that is not there") << "no such folder";
        QTest::newRow("none set") << "";
    }
    void screenshotNeedsAnExistingFolder()
    {
        QFETCH(QString, pulldir);
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell screencap -p ", "morvane-done\n");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const QString file = bed.env().home() + "/notes.txt";
        QVERIFY(writeFile(file, "the user's notes"));
        // Maps the row to a destination: FILE gives the path of a regular file, an empty row gives
        // an empty setting, and anything else names a folder under home that is never created.
        const QString folder = pulldir == "FILE" ? file : pulldir.isEmpty() ? QString() : bed.env().home() + "/" + pulldir;
        bed.env().writeSettings({{"download", folder}});
        // The home listing includes hidden entries, so any temporary file or folder the action
        // created would show up in the comparison after it.
        const QStringList before = QDir(bed.env().home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        bed.window().screenCap();

        QCOMPARE(bed.prompt().ofKind("critical").size(), 1);
        QCOMPARE(bed.prompt().texts(), QStringList{"Pull destination does not exist"});
        // Not even screencap runs, so the destination is checked before anything is sent to the
        // device.
        QCOMPARE(bed.deviceCalls("192.168.1.50:5555"), QList<QStringList>());
        QCOMPARE(readFile(file), QByteArray("the user's notes"));
        QCOMPARE(QDir(bed.env().home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void screenshotFailures_data()
    {
        // The capture's answer, the expected box text and the expected number of device calls.
        QTest::addColumn<QString>("capture"); // what screencap prints
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("calls");
        // Without the done line the capture counts as failed, and the box repeats its output; only
        // two calls are made, screencap and rm, so no pull is tried.
        QTest::newRow("capture fails") << "Error: no display" << "Screenshot failed: Error: no display" << 2;
        // Here the capture succeeds but the pull fails, giving three calls.
        QTest::newRow("pull fails") << "morvane-done"
                                    << "Failed to pull screenshot: remote object '/data/local/tmp/shot.png' does not exist"
                                    << 3;
    }
    void screenshotFailures()
    {
        QFETCH(QString, capture);
        QFETCH(QString, box);
        QFETCH(int, calls);
        WindowBed bed;
        bed.scenario().addRegex(serialArgs + "shell screencap -p ", capture + "\n");
        // The pull exits with 1; the box keeps adb's message after the "adb: error: " prefix.
        bed.scenario().addRegex(serialArgs + "pull ", "adb: error: remote object '/data/local/tmp/shot.png' does not exist\n", 1);
        bed.scenario().addRegex(serialArgs + "shell rm -f ", "morvane-done\n");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const QString download = bed.env().home() + "/shots";
        QVERIFY(QDir().mkpath(download));
        bed.env().writeSettings({{"download", download}});

        bed.window().screenCap();

        const QList<QStringList> sent = bed.deviceCalls("192.168.1.50:5555");
        QCOMPARE(sent.size(), calls);
        // Removed from the device either way.
        QCOMPARE(sent.last().mid(0, 4), (QStringList{"shell", "rm", "-f", sent.first().value(3)}));
        QCOMPARE(bed.prompt().ofKind("critical").size(), 1);
        QCOMPARE(bed.prompt().texts(), QStringList{box});
        // The download folder stays empty, with not even a temporary file.
        QCOMPARE(QDir(download).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void rebootDisconnectsTheRebootedDevice_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("serial");
        QTest::newRow("network") << false << "192.168.1.50:5555";
        QTest::newRow("usb") << true << "R58M123";
    }
    void rebootDisconnectsTheRebootedDevice()
    {
        QFETCH(bool, usb);
        QFETCH(QString, serial);
        WindowBed bed;
        // Any serial may reboot; the answer is empty.
        bed.scenario().addRegex("^-s \\S+ reboot$", "");
        bed.scenario().addRegex("^disconnect ", "disconnected %ARGS%\n");
        bed.open();
        QVERIFY(bed.addDevice("Other", "192.168.1.60"));
        // A USB device is addressed by its serial alone, while a network device's serial is its
        // address plus :5555.
        QVERIFY(bed.addConnectedDevice("Box", usb ? "R58M123" : "192.168.1.50", QString(), usb));
        // A second connected device, which the reboot must leave untouched.
        bed.setStatus("Other", "Connected");
        bed.select("Box");
        // Answers the confirmation question with Yes.
        bed.prompt().queueButton(Prompt::Yes);

        bed.window().on_actionReboot_triggered();

        const RecordingPrompt::Shown asked = bed.prompt().shown.value(0);
        QCOMPARE((QStringList{asked.kind, asked.title, asked.text}),
                 (QStringList{"question", "Reboot Device", "Reboot Device?"}));
        // Only the network device is also disconnected after its reboot.
        QList<QStringList> expected{{"-s", serial, "reboot"}};
        if (!usb)
            expected << QStringList{"disconnect", serial};
        QList<QStringList> calls = bed.calls();
        // The table asks for devices, and those calls are not part of the action.
        calls.removeAll({"devices"}); // the table asks about its USB rows
        QCOMPARE(calls, expected);
        QCOMPARE(bed.status("Box"), QString("Disconnected"));
        QCOMPARE(bed.status("Other"), QString("Connected"));
        QCOMPARE(bed.prompt().shown.size(), 1);
        const QStringList log = bed.logLines();
        QVERIFY(log.contains("rebooting device"));
        // The disconnect line is logged only when a disconnect was sent.
        QCOMPARE(log.contains("disconnect: " + serial), !usb);
    }

    void rebootNotConfirmed()
    {
        WindowBed bed;
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        // With No, nothing is sent, the status stays and no reboot is logged.
        bed.prompt().queueButton(Prompt::No);
        bed.window().on_actionReboot_triggered();
        QVERIFY(bed.calls().isEmpty());
        QCOMPARE(bed.status("Box"), QString("Connected"));
        QVERIFY(!bed.logLines().contains("rebooting device"));
    }

    // adb that never answers is ended after the wait; the action then goes
    // on with the device it rebooted, whatever row the user picked meanwhile.
    void rebootThatNeverReturns()
    {
        WindowBed bed;
        // The reboot's answer is held behind a gate that this test never opens, so adb does not
        // return by itself.
        bed.scenario().addRegex("^-s \\S+ reboot$", "").gate(bed.env().gatePath("never"));
        bed.scenario().addRegex("^disconnect ", "disconnected\n");
        bed.open();
        QVERIFY(bed.addDevice("Other", "192.168.1.60"));
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.setStatus("Other", "Connected");
        bed.select("Box");
        bed.prompt().queueButton(Prompt::Yes);
        bool runningDuringWait = false;
        // At 200 ms, within the 600 ms wait, records whether the adb process is still running (its
        // command line contains the scenario's folder) and then selects Other; the disconnect must
        // still go to Box.
        QTimer::singleShot(200, &bed.window(), [&] {
            runningDuringWait = processRunning(bed.env().stubFolder());
            bed.select("Other");
        });

        // DeviceTools is built directly so that the wait can be shortened to 600 ms.
        DeviceTools tools(bed.window());
        tools.setRebootWait(600);
        QElapsedTimer clock;
        clock.start();
        tools.reboot();

        // The wait's timer is a coarse one, which may fire 5 % early.
        QVERIFY2(clock.elapsed() >= 570, qPrintable(QString::number(clock.elapsed())));
        // Far below any gate timeout: the wait ended the call rather than the call ending by
        // itself.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(bed.calls().last(), (QStringList{"disconnect", "192.168.1.50:5555"}));
        QCOMPARE(bed.status("Box"), QString("Disconnected"));
        QCOMPARE(bed.status("Other"), QString("Connected"));
        // The stand-in was ended, not left waiting for its gate.
        QVERIFY(runningDuringWait);
        // After reboot returns, no process whose command line mentions the folder is left.
        QVERIFY(!processRunning(bed.env().stubFolder()));
    }

    void systemInformation()
    {
        WindowBed bed;
        // The getprop answers carry blanks and a carriage return, such as "  arm64-v8a\r\n" and "
        // Google ", which must be trimmed before display.
        bed.scenario().addRegex(serialArgs + "shell getprop ro.product.cpu.abi" + provenEnd, "  arm64-v8a\r\n" + doneLine);
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.version.release" + provenEnd, "11\n" + doneLine);
        bed.scenario().addRegex(serialArgs + "shell getprop ro.product.device" + provenEnd, "sabrina\n" + doneLine);
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.display.id" + provenEnd, "RP1A.201005.004\n" + doneLine);
        bed.scenario().addRegex(serialArgs + "shell getprop ro.product.manufacturer" + provenEnd, " Google \n" + doneLine);
        // The SDK and battery queries are plain calls without the proven tail; the $ anchors the
        // end so a proven form would not match.
        bed.scenario().addRegex(serialArgs + "shell getprop ro.build.version.sdk$", "30\n");
        // Of this battery answer, the expected dialog shows level 64 as charging.
        bed.scenario().addRegex(serialArgs + "shell dumpsys battery$", "Current Battery Service state:\n  AC powered: true\n  status: 2\n  present: true\n  level: 64\n");
        bed.open();
        // The angle brackets check that the device name appears literally in the title and the
        // log, and that labels are plain text.
        QVERIFY(bed.addConnectedDevice("Box <TV>", "192.168.1.50"));
        QStringList labels;
        QString title;
        int width = 0;
        bool modal = false;
        // The dialog callback collects each label's text, marks any label that is not plain text,
        // records the title, maximum width and modality, and accepts.
        bed.prompt().queueDialog([&](QDialog* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                labels << label->text();
                if (label->textFormat() != Qt::PlainText)
                    labels << "<not plain text>";
            }
            title = dialog->windowTitle();
            width = dialog->maximumWidth();
            modal = dialog->windowModality() == Qt::WindowModal;
            return int(QDialog::Accepted);
        });

        bed.window().on_infoArchitecture_triggered();

        const QStringList lines{"Architecture:    arm64-v8a", "Android version: 11",  "Device name:     sabrina",
                                "Device release:  RP1A.201005.004", "Manufacturer:   Google",
                                "Battery level:   64 (charging)", "Scoped storage:  true"};
        // One label per line, in this order.
        QCOMPARE(labels, lines);
        QCOMPARE(title, QString("Box <TV>"));
        QCOMPARE(width, 350);
        QVERIFY(modal);
        const QStringList log = bed.logLines();
        // The log block opens after a line holding a single blank, with the header naming the
        // device.
        const int at = log.indexOf("Device: Box <TV>");
        QVERIFY(at > 0);
        QCOMPARE(log.at(at - 1), QString(" "));
        // After the header come 24 dashes, the seven lines and 24 dashes: 9 lines.
        QCOMPARE(log.mid(at + 1, 9), QStringList{QString(24, '-')} + lines + QStringList{QString(24, '-')});
    }

    void apkPackageName()
    {
        WindowBed bed;
        bed.open();
        // A real APK, made by the aapt that the program uses.
        const QString aapt = QCoreApplication::applicationDirPath() + "/adbfiles/aapt";
        const QString folder = bed.env().tmp() + "/apk files";
        QVERIFY(writeFile(folder + "/AndroidManifest.xml", "<manifest package=\"com.example.probe\"/>\n"));
        QProcess build;
        // Builds an APK from a manifest alone; the output name contains a blank.
        build.start(aapt, {"package", "-f", "-M", folder + "/AndroidManifest.xml", "-F", folder + "/probe it.apk"});
        QVERIFY(build.waitForFinished(30000));
        QCOMPARE(build.exitCode(), 0);
        // A file with an .apk name that is not a zip, so the lookup fails.
        QVERIFY(writeFile(folder + "/notes.apk", "not a zip"));

        bed.prompt().queueFile(folder + "/probe it.apk");
        bed.window().on_actionGet_UID_from_APK_file_triggered();
        const RecordingPrompt::Shown chooser = bed.prompt().shown.value(0);
        // The chooser opens in home with an APK filter followed by an all-files filter.
        QCOMPARE((QStringList{chooser.kind, chooser.title, chooser.text, chooser.items.value(0)}),
                 (QStringList{"getOpenFileName", "Open APK File", bed.env().home(), "APK Files (*.apk);;All Files (*)"}));
        QCOMPARE(bed.prompt().ofKind("information").size(), 1);
        QCOMPARE(bed.prompt().ofKind("information").first().text, QString("com.example.probe"));
        // The found name is logged as well as shown.
        QVERIFY(bed.logLines().contains("package name query: com.example.probe"));

        bed.prompt().clear();
        bed.prompt().queueFile(folder + "/notes.apk");
        bed.window().on_actionGet_UID_from_APK_file_triggered();
        QCOMPARE(bed.prompt().ofKind("critical").size(), 1);
        // The failure box names the full path and points to the log.
        QCOMPARE(bed.prompt().ofKind("critical").first().text,
                 "No package name found in " + folder + "/notes.apk. See log.");

        bed.prompt().clear();
        // With no file queued the chooser returns nothing, and no box follows, so the chooser is
        // the only thing shown.
        bed.window().on_actionGet_UID_from_APK_file_triggered(); // chooser cancelled
        QCOMPARE(bed.prompt().shown.size(), 1);
    }

    // Each step answers either way: su is there or not, the remount done or
    // refused with the device's reason; a device that did not answer is
    // neither unrooted nor remounted.
    void mounts_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("mount");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("box");
        // The su check's answer when su exists: its path followed by the yes marker.
        const QString su = "/system/xbin/su\nmorvane-yes\n";
        QTest::newRow("read-only") << su << "morvane-done\n" << true << "information:/ partition is read-only";
        QTest::newRow("read-write") << su << "morvane-done\n" << false << "information:/ partition is read-write";
        QTest::newRow("ro refused") << su << "mount: Permission denied\n" << true
                                    << "critical:filesystem not remounted r/o!\nPermission denied";
        QTest::newRow("rw refused") << su << "mount: Permission denied\n" << false
                                    << "critical:filesystem not mounted read-write\nPermission denied";
        // Without root the mount is never tried, so its answer is empty.
        QTest::newRow("no root") << "morvane-no\n" << "" << true << "critical:Root required!";
        // adb's "error: " prefix is dropped from the reason shown.
        QTest::newRow("device gone") << "error: device offline\n" << "" << true
                                     << "critical:The device cannot be reached: device offline";
        // An empty answer from the mount counts as unreachable rather than as remounted.
        QTest::newRow("silent remount") << su << "" << false
                                        << "critical:filesystem not mounted read-write\n"
                                           "The device cannot be reached: no answer from the device";
    }
    void mounts()
    {
        QFETCH(QString, which);
        QFETCH(QString, mount);
        QFETCH(bool, readOnly);
        QFETCH(QString, box);
        WindowBed bed;
        // The su check may or may not carry the yes/no tail; the optional group matches both
        // forms.
        bed.scenario().addRegex(serialArgs + "shell /data/local/tmp/morvane/which su( && echo morvane-yes \\|\\| echo morvane-no)?$", which);
        // The remount runs under su with ro or rw and the proven tail; any other option would go
        // unanswered.
        bed.scenario().addRegex(serialArgs + "shell su -c /data/local/tmp/morvane/mount -o '(ro|rw),remount' / && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$", mount);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));

        if (readOnly)
            bed.window().on_actionMount_system_RO_triggered();
        else
            bed.window().on_actionMount_system_RW_triggered();

        QCOMPARE(bed.prompt().shown.size(), 1);
        // Exactly one box, of the expected kind and with the expected text.
        QCOMPARE(bed.prompt().shown.first().kind + ":" + bed.prompt().shown.first().text, box);
        const QList<QStringList> calls = bed.deviceCalls("192.168.1.50:5555");
        // Without the yes marker only the su check goes out.
        if (!which.contains("morvane-yes")) {
            QCOMPARE(calls.size(), 1);
            return;
        }
        // The last call is the remount, with the option passed as one quoted argument.
        QCOMPARE(calls.last(), (QStringList{"shell", "su", "-c", "/data/local/tmp/morvane/mount", "-o",
                                            readOnly ? "'ro,remount'" : "'rw,remount'", "/", "&&", "echo",
                                            "morvane-done", "||", "echo", "morvane-failed:$?"}));
    }
};

QTEST_MAIN(DeviceToolsTest)
#include "tst_devicetools.moc"
