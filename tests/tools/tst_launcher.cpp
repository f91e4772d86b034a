#include "localhttpserver.h"
#include "scopedweblimits.h"
#include "windowbed.h"
#include "ziparchive.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include "testenv.h"

#include <QtTest>

namespace {

// The full service name as written into the secure settings list; the expected lists join it to
// other entries with ":", as in "com.example/.Reader:" followed by this value.
const QString component =
    QStringLiteral("com.spocky.projengmenu/com.spocky.projengmenu.services.ProjectivyAccessibilityService");
// Anchored prefix of adb's argument line for the network box, with the dots escaped so the address
// matches literally; rules built on it answer only shell commands sent to that serial.
const QString deviceArgs = QStringLiteral("^-s 192\\.168\\.1\\.50:5555 shell ");
// The end of a command whose answer the device proves, and its word.
const QString proven = QStringLiteral(" && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$");
// Appended to every scripted answer that should count as proven; an answer without it, even with
// exit code 0, is read as the device giving no answer, as the silent rows show.
const QString done = QStringLiteral("morvane-done\n");

// Answers the choice dialog with the radio button of that text.
std::function<int(QDialog*)> choose(const QString& choice, QString* warning = nullptr)
{
    return [choice, warning](QDialog* dialog) {
        // The warning is read only when the dialog has exactly two labels, taking the second; with
        // any other count *warning keeps what the caller put there, so a caller's sentinel shows
        // whether that layout appeared.
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        if (warning && labels.size() == 2)
            *warning = labels.at(1)->text();
        // Every radio button whose text matches is checked; if none matches, the dialog is still
        // accepted with whatever choice it preselected.
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
            if (radio->text() == choice)
                radio->setChecked(true);
        }
        // Always Accepted, so cases that test Cancel wrap this lambda and return Rejected
        // themselves.
        return int(QDialog::Accepted);
    };
}

} // namespace

// The launcher's accessibility service on the adb stand-in, and its APK
// download from local HTTP servers.
class LauncherTest : public QObject
{
    Q_OBJECT

    struct Bed : WindowBed {
        // Installs the five answers of the normal path: the build id, a package list holding the
        // launcher, the current service list, the write, and dumpsys. current is passed whole, so
        // callers decide whether it ends with done. Rules added before this call answer first for
        // the same command, which serviceNeedsTheLauncher and serviceStopsWithoutTheDevicesWord
        // rely on.
        void script(const QString& current, const QString& dumpsys)
        {
            scenario().addRegex(deviceArgs + "getprop ro.build.display.id" + proven, "RS8145.3070N\n" + done);
            scenario().addRegex(deviceArgs + "pm list packages" + proven, "package:com.android.tv\npackage:com.spocky.projengmenu\n" + done);
            scenario().addRegex(deviceArgs + "settings get secure enabled_accessibility_services" + proven, current);
            // The put rule has no proven suffix and ends at the space, so it matches whatever list
            // is written and always answers done.
            scenario().addRegex(deviceArgs + "settings put secure enabled_accessibility_services ", done);
            scenario().addRegex(deviceArgs + "dumpsys accessibility" + proven, dumpsys + done);
        }
        // QVERIFY here returns from this helper only; the failure is still recorded against the
        // running test.
        void openWithBox()
        {
            open();
            QVERIFY(addConnectedDevice("Box", "192.168.1.50"));
        }
        // Keeps only calls whose second word is "settings" and joins the rest, so
        // ["shell","settings","get","secure",...] becomes "get secure
        // enabled_accessibility_services && echo ...". value(1) yields an empty string for short
        // calls instead of failing.
        QStringList settingsCalls() const
        {
            QStringList calls;
            for (const QStringList& call : deviceCalls("192.168.1.50:5555")) {
                if (call.value(1) == "settings")
                    calls << call.mid(2).join(' ');
            }
            return calls;
        }
        QString lastBox() const
        {
            // Requires at least one shown prompt; last() on an empty list is undefined. The
            // const_cast is needed because prompt() is not const.
            const RecordingPrompt::Shown box = const_cast<Bed*>(this)->prompt().shown.last();
            // An empty title leaves two colons together, as in "critical::The device cannot be
            // reached: ...".
            return box.kind + ":" + box.title + ":" + box.text;
        }
    };

