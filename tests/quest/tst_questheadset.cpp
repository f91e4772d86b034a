/*
 * Drives the main window's headset action from start to end. Each test scripts adb replies through
 * the WindowBed scenario and queues a callback that reads and edits the dialog when it opens. It
 * then triggers the action and checks the adb calls sent to the device, the message boxes in the
 * order shown, the log and quest.json. openQuest and answerDialog must both run before the
 * trigger, because the dialog is answered from the prompt's queue during the trigger. Setting
 * commands are expected in the form that proven() builds, and a reply without the marker line
 * counts as no answer.
 */
#include "windowbed.h"

#include "quest/oculusdialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "smalldisk.h"
#include "testenv.h"

#include <QtTest>

#include <functional>

// The "Oculus Headset" action against the adb stand-in. The headset is
// "Quest" at 192.168.1.50:5555, connected and selected.
class QuestHeadsetTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> processEnv_;

    // deviceCalls is keyed by this address with port 5555, matching the address that openQuest
    // passes to addConnectedDevice.
    const QString serial = QStringLiteral("192.168.1.50:5555");
    // grep finds nothing on some devices: the marker follows it either way.
    const QStringList companionCall{"shell", "dumpsys", "CompanionService", "|", "grep", "Battery", ";", "echo", "morvane-done"};
    const QStringList controllerCall{"shell", "dumpsys", "OVRRemoteService", "|", "grep", "Battery", ";", "echo", "morvane-done"};
    // A command whose success the device proves.
    static QStringList proven(QStringList call) { return call << "&&" << "echo" << "morvane-done" << "||" << "echo" << "morvane-failed:$?"; }

    // What the dialog showed when it opened.
    struct Seen {
        QString title;
        QString battery;
        // Stays at -2 when the callback never runs or the dialog is not an oculusDialog, so a test
        // can tell that the dialog never opened.
        int power = -2;
        QString fovUp;
    };

    // A missing label yields "(no label)" so that QCOMPARE reports a readable mismatch instead of
    // dereferencing null.
    static QString labelText(QDialog* dialog, const char* name)
    {
        auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("(no label)");
    }
    template <typename T>
    static T* child(QDialog* dialog, const char* name)
    {
        return dialog->findChild<T*>(QLatin1String(name));
    }

    // Scripts a Quest (or, with an empty companion answer, a device without
    // the companion service), opens the window and selects the headset.
    static void openQuest(WindowBed& bed, const QString& companion = QStringLiteral("  Battery: 85\n"),
                          const QString& controllers = QStringLiteral("  Right Controller Battery: 70%\n"
                                                                      "  Left Controller Battery: 60%\n"))
    {
        // The pattern accepts any serial. An empty companion answer is replaced by the
        // service-not-found line, and both replies end with the marker so the read itself
        // succeeds.
        bed.scenario().addRegex("^-s \\S+ shell dumpsys CompanionService \\| grep Battery ; echo morvane-done$",
                                (companion.isEmpty() ? QStringLiteral("Can't find service: CompanionService\n")
                                                     : companion)
                                    + "morvane-done\n");
        bed.scenario().addRegex("^-s \\S+ shell dumpsys OVRRemoteService \\| grep Battery ; echo morvane-done$",
                                controllers + "morvane-done\n");
        // Every setprop, am or svc command echoes its own arguments after "answer to ". It also
        // ends with the marker, so proven() commands count as accepted, and the log check in the
        // first test can find each reply.
        bed.scenario().addRegex("^-s \\S+ shell (setprop|am|svc) ", "answer to %ARGS%\nmorvane-done\n");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Quest", "192.168.1.50"));
    }

    // Shows the dialog as exec() would, lets change work on it, then ends it
    // through the named button (or "escape", "close").
    static void answerDialog(WindowBed& bed, const QString& how, Seen* seen,
                             const std::function<void(oculusDialog*)>& change = {})
    {
        // The queued callback runs in place of exec(), and its return value becomes the dialog's
        // result.
        bed.prompt().queueDialog([how, seen, change](QDialog* dialog) {
            auto* quest = qobject_cast<oculusDialog*>(dialog);
            // Any other dialog is rejected without touching seen, which leaves its defaults in
            // place.
            if (!quest)
                return int(QDialog::Rejected);
            // The title, battery line, power index and upward field of view are read before change
            // runs, so seen holds what was loaded from the device and the file.
            seen->title = labelText(dialog, "title");
            seen->battery = labelText(dialog, "battery1Label");
            seen->power = quest->powerIndex();
            seen->fovUp = quest->fovUpText();
            // QDialog::close only rejects a visible dialog, so showing it first makes Escape and
            // close() end it the way a user would.
            dialog->show();
            if (change)
                change(quest);
            if (how == "escape")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (how == "close")
                dialog->close();
            else
                child<QPushButton>(dialog, how.toLatin1().constData())->click();
            // For Cancel, Escape and close this is Rejected. For OK and Save it is whatever the
            // button's handler set.
            return dialog->result();
        });
    }

    // "(missing)" stands in for an absent or unreadable file, so comparisons fail with a readable
    // value.
    static QByteArray questFile(WindowBed& bed)
    {
        QFile file(bed.env().dataDir() + "quest.json");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // True only when the file opened and every byte was written.
    static bool writeQuestFile(WindowBed& bed, const QByteArray& bytes)
    {
        QFile file(bed.env().dataDir() + "quest.json");
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // Unparsable bytes give a null document whose object() is empty, so checks on a broken file
    // see size 0.
    static QJsonObject questObject(WindowBed& bed) { return QJsonDocument::fromJson(questFile(bed)).object(); }

    // The kinds of all shown boxes, in the order they appeared, for example {"dialog",
    // "information"} after OK.
    static QStringList kinds(const RecordingPrompt& prompt)
    {
        QStringList result;
        for (const RecordingPrompt::Shown& entry : prompt.shown)
            result << entry.kind;
        return result;
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    // One TestEnv serves the whole run, while each test builds its own WindowBed.
    void initTestCase() { processEnv_.reset(new TestEnv); }
    void cleanupTestCase() { processEnv_.reset(); }

    void okSendsTheChosenOverridesInOrderAndLogsEach()
    {
        WindowBed bed;
        openQuest(bed);
        Seen seen;
        // Refresh index 2, foveation index 3, texture index 1, fovin " 45" and bitrate
        // "0005000000" together produce the seven setprop lines expected below.
        answerDialog(bed, "okButton", &seen, [](oculusDialog* dialog) {
            dialog->setRefreshIndex(2);
            dialog->setFoveation2Index(3);
            dialog->setTextureIndex(1);
            QLineEdit* fovin = dialog->findChild<QLineEdit*>("fovin");
            QTest::mouseClick(fovin, Qt::LeftButton);
            // The leading space is saved as typed but trimmed before sending, so the device gets
            // '45'.
            QTest::keyClicks(fovin, " 45");
            QLineEdit* bitrate = dialog->findChild<QLineEdit*>("captureBitrate");
            QTest::mouseClick(bitrate, Qt::LeftButton);
            // The leading zeros are dropped before sending, giving '5000000', while the file keeps
            // "0005000000".
            QTest::keyClicks(bitrate, "0005000000");
        });

        // The whole flow runs inside trigger(): the reads, the queued dialog, the sends and the
        // boxes.
        bed.window().actionOculus_VR->trigger();

        QCOMPARE(seen.title, QString("Quest Headset"));
        QCOMPARE(seen.battery, QString("Batteries: Headset:85%  Controllers: L 60% R 70%"));
        // The order is the two battery reads, then fovin, bitrate, texture width and height,
        // refresh, and foveation dynamic before level.
        const QList<QStringList> sent{
            companionCall,
            controllerCall,
            proven({"shell", "setprop", "debug.oculus.eyeFovInward", "'45'"}),
            proven({"shell", "setprop", "debug.oculus.capture.bitrate", "'5000000'"}),
            proven({"shell", "setprop", "debug.oculus.textureWidth", "1536"}),
            proven({"shell", "setprop", "debug.oculus.textureHeight", "1690"}),
            proven({"shell", "setprop", "debug.oculus.refreshrate", "90"}),
            proven({"shell", "setprop", "debug.oculus.foveation.dynamic", "0"}),
            proven({"shell", "setprop", "debug.oculus.foveation.level", "2"}),
        };
        QCOMPARE(bed.deviceCalls(serial), sent);
        // The device calls equal all calls, so nothing else reached adb.
        QCOMPARE(bed.calls().size(), sent.size());

        // Each command line, then adb's answer to it.
        const QStringList log = bed.logLines();
        // Index 2 skips the two dumpsys reads, which are not logged as command and answer pairs.
        for (int i = 2; i < sent.size(); ++i) {
            const QString args = "-s " + serial + " " + sent.at(i).join(' ');
            int at = -1;
            // The command is found by "-s", the quoted serial and its first three arguments,
            // "shell setprop <property>", which tells every sent line apart.
            for (int l = 0; l < log.size() && at < 0; ++l) {
                if (log.at(l).contains(" -s \"" + serial + "\" " + sent.at(i).mid(0, 3).join(' ')))
                    at = l;
            }
            QVERIFY2(at >= 0 && at + 1 < log.size(), qPrintable(args));
            // The log line right after a command must be the device's reply, which the scenario
            // builds from the full argument list.
            QCOMPARE(log.at(at + 1), "answer to " + args);
        }

        QCOMPARE(kinds(bed.prompt()), (QStringList{"dialog", "information"}));
        // The summary box has an empty title and lists only the values that were sent.
        QCOMPARE(bed.prompt().shown.last().title, QString());
        QCOMPARE(bed.prompt().shown.last().text,
                 QString("Values adjusted.\n\nField of view inward: 45\nCapture Bitrate: 5000000\n"
                         "Texture resolution: 1536p\nRefresh rate: 90\nFoveation level: 2\n\n"
                         "These changes are not persistent. Reboot headset to return values to default."));
        const QJsonObject saved = questObject(bed);
        // The file is rewritten with 22 keys. fovlevel stays 0 because foveation index 3 is stored
        // under dynamicfov.
        QCOMPARE(saved.size(), 22);
        QCOMPARE(saved.value("refresh").toInt(), 2);
        QCOMPARE(saved.value("dynamicfov").toInt(), 3);
        QCOMPARE(saved.value("fovlevel").toInt(), 0);
        QCOMPARE(saved.value("texture").toInt(), 1);
        QCOMPARE(saved.value("fovin").toString(), QString(" 45"));
        QCOMPARE(saved.value("custombitrate").toString(), QString("0005000000"));
    }

    void saveKeepsTheChoicesAndSendsNothing()
    {
        WindowBed bed;
        openQuest(bed);
        // The file holds three known keys and an unknown "note" key, so the test can check that
        // the dialog loads known values and drops the unknown one.
        QVERIFY(writeQuestFile(bed, R"({"power": 3, "fovup": "20", "cpu": 2, "note": "mine"})"));
        Seen seen;
        answerDialog(bed, "saveButton", &seen, [](oculusDialog* dialog) { dialog->setGuardianIndex(2); });

        bed.window().actionOculus_VR->trigger();

        // The dialog opened with the power and fovup values from the file.
        QCOMPARE(seen.power, 3);
        QCOMPARE(seen.fovUp, QString("20"));
        // Save sends no setting commands: only the two reads reach the device.
        QCOMPARE(bed.deviceCalls(serial), (QList<QStringList>{companionCall, controllerCall}));
        QCOMPARE(kinds(bed.prompt()), QStringList{"dialog"});
        const QJsonObject saved = questObject(bed);
        QCOMPARE(saved.size(), 22);
        // Only the known keys are written back, so "note" disappears while cpu keeps its loaded
        // value of 2.
        QVERIFY(!saved.contains("note"));
        QCOMPARE(saved.value("power").toInt(), 3);
        QCOMPARE(saved.value("cpu").toInt(), 2);
        QCOMPARE(saved.value("guardian").toInt(), 2);
        QCOMPARE(saved.value("fovup").toString(), QString("20"));
    }

    void closingWithoutOkOrSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancelButton";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window's close button") << "close";
    }
    void closingWithoutOkOrSaveChangesNothing()
    {
        QFETCH(QString, how);
        WindowBed bed;
        openQuest(bed);
        const QByteArray before = R"({"power": 3, "note": "mine"})";
        QVERIFY(writeQuestFile(bed, before));
        Seen seen;
        // A change is made so that closing without OK or Save is seen to discard it.
        answerDialog(bed, how, &seen, [](oculusDialog* dialog) { dialog->setRefreshIndex(1); });

        bed.window().actionOculus_VR->trigger();

        QCOMPARE(seen.power, 3);
        QCOMPARE(bed.deviceCalls(serial), (QList<QStringList>{companionCall, controllerCall}));
        QCOMPARE(kinds(bed.prompt()), QStringList{"dialog"});
        // Byte for byte unchanged, including the unknown key, so the file was not rewritten.
        QCOMPARE(questFile(bed), before);
    }

    void okWithNothingChosenSendsNothingAndSaves()
    {
        WindowBed bed;
        openQuest(bed);
        QVERIFY(writeQuestFile(bed, R"({"power": 3, "fovdown": "abc"})"));
        Seen seen;
        // Power index 0 leaves every choice unset, so only the bad fovdown text could cause a
        // send.
        answerDialog(bed, "okButton", &seen, [](oculusDialog* dialog) { dialog->setPowerIndex(0); });

        bed.window().actionOculus_VR->trigger();

        QCOMPARE(bed.deviceCalls(serial), (QList<QStringList>{companionCall, controllerCall}));
        // The text the file held is no value the headset can use: it is
        // named, nothing is sent, and it is kept.
        QCOMPARE(kinds(bed.prompt()), (QStringList{"dialog", "critical"}));
        // The box names the setting, quotes the text and gives the range from 0 to 89.
        QCOMPARE(bed.prompt().shown.last().text,
                 QString("Field of view downward: \"abc\" is not a whole number. It takes a whole number from 0 to 89 "
                         "(degrees).\n\nNothing was sent to the headset."));
        const QJsonObject saved = questObject(bed);
        // The file is still saved on OK: power now holds 0, and the invalid text is kept as it
        // was.
        QCOMPARE(saved.value("power").toInt(), 0);
        QCOMPARE(saved.value("fovdown").toString(), QString("abc"));
    }

    void notAQuest_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("how"); // empty: no dialog
        QTest::newRow("No") << int(Prompt::No) << "";
        QTest::newRow("Yes then Cancel") << int(Prompt::Yes) << "cancelButton";
        QTest::newRow("Yes then Save") << int(Prompt::Yes) << "saveButton";
    }
    void notAQuest()
    {
        QFETCH(int, answer);
        QFETCH(QString, how);
        WindowBed bed;
        // An empty companion answer makes the first read report that the service was not found.
        openQuest(bed, QString());
        // The queued button answers the question that appears before any dialog.
        bed.prompt().queueButton(answer);
        Seen seen;
        if (!how.isEmpty())
            answerDialog(bed, how, &seen, [](oculusDialog* dialog) { dialog->setGuardianIndex(1); });

        bed.window().actionOculus_VR->trigger();

        const RecordingPrompt::Shown question = bed.prompt().shown.value(0);
        QCOMPARE(question.kind, QString("question"));
        QCOMPARE(question.title, QString("Quest"));
        QCOMPARE(question.text, QString("Not a Quest device. Proceed?"));
        QCOMPARE(question.buttons, Prompt::Yes | Prompt::No);
        if (how.isEmpty()) {
            QCOMPARE(kinds(bed.prompt()), QStringList{"question"});
            // After No, only the companion read went out and no quest.json was created.
            QCOMPARE(bed.deviceCalls(serial), QList<QStringList>{companionCall});
            QVERIFY(!QFile::exists(bed.env().dataDir() + "quest.json"));
            return;
        }
        QCOMPARE(kinds(bed.prompt()), (QStringList{"question", "dialog"}));
        QCOMPARE(seen.title, QString("Unknown device"));
        QCOMPARE(seen.battery, QString("Battery levels not found"));
        QCOMPARE(bed.deviceCalls(serial), (QList<QStringList>{companionCall, controllerCall}));
        // Created with the defaults before the dialog opened; Save then keeps the choice.
        const QJsonObject saved = questObject(bed);
        QCOMPARE(saved.size(), 22);
        // Cancel leaves the default guardian of 0, and Save stores the 1 chosen in the dialog.
        QCOMPARE(saved.value("guardian").toInt(), how == "saveButton" ? 1 : 0);
    }

    void aBrokenQuestFileIsKept()
    {
        WindowBed bed;
        openQuest(bed);
        // The JSON is cut off mid-string, so it cannot be parsed as an object.
        const QByteArray broken = "{\"power\": 3, \"fovin\": \"4";
        QVERIFY(writeQuestFile(bed, broken));
        Seen seen;
        answerDialog(bed, "okButton", &seen, [](oculusDialog* dialog) { dialog->setRefreshIndex(3); });

        bed.window().actionOculus_VR->trigger();

        // The warning naming the file path comes before the dialog. The information box after it
        // comes from sending the refresh rate.
        QCOMPARE(kinds(bed.prompt()), (QStringList{"warning", "dialog", "information"}));
        QCOMPARE(bed.prompt().shown.first().title, QString("Quest"));
        QVERIFY(bed.prompt().shown.first().text.contains(bed.env().dataDir() + "quest.json"));
        // With nothing readable, the dialog opens at power 0 instead of the 3 in the broken text.
        QCOMPARE(seen.power, 0);
        // Refresh index 3 is sent as 120.
        QCOMPARE(bed.deviceCalls(serial).value(2), proven({"shell", "setprop", "debug.oculus.refreshrate", "120"}));
        // The broken bytes survive the OK, and no quest.json.tmp is left behind in the folder.
        QCOMPARE(questFile(bed), broken);
        QVERIFY(!QFile::exists(bed.env().dataDir() + "quest.json.tmp"));
        QVERIFY(bed.env().logText().contains("quest.json cannot be read as a JSON object; it is kept as it is"));
        QVERIFY(bed.logLines().contains("Quest choices not saved: quest.json is kept as it is"));
    }

    // The data folder on a full disk: OK sends the choices, and the box says
    // that they were not saved and why; the file keeps the earlier ones.
    void aFailedSaveIsShown()
    {
        WindowBed bed;
        // Mounts a small disk over the data folder, and the test is skipped where that cannot be
        // done.
        SmallDisk disk(bed.env().dataDir());
        if (!disk.isMounted())
            QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk.error()));
        openQuest(bed);
        QVERIFY(writeQuestFile(bed, R"({"power": 3})"));
        // The disk is filled after the file is written, so the earlier contents are in place and
        // any later save fails.
        QVERIFY(disk.fill());
        Seen seen;
        answerDialog(bed, "okButton", &seen, [](oculusDialog* dialog) { dialog->setPowerIndex(1); });

        bed.window().actionOculus_VR->trigger();

        QCOMPARE(seen.power, 3);
        // The information box from the sends comes before the warning about the failed save.
        QCOMPARE(kinds(bed.prompt()), (QStringList{"dialog", "information", "warning"}));
        // Power index 1 is sent as "svc power stayon false".
        QCOMPARE(bed.deviceCalls(serial).value(2), proven({"shell", "svc", "power", "stayon", "false"}));
        QCOMPARE(bed.prompt().shown.last().text,
                 "Your choices could not be saved to " + bed.env().dataDir()
                     + "quest.json:\nNo space left on device\nThe file is kept as it was.");
        QCOMPARE(questFile(bed), QByteArray(R"({"power": 3})"));
    }

    // Each command is judged: the box names the settings that the headset
    // did not take, and the log keeps its answer.
    void refusedSettingsAreNamed_data()
    {
        // The value is put into a regex alternation, so "foveation" matches both foveation
        // properties.
        QTest::addColumn<QString>("refused"); // the properties the headset refuses, "|"-joined
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("box");
        QTest::newRow("one of three") << "refreshrate" << "warning"
                                      << "These settings were not set: Refresh rate. See log.\n\n"
                                         "The other values were adjusted. These changes are not persistent. "
                                         "Reboot headset to return values to default.";
        QTest::newRow("half of a pair") << "foveation.level" << "warning"
                                        << "These settings were not set: Foveation level. See log.\n\n"
                                           "The other values were adjusted. These changes are not persistent. "
                                           "Reboot headset to return values to default.";
        QTest::newRow("all") << "refreshrate|cpuLevel|foveation" << "critical"
                             << "These settings were not set: Refresh rate, CPU level, Foveation level. See log.";
    }
    void refusedSettingsAreNamed()
    {
        QFETCH(QString, refused);
        QFETCH(QString, kind);
        QFETCH(QString, box);
        WindowBed bed;
        // The refused properties get a failure message instead of the generic reply.
        bed.scenario().addRegex("^-s \\S+ shell setprop debug\\.oculus\\.(" + refused + ")\\S* (\\S+) ",
                                "Failed to set property 'x' to 'y'.\nSee dmesg for error reason.\n", 1);
        openQuest(bed);
        Seen seen;
        // These choices send four commands: refresh, CPU level, and the foveation dynamic and
        // level pair.
        answerDialog(bed, "okButton", &seen, [](oculusDialog* dialog) {
            dialog->setRefreshIndex(1);
            dialog->setCpuLevelIndex(2);
            dialog->setFoveation2Index(2);
        });

        bed.window().actionOculus_VR->trigger();

        // Two reads plus four settings: a refused command does not stop the ones after it.
        QCOMPARE(bed.deviceCalls(serial).size(), 2 + 4); // every command was tried
        // With some settings taken the box is a warning, and with none taken it is critical and
        // drops the persistence note.
        QCOMPARE(bed.prompt().shown.last().kind + ":" + bed.prompt().shown.last().text, kind + ":" + box);
        QVERIFY(bed.env().logText().contains("Failed to set property 'x' to 'y'."));
        // Exactly one summary line names the refused settings in the window log.
        QCOMPARE(bed.logLines().filter(QRegularExpression("^Quest settings not set: ")).size(), 1);
        // Refused settings do not stop the choices from being saved to the file.
        QCOMPARE(questObject(bed).value("refresh").toInt(), 1); // saved all the same
    }

    // The headset went away: what was not sent is named with the reason, and
    // nothing more goes out after the first silence.
    void aHeadsetThatStopsAnswering()
    {
        WindowBed bed;
        // An empty reply has no marker line, so the CPU level command counts as unanswered.
        bed.scenario().addRegex("^-s \\S+ shell setprop debug\\.oculus\\.cpuLevel ", "");
        openQuest(bed);
        Seen seen;
        answerDialog(bed, "okButton", &seen, [](oculusDialog* dialog) {
            dialog->setRefreshIndex(1);
            dialog->setCpuLevelIndex(2);
            dialog->setGpuLevelIndex(2);
        });

        bed.window().actionOculus_VR->trigger();

        // Refresh was sent and answered, CPU level got no answer, and GPU level was never sent.
        QCOMPARE(bed.deviceCalls(serial).size(), 2 + 2); // refresh, cpu; gpu never sent
        // The unanswered CPU level and the unsent GPU level are both named as not set.
        QCOMPARE(bed.prompt().shown.last().kind + ":" + bed.prompt().shown.last().text,
                 QString("critical:The device cannot be reached: no answer from the device\n"
                         "These settings were not set: CPU level, GPU level. See log."));
    }

    // A dumpsys that gets no answer is no Quest and no "not a Quest".
    void aSilentDumpsysStops_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("companion") << "CompanionService";
        QTest::newRow("controllers") << "OVRRemoteService";
    }
    void aSilentDumpsysStops()
    {
        QFETCH(QString, service);
        WindowBed bed;
        // The reply lacks the marker, so the read counts as unreachable rather than as "not a
        // Quest".
        bed.scenario().addRegex("^-s \\S+ shell dumpsys " + service + " ", "error: device offline\n", 1);
        openQuest(bed);
        bed.window().actionOculus_VR->trigger();
        // Only the critical box appears: no question and no dialog.
        QCOMPARE(kinds(bed.prompt()), QStringList{"critical"});
        QCOMPARE(bed.prompt().shown.first().title, QString("Quest"));
        QCOMPARE(bed.prompt().shown.first().text, QString("The device cannot be reached: device offline"));
        // When the companion read fails, nothing is created in the data folder.
        if (service == "CompanionService")
            QVERIFY(!QFile::exists(bed.env().dataDir() + "quest.json"));
    }

    void commandsStayWithTheHeadsetTheActionStartedOn()
    {
        WindowBed bed;
        openQuest(bed);
        // A second connected device gives the selection somewhere else to go.
        QVERIFY(bed.addDevice("Box", "192.168.1.60"));
        bed.setStatus("Box", "Connected");
        bed.setStatus("Quest", "Connected");
        bed.select("Quest");
        Seen seen;
        // The selection moves to Box while the dialog is open, yet the commands must still go to
        // the Quest's serial.
        answerDialog(bed, "okButton", &seen, [&bed](oculusDialog* dialog) {
            bed.select("Box");
            dialog->setCpuLevelIndex(4);
        });

        bed.window().actionOculus_VR->trigger();

        // CPU level index 4 is sent as 3.
        QCOMPARE(bed.deviceCalls(serial).value(2), proven({"shell", "setprop", "debug.oculus.cpuLevel", "3"}));
        QVERIFY(bed.deviceCalls("192.168.1.60:5555").isEmpty());
    }
};

QTEST_MAIN(QuestHeadsetTest)
#include "tst_questheadset.moc"
