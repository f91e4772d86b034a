/*
 * Drives the main window's install, uninstall, start and stop actions end to end against an
 * emulated device, then checks what the device received, what the prompt showed and what the
 * settings file keeps. Each test builds a Bed and opens it with openBed. It then queues the
 * answers the recording prompt should give (files, buttons, dialog callbacks) and calls the
 * button's slot directly. Device state, shown prompts, log lines and settings are inspected once
 * the slot returns. Most tests run once per row of addShellProtocolRows, so the same assertions
 * must hold under both shell protocols, and cleanup runs MORVANE_VERIFY_NO_CHILDREN after every
 * test.
 */
#include "emulatedwindowbed.h"
#include "endtoendfixture.h"
#include "hostfiles.h"
#include "shellprotocolrows.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <memory>


// End to end: the program's own adb (adbfiles/ beside it) against the
// emulated device on loopback, through a private adb server.
class AppsEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

    // Shortcuts to the window's recording prompt, main window and home folder, so a test can queue
    // answers and call slots without reaching through window each time.
    struct Bed : EmulatedWindowBed {
        RecordingPrompt& prompt() { return window->prompt(); }
        MainWindow& main() { return window->window(); }
        QString home() { return window->env().home(); }
    };

    // The device running and connected, the window open on the program's own
    // adb with the record "Emu" (127.0.0.1 and the device's port) selected.
    static bool openBed(Bed& bed, const QStringList& packages,
                        EmulatedDevice::ShellProtocol protocol = EmulatedDevice::ShellProtocol::V2)
    {
        // Each step returns false on failure, so the caller's QVERIFY stops the test at the first
        // step that went wrong; the packages are added between build and start.
        if (!bed.build(protocol))
            return false;
        for (const QString& package : packages) {
            if (!bed.device.addPackage(package))
                return false;
        }
        if (!bed.device.start())
            return false;
        bed.window->open();
        bed.window->env().writeSettings({{QStringLiteral("localadb"), QString()}});
        if (!bed.connectByAdb())
            return false;
        // The result of adding the "Emu" record, named with loopback and the device's own port, is
        // openBed's result.
        return bed.window->addConnectedDevice(QStringLiteral("Emu"), QStringLiteral("127.0.0.1"),
                                              QString::number(bed.device.port()));
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        // An unreadable or missing file yields an empty array, so a byte comparison fails instead
        // of the helper stopping the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // adb's answers differ between the protocols (exit codes, where the
    // device's error text goes); what these actions judge must not.

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    void installTwoApksOneRejected_data() { addShellProtocolRows(); }
    void installTwoApksOneRejected()
    {
        // The protocol of the current data row, passed on to openBed.
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        Bed bed;
        QVERIFY(openBed(bed, {}, protocol));
        const QString folder = bed.home() + QStringLiteral("/my apks");
        const QString rejected = folder + QStringLiteral("/broken.apk");
        const QString accepted = folder + QStringLiteral("/good.apk");
        // One file is plain text and the other a fake APK for com.example.good, so exactly one of
        // the two installs can succeed.
        QVERIFY(writeHostFile(rejected, "not a zip file"));
        QVERIFY(writeHostFile(accepted, EmulatedDevice::fakeApk(QStringLiteral("com.example.good"))));

        // The prompt supplies both paths to the file chooser and answers Yes to the confirmation;
        // the checks follow the click directly.
        bed.prompt().queueFiles({rejected, accepted});
        bed.prompt().queueButton(Prompt::Yes);
        bed.main().sideload_Button_clicked();

        QVERIFY(bed.device.packages().contains("com.example.good"));
        const QStringList texts = bed.prompt().texts();
        // Each failure gets its own message with the full path, while the summary below names only
        // the file name and counts 1 of 2.
        QVERIFY2(texts.contains(rejected + " install failed.\nSee log."), qPrintable(texts.join(" | ")));
        QCOMPARE(bed.prompt().shown.last().kind, QString("warning"));
        QCOMPARE(bed.prompt().shown.last().text,
                 QString("1 of 2 APK(s) installed.\nNot installed: broken.apk\nSee log for details."));
        // The folder of the chosen files replaces "install" here because one install succeeded;
        // the full-folder test shows it unchanged when none does.
        QCOMPARE(bed.window->env().readSettings().value("install").toString(), folder);
    }

    // adb stages the APK in /data/local/tmp; when that is full the push
    // fails, pm never runs, and a name with "Success" in it proves nothing.
    void installOntoFullTemporaryFolderFails_data() { addShellProtocolRows(); }
    void installOntoFullTemporaryFolderFails()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        Bed bed;
        // A start option: it holds through the build.
        QVERIFY(bed.device.setVolumeFree(QStringLiteral("/data/local/tmp"), 4096));
        QVERIFY(openBed(bed, {}, protocol));
        // An earlier value, so the test can see that a failed install leaves it untouched.
        bed.window->env().writeSettings({{QStringLiteral("install"), QStringLiteral("/earlier/folder")}});
        // The file name contains "Success", so judging the outcome by that word in adb's output
        // would wrongly pass.
        const QString apk = bed.home() + QStringLiteral("/downloads/Success Story.apk");
        QVERIFY(writeHostFile(apk, EmulatedDevice::fakeApk(QStringLiteral("com.example.story"))
                                       + QByteArray(256 * 1024, 'p')));

        bed.prompt().queueFiles({apk});
        bed.prompt().queueButton(Prompt::Yes);
        bed.main().sideload_Button_clicked();

        const QString log = bed.window->logLines().join('\n');
        // The device's error text must reach the log whichever protocol carried it.
        QVERIFY2(log.contains("No space left on device"), qPrintable(log));
        QVERIFY(!bed.device.packages().contains("com.example.story"));
        const QStringList texts = bed.prompt().texts();
        QVERIFY2(texts.contains(apk + " install failed.\nSee log."), qPrintable(texts.join(" | ")));
        // The two-APK summary form must not appear when no install succeeded.
        QVERIFY2(!texts.contains("APK(s) installed.\nSee log for details."), qPrintable(texts.join(" | ")));
        QCOMPARE(bed.window->env().readSettings().value("install").toString(), QString("/earlier/folder"));
    }

    void uninstallWithAndWithoutKeepingData_data() { addShellProtocolRows(); }
    void uninstallWithAndWithoutKeepingData()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        Bed bed;
        // Both packages sit beside what the device already has; org.xbmc.kodi is checked later to
        // still be there.
        QVERIFY(openBed(bed, {QStringLiteral("com.example.keep"), QStringLiteral("com.example.drop")}, protocol));

        QStringList listed;
        // Records every listed row, selects the package by exact match and sets the keep box, then
        // queues Yes and calls the slot; if the package is not listed exactly once the dialog is
        // rejected and the following checks fail.
        const auto uninstall = [&](const QString& package, bool keep) {
            bed.prompt().queueDialog([&listed, package, keep](QDialog* dialog) {
                auto* list = dialog->findChild<QListWidget*>(QStringLiteral("unlistWidget"));
                listed.clear();
                for (int row = 0; row < list->count(); ++row)
                    listed << list->item(row)->text();
                const QList<QListWidgetItem*> items = list->findItems(package, Qt::MatchExactly);
                if (items.size() != 1)
                    return int(QDialog::Rejected);
                list->setCurrentItem(items.first());
                dialog->findChild<QCheckBox*>(QStringLiteral("keepBox"))->setChecked(keep);
                return int(QDialog::Accepted);
            });
            bed.prompt().queueButton(Prompt::Yes);
            bed.main().uninstall_Button_clicked();
        };

        uninstall(QStringLiteral("com.example.keep"), true);
        QVERIFY2(listed.contains("com.example.keep") && listed.contains("com.example.drop"), qPrintable(listed.join(' ')));
        QCOMPARE(bed.prompt().shown.last().text, QString("Uninstalled"));
        uninstall(QStringLiteral("com.example.drop"), false);
        QCOMPARE(bed.prompt().shown.last().text, QString("Uninstalled"));
        // The second dialog no longer lists com.example.keep, so the first uninstall removed it
        // even though its data was kept.
        QVERIFY(!listed.contains("com.example.keep"));

        // Asks the device through a separate adb call rather than trusting what the window
        // reports.
        const QString remaining = bed.adb->run({"-s", bed.device.serial(), "shell", "pm", "list", "packages"}).text();
        QVERIFY2(remaining.contains("package:org.xbmc.kodi"), qPrintable(remaining));
        QVERIFY(!remaining.contains("com.example.keep"));
        QVERIFY(!remaining.contains("com.example.drop"));
        // The shell service as the device received it ("shell:" or "shell,v2,raw:").
        const QStringList services = bed.device.recordedServices();
        // Matching the text after a colon holds whether the service began "shell:" or
        // "shell,v2,raw:".
        const auto received = [&services](const QString& command) {
            return std::any_of(services.begin(), services.end(), [&command](const QString& service) {
                return service.startsWith("shell") && service.endsWith(":" + command);
            });
        };
        // -k appears only for the kept package, and each name reaches the device shell
        // single-quoted.
        QVERIFY2(received("pm uninstall -k 'com.example.keep'"), qPrintable(services.join('\n')));
        QVERIFY2(received("pm uninstall 'com.example.drop'"), qPrintable(services.join('\n')));
        QVERIFY(bed.window->logLines().contains("com.example.drop uninstalled"));
    }

    void startAndStopAnActivity_data() { addShellProtocolRows(); }
    void startAndStopAnActivity()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        Bed bed;
        QVERIFY(openBed(bed, {QStringLiteral("com.example.app")}, protocol));
        // The space and semicolon would split or end the command if passed unquoted; the amCalls
        // check shows am got it as one argument.
        const QString component = QStringLiteral("com.example.app/.Main Activity;x");
        const auto run = [&](bool start, const QString& text) {
            bed.prompt().queueDialog([text](QDialog* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("packagename"))->setText(text);
                return int(QDialog::Accepted);
            });
            if (start)
                bed.main().startapp_clicked();
            else
                bed.main().stopapp_clicked();
        };

        run(true, component);
        QVERIFY(bed.device.isRunningPackage("com.example.app"));
        run(false, QStringLiteral("com.example.app"));
        QVERIFY(!bed.device.isRunningPackage("com.example.app"));
        // What am itself received: the typed text as one word.
        const QList<QStringList> amCalls{{"start", "-n", component}, {"force-stop", "com.example.app"}};
        // Exactly one start and one force-stop, in that order.
        QCOMPARE(bed.device.amCalls(), amCalls);
        QCOMPARE(bed.prompt().ofKind("warning").size(), 0);
        // Each action stores its own last text under its own key.
        QCOMPARE(bed.window->env().readSettings().value("startapp").toString(), component);
        QCOMPARE(bed.window->env().readSettings().value("stopapp").toString(), QString("com.example.app"));
    }

    // A settings file that is not a JSON object: the fallback is shown, the
    // command runs, and the file is left as it was.
    void settingsFileThatIsNoObjectIsLeftAlone()
    {
        // No data row, so this runs once with openBed's default V2.
        Bed bed;
        QVERIFY(openBed(bed, {QStringLiteral("com.example.app")}));
        const QString path = bed.window->env().dataDir() + QStringLiteral("morvane.json");
        // A JSON array, not an object, replaces the settings file after the window has opened.
        QVERIFY(writeHostFile(path, "[1, 2]\n"));
        QString prefilled;
        bed.prompt().queueDialog([&prefilled](QDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("packagename"));
            prefilled = field->text();
            field->setText(QStringLiteral("com.example.app/.Main"));
            return int(QDialog::Accepted);
        });
        bed.main().startapp_clicked();

        // The field is prefilled with the fallback component because the file yields no
        // "startapp".
        QCOMPARE(prefilled, QString("org.xbmc.kodi/org.xbmc.kodi.Splash"));
        QVERIFY(bed.device.isRunningPackage("com.example.app"));
        // The bytes stay exactly as written even though the command ran and the typed component
        // would otherwise be saved.
        QCOMPARE(fileBytes(path), QByteArray("[1, 2]\n"));
        // The error box is the last prompt shown, after the start itself went through.
        QCOMPARE(bed.prompt().shown.last().title, QString("Error"));
        QCOMPARE(bed.prompt().shown.last().text,
                 QString("Cannot save configuration.\nThe file cannot be read or is not a JSON object, so it is kept as it is."));
    }
};

QTEST_MAIN(AppsEndToEndTest)
#include "tst_apps_e2e.moc"