    // A web server on loopback with the program's release address
    // pointing at it, and the "install" folder.
    struct Web {
        LocalHttpServer server;
        QString folder;
        const QString api = QStringLiteral("/repos/launcher/releases/latest");

        // The server must be listening before url() is used for the variable. The install folder's
        // name holds a space, and the result is whether that folder could be created.
        bool start(Bed& bed)
        {
            if (!server.start())
                return false;
            bed.env().setVariable("MORVANE_LAUNCHER_RELEASE_API_URL", server.url(api).toUtf8());
            folder = bed.env().home() + "/apk folder";
            bed.env().writeSettings({{"install", folder}});
            return QDir().mkpath(folder);
        }
        // A release whose second asset is named assetName, to be fetched
        // from /latest/download, which redirects to the file itself.
        void release(const QString& assetName)
        {
            // notes.txt comes first, so the program has to pick the APK by its name rather than by
            // position.
            server.answer(api, 200,
                          "{\"tag_name\":\"4.66\",\"assets\":["
                          "{\"name\":\"notes.txt\",\"browser_download_url\":\"" + server.url("/notes.txt").toUtf8() + "\"},"
                          "{\"name\":\"" + assetName.toUtf8() + "\",\"browser_download_url\":\""
                              + server.url("/latest/download").toUtf8() + "\"}]}");
            // The redirect makes the APK fetch two requests, /latest/download then
            // /files/launcher.apk, both of which agents() lists.
            server.redirect("/latest/download", "/files/launcher.apk");
        }
        // One entry per request received, as "target User-Agent", in order of arrival.
        QStringList agents() const
        {
            QStringList seen;
            for (const LocalHttpServer::Request& request : server.requests())
                seen << request.target + " " + QString::fromLatin1(request.header("User-Agent"));
            return seen;
        }
    };

private slots:
    // Runs after every test row and checks that no child objects were left behind.
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void enableAndDisable_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("dumpsys");
        QTest::addColumn<QString>("box");
        const QString other = "com.example/.Reader";
        const QString active = "  Enabled services:{{" + component + "}}\n";
        // "null" is what settings prints for an unset key; the written list is the service alone,
        // not "null:" plus the service.
        QTest::newRow("enable on unset") << "Enable Accessibility" << "null\n" << component << active
                                         << "information:Accessibility Status:Service is active";
        // Enabling appends to the existing list with ":", keeping the other service first.
        QTest::newRow("enable beside another") << "Enable Accessibility" << other + "\n" << other + ":" + component
                                               << active << "information:Accessibility Status:Service is active";
        // An empty read is still written with the service added; the outcome then follows dumpsys,
        // whose empty set gives the warning even though the write succeeded.
        QTest::newRow("enable, locked by the maker") << "Enable Accessibility" << "" << component
                                                     << "  Enabled services:{}\n"
                                                     << "warning:Accessibility Status:Service not active";
        // Disabling removes only this service and keeps the rest in order.
        QTest::newRow("disable") << "Disable Accessibility" << component + ":" + other + "\n" << other
                                 << "  Enabled services:{{" + other + "}}\n"
                                 << "warning:Accessibility Status:Service not active";
        // Removing the only entry writes an empty quoted list, ''.
        QTest::newRow("disable the only one") << "Disable Accessibility" << component + "\n" << "" << "  Enabled services:{}\n"
                                              << "warning:Accessibility Status:Service not active";
    }
    void enableAndDisable()
    {
        QFETCH(QString, choice);
        QFETCH(QString, current);
        QFETCH(QString, written);
        QFETCH(QString, dumpsys);
        QFETCH(QString, box);
        Bed bed;
        // The read answer gets done appended here, so rows give only the list itself.
        bed.script(current + done, dumpsys);
        bed.openWithBox();
        // Sentinel: it becomes empty only if the two-label dialog was shown with an empty second
        // label.
        QString warning = "<no dialog>";
        bed.prompt().queueDialog(choose(choice, &warning));

        bed.window().projectivyAccess();

        QCOMPARE(warning, QString());
        // Exactly one read and one write, in that order, with the new list single-quoted inside
        // the put.
        QCOMPARE(bed.settingsCalls(),
                 (QStringList{"get secure enabled_accessibility_services && echo morvane-done || echo morvane-failed:$?",
                              "put secure enabled_accessibility_services '" + written + "' && echo morvane-done || echo morvane-failed:$?"}));
        QCOMPARE(bed.lastBox(), box);
        // The log line follows the box: an information box means the service was reported active.
        QVERIFY(bed.logLines().contains(box.startsWith("information") ? "Projectivy service is active (bound or enabled)."
                                                                       : "Projectivy service NOT active."));
    }

    void serviceNeedsTheLauncher()
    {
        Bed bed;
        // A package list without the launcher; added before script, so it answers instead of
        // script's list.
        bed.scenario().addRegex(deviceArgs + "pm list packages" + proven, "package:com.android.tv\n" + done);
        bed.script(component + "\n" + done, "");
        bed.openWithBox();
        bed.prompt().queueDialog(choose("Enable Accessibility"));
        bed.window().projectivyAccess();
        QCOMPARE(bed.lastBox(), QString("information::Projectivy not installed"));
        // Nothing is read or written when the launcher is missing.
        QVERIFY(bed.settingsCalls().isEmpty());
    }

    // The list is written back whole, so only a list the device proved is
    // changed: silence or adb's error stops the action and says so, and the
    // user's other services stay. Android's own answer decides the outcome,
    // and no answer is no "not active".
    void serviceStopsWithoutTheDevicesWord_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("step"); // the command that gets the answer below
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("settingsCalls");
        QTest::addColumn<QString>("box");
        const QString silent = "critical::The device cannot be reached: no answer from the device";
        // An empty answer with exit code 0 lacks the done word, so it counts as no answer at all.
        QTest::newRow("package check silent") << "Enable Accessibility" << "pm list packages" << "" << 0 << 0 << silent;
        // adb's "error: " prefix is dropped and the rest becomes the box's reason.
        QTest::newRow("package check, device gone")
            << "Disable Accessibility" << "pm list packages" << "error: device '192.168.1.50:5555' not found\n" << 1 << 0
            << "critical::The device cannot be reached: device '192.168.1.50:5555' not found";
        // settingsCalls counts the commands sent: 1 means the read went out and no write followed.
        QTest::newRow("read silent") << "Disable Accessibility" << "settings get" << "" << 0 << 1 << silent;
        QTest::newRow("read, device offline") << "Enable Accessibility" << "settings get" << "error: device offline\n"
                                              << 1 << 1 << "critical::The device cannot be reached: device offline";
        // An exception from settings with exit code 255 is a refusal, reported apart from an
        // unreachable device.
        QTest::newRow("read refused")
            << "Enable Accessibility" << "settings get"
            << "\nException occurred while executing 'get':\njava.lang.SecurityException: Permission denial\n" << 255
            << 1 << "critical::Cannot read the accessibility settings of the device. See log.";
        QTest::newRow("write silent") << "Enable Accessibility" << "settings put" << "" << 0 << 2 << silent;
        QTest::newRow("write refused")
            << "Enable Accessibility" << "settings put"
            << "\nException occurred while executing 'put':\njava.lang.SecurityException: Permission denial: writing "
               "to settings requires:android.permission.WRITE_SECURE_SETTINGS\n"
            << 255 << 2 << "critical::The device did not take the accessibility settings. See log.";
        // Here both settings calls succeed and only the status check is silent; its box carries
        // the status title.
        QTest::newRow("status silent after Disable") << "Disable Accessibility" << "dumpsys accessibility" << "" << 0 << 2
                                                     << "critical:Accessibility Status:The device cannot be reached: "
                                                        "no answer from the device";
    }
    void serviceStopsWithoutTheDevicesWord()
    {
        QFETCH(QString, choice);
        QFETCH(QString, step);
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        QFETCH(int, settingsCalls);
        QFETCH(QString, box);
        Bed bed;
        // Matches the step followed by a space, whatever tail follows it, and is added before
        // script so this answer wins; exitCode sets adb's exit status.
        bed.scenario().addRegex(deviceArgs + step + " ", answer, exitCode);
        // The list holds another service plus this one, so both Enable and Disable would produce a
        // write.
        bed.script("com.example/.Reader:" + component + "\n" + done, "  Enabled services:{}\n");
        bed.openWithBox();
        bed.prompt().queueDialog(choose(choice));

        bed.window().projectivyAccess();

        QCOMPARE(bed.lastBox(), box);
        QCOMPARE(bed.settingsCalls().size(), settingsCalls);
        // No answer must not be logged as "not active".
        QVERIFY(!bed.logLines().contains("Projectivy service NOT active."));
    }

    void untestedBuildIsNamedAndCancelSendsNothing()
    {
        Bed bed;
        // A build id other than the one script uses, and no other answers, so only getprop can be
        // sent.
        bed.scenario().addRegex(deviceArgs + "getprop ro.build.display.id" + proven, "RS8145.3070N.1\n" + done);
        bed.openWithBox();
        Web web;
        QVERIFY(web.start(bed));
        QString warning;
        QString title;
        Qt::WindowFlags flags;
        // Records the warning, title and flags, then cancels.
        bed.prompt().queueDialog([&](QDialog* dialog) {
            choose("Download APK", &warning)(dialog);
            title = dialog->windowTitle();
            flags = dialog->windowFlags();
            return int(QDialog::Rejected);
        });
        bed.window().projectivyAccess();
        QCOMPARE(warning, QString("This device not tested"));
        QCOMPARE(title, QString("Accessibility"));
        // The dialog has a customised frame without a title-bar hint.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & Qt::WindowTitleHint));
        // Cancel sends nothing after the build check.
        QCOMPARE(bed.deviceCalls("192.168.1.50:5555"),
                 (QList<QStringList>{{"shell", "getprop", "ro.build.display.id", "&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}}));

        // Accepted now, with the release asked at an address of its own: once
        // that request is answered, one sent on Cancel would have been too.
        bed.env().setVariable("MORVANE_LAUNCHER_RELEASE_API_URL", web.server.url("/after-cancel").toUtf8());
        // An error reply at its own address, so a request from the first, cancelled run would
        // appear as a separate path.
        web.server.answer("/after-cancel", 500, "{}");
        bed.prompt().queueDialog(choose("Download APK"));
        bed.window().projectivyAccess();
        QTRY_COMPARE(bed.prompt().shown.size(), 3); // both choice dialogs, then the answer's box
        QVERIFY2(bed.lastBox().startsWith("critical:API Error:"), qPrintable(bed.lastBox()));
        // Only the second run reached the server.
        QCOMPARE(web.server.requestedPaths(), QStringList{"/after-cancel"});
    }

    void websiteOpensEvenWithoutDevice()
    {
        Bed bed;
        bed.open();
        // The URL is only recorded by the prompt, never fetched.
        bed.env().setVariable("MORVANE_LAUNCHER_RELEASES_URL", "http://127.0.0.1:9/launcher/releases");
        bed.prompt().queueDialog(choose("Projectivy Website"));
        bed.window().projectivyAccess();
        QCOMPARE(bed.prompt().openedUrls, QList<QUrl>{QUrl("http://127.0.0.1:9/launcher/releases")});
        // Without a device the first box says so, yet the website choice still opens the releases
        // URL.
        QCOMPARE(bed.prompt().texts().first(), QString("No devices connected"));
    }

    void downloadAndInstall()
    {
        Bed bed;
        bed.scenario().addRegex(deviceArgs + "getprop ro.build.display.id" + proven, "RS8145.3070N\n" + done);
        // Install's answer has no done word, because install is not sent as a proven shell
        // command.
        bed.scenario().addRegex("^-s 192\\.168\\.1\\.50:5555 install -r ", "Performing Streamed Install\nSuccess\n");
        bed.openWithBox();
        Web web;
        QVERIFY(web.start(bed));
        web.release("launcher-4.66.apk");
        web.server.answer("/files/launcher.apk", 200, storedZip("classes.dex", "launcher bytes"));
        bed.prompt().queueDialog(choose("Download APK"));
        // Picks the first action button, "Install", on the completion box.
        bed.prompt().queueButton(Prompt::actionButton(0));

        bed.window().projectivyAccess();
        // The download runs asynchronously, so the test waits for the completion box.
        QTRY_COMPARE(bed.prompt().ofKind("message").size(), 1);

        const QString path = web.folder + "/launcher-4.66.apk";
        const RecordingPrompt::Shown offer = bed.prompt().ofKind("message").first();
        QCOMPARE(offer.title, QString("Download Complete"));
        QCOMPARE(offer.text, QString("Download complete, see log for details"));
        QCOMPARE(offer.items, QStringList{"Install"});
        QCOMPARE(offer.buttons, int(Prompt::Ok));
        QCOMPARE(offer.defaultButton, int(Prompt::Ok)); // Enter keeps the file without installing it
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), storedZip("classes.dex", "launcher bytes"));
        // All three requests, the query, the redirect and the file, carry the same User-Agent.
        QCOMPARE(web.agents(), (QStringList{web.api + " QtApp", "/latest/download QtApp", "/files/launcher.apk QtApp"}));
        QVERIFY(bed.logLines().contains("Download complete, saved to: " + path));
        // The install of the saved file is the last command sent to the box.
        QTRY_COMPARE(bed.deviceCalls("192.168.1.50:5555").last(), (QStringList{"install", "-r", path}));
        // Only the choice dialog and the completion box were shown, so a successful install adds
        // no box.
        QCOMPARE(bed.prompt().shown.size(), 2); // the install succeeded quietly
    }

    void downloadKeptWithoutInstall()
    {
        Bed bed;
        bed.openWithBox();
        Web web;
        QVERIFY(web.start(bed));
        web.release("launcher-4.66.apk");
        web.server.answer("/files/launcher.apk", 200, storedZip("classes.dex", "launcher bytes"));
        bed.prompt().queueDialog(choose("Download APK"));
        // Ok is the default button, so the file stays and nothing is installed.
        bed.prompt().queueButton(Prompt::Ok);

        bed.window().projectivyAccess();
        QTRY_COMPARE(bed.prompt().ofKind("message").size(), 1);

        QVERIFY(QFile::exists(web.folder + "/launcher-4.66.apk"));
        for (const QStringList& call : bed.deviceCalls("192.168.1.50:5555"))
            QVERIFY(call.first() != "install");
    }

    void downloadFailures_data()
    {
        QTest::addColumn<int>("apiStatus");
        QTest::addColumn<QByteArray>("apiBody"); // "RELEASE:name" for a release with that asset
        // 0: 200, but the body stops halfway; -1: it stops sending; -2: a
        // tenth, then the connection closes, with no Content-Length
        QTest::addColumn<int>("fileStatus");
        QTest::addColumn<QString>("box");
        // Only the box prefix is compared, because the reason after it is not fixed by these rows.
        QTest::newRow("release query fails") << 500 << QByteArray("{}") << 200 << "critical:API Error:";
        QTest::newRow("not json") << 200 << QByteArray("<html>rate limited</html>") << 200
                                  << "critical:Error:Invalid JSON reply";
        QTest::newRow("no assets") << 200 << QByteArray("{\"tag_name\":\"4.66\",\"assets\":[]}") << 200
                                   << "critical:Error:No assets found in release";
        // An upper-case extension is not taken as an APK.
        QTest::newRow("no apk") << 200 << QByteArray("RELEASE:launcher.APK") << 200
                                << "critical:Error:No APK found in release assets";
        // A name with "../" is refused; downloadFailures also checks that no x.apk appears in the
        // home folder above the install folder.
        QTest::newRow("asset leaves the folder") << 200 << QByteArray("RELEASE:../x.apk") << 200
                                                 << "critical:Error:Invalid file name in release assets: ../x.apk";
        QTest::newRow("download not found") << 200 << QByteArray("RELEASE:launcher.apk") << 404
                                            << "critical:Download Failed:";
        // fileStatus 0 sends the length header but only 10000 of the body's bytes, so the file is
        // found short.
        QTest::newRow("download stops halfway") << 200 << QByteArray("RELEASE:launcher.apk") << 0
                                                << "critical:Download Failed:The download is incomplete";
        QTest::newRow("download cut, no length") << 200 << QByteArray("RELEASE:launcher.apk") << -2
                                                 << "critical:Download Failed:The download is incomplete";
        QTest::newRow("release query never answers") << 200 << QByteArray("HANG") << 200
                                                     << "critical:API Error:The request timed out";
        // The answer is 20 MB, far above the limit in the box text, so the failure comes from
        // size.
        QTest::newRow("release query of 20 MB") << 200 << QByteArray("HUGE") << 200
                                                << "critical:API Error:The reply is larger than 1048576 bytes";
        // fileStatus -1 sends part of the body and then holds the connection open without closing
        // it.
        QTest::newRow("download stops sending") << 200 << QByteArray("RELEASE:launcher.apk") << -1
                                                << "critical:Download Failed:The download timed out";
    }
    void downloadFailures()
    {
        QFETCH(int, apiStatus);
        QFETCH(QByteArray, apiBody);
        QFETCH(int, fileStatus);
        QFETCH(QString, box);
        // A case about size keeps its time limits far off.
        const ScopedWebLimits limits(apiBody == "HUGE" ? WebLimits{60000, 60000} : WebLimits{1500, 1500});
        Bed bed;
        bed.openWithBox();
        Web web;
        QVERIFY(web.start(bed));
        LocalHttpServer::Reply api;
        api.status = apiStatus;
        api.hang = apiBody == "HANG";
        // A JSON body padded with 20 × 1024 × 1024 'x' characters.
        api.body = apiBody == "HUGE" ? "{\"assets\": \"" + QByteArray(20 * 1024 * 1024, 'x') + "\"}" : apiBody;
        // "RELEASE:" is 8 characters, so mid(8) leaves the asset name.
        if (apiBody.startsWith("RELEASE:"))
            web.release(QString::fromUtf8(apiBody.mid(8)));
        else
            web.server.answer(web.api, api);
        LocalHttpServer::Reply file;
        // Statuses 0, -1 and -2 only choose how the body is cut; the status line still says 200.
        file.status = fileStatus <= 0 ? 200 : fileStatus;
        file.body = storedZip("classes.dex", QByteArray(100000, 'x'));
        // -1 means no limit; the zip holds 100000 bytes of content, so 10000 is a fraction of it.
        file.bodyLimit = fileStatus <= 0 ? 10000 : -1;
        file.holdOpen = fileStatus == -1;
        file.withoutLength = fileStatus == -2;
        web.server.answer("/files/launcher.apk", file);
        bed.prompt().queueDialog(choose("Download APK"));

        bed.window().projectivyAccess();
        // The choice dialog, then exactly one failure box.
        QTRY_COMPARE(bed.prompt().shown.size(), 2); // the choice dialog, then the failure

        QVERIFY2(bed.lastBox().startsWith(box), qPrintable(bed.lastBox()));
        // The file is requested only when the query gave a usable APK name; every row with
        // fileStatus 200 fails before that.
        QCOMPARE(web.server.requestedPaths().contains("/files/launcher.apk"), fileStatus != 200);
        // What timed out or was cut off keeps no connection open.
        if (apiBody == "HANG" || apiBody == "HUGE" || fileStatus < 0)
            QTRY_COMPARE_WITH_TIMEOUT(web.server.openConnections(), 0, 5000);
        // Nothing is left in the install folder, not even a hidden partial file.
        QCOMPARE(QDir(web.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // "../x.apk" would land here, one level above the install folder.
        QCOMPARE(QDir(bed.env().home()).entryList({"x.apk"}), QStringList());
    }
};

// Generates main(), which runs every private slot of LauncherTest.
QTEST_MAIN(LauncherTest)
#include "tst_launcher.moc"
