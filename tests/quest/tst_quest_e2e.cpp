/*
 * Runs the main window's Quest action against an emulated headset in an EmulatedKodiBed, once per
 * shell protocol where rows ask for it. The bed's prompt answers the settings dialog through a
 * queued callback and records every box shown. Each test builds the bed, sets the protocol, makes
 * the device a Quest (or not), starts it, queues the answer and only then triggers
 * actionOculus_VR, because the answer must be waiting before the dialog opens. Results are read
 * from the commands the device recorded, its properties, the recorded boxes, the log and
 * quest.json in the data directory.
 */
#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "shellprotocolrows.h"

#include "quest/oculusdialog.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>


// The Quest settings against the emulated headset, through the program's own
// adb and a private adb server, in both shell protocols.
class QuestEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

    using Protocol = EmulatedDevice::ShellProtocol;

    // Stops at the first step that fails. When quest is false, makeQuest is skipped, leaving a
    // device without the companion service. The battery text checked later reads headset 87%, R
    // 80% and L 65% for the arguments 87, 80 and 65.
    static bool openHeadset(EmulatedKodiBed& bed, Protocol protocol, bool quest = true)
    {
        if (!bed.build())
            return false;
        bed.device.setShellProtocol(protocol);
        return (!quest || bed.device.makeQuest(87, 80, 65)) && bed.start();
    }

    // The device commands the program ran after the controller query, without
    // the protocol's service prefix ("shell:", "shell,v2,raw:").
    static QStringList commandsAfterQueries(const EmulatedDevice& device)
    {
        // section(':', 1) drops the service prefix up to the first colon, so "shell,v2,raw:setprop
        // x 1" gives "setprop x 1". Colons later in the command stay. The controller query itself
        // is left out because queried is set only after the append. If no query is seen, a
        // one-item marker list comes back, so a test expecting an empty list cannot pass when the
        // query never ran.
        QStringList commands;
        bool queried = false;
        for (const QString& service : device.recordedServices()) {
            const QString command = service.section(QLatin1Char(':'), 1);
            if (queried)
                commands << command;
            queried = queried || command.startsWith(QLatin1String("dumpsys OVRRemoteService"));
        }
        return queried ? commands : QStringList{"(no controller query)"};
    }

    // Each command as the device gets it, proven by the marker after it.
    static QStringList proven(const QStringList& commands)
    {
        // Adds the same suffix the program must add to each command, so that each line ends with a
        // done or failed marker carrying the exit status.
        QStringList lines;
        for (const QString& command : commands)
            lines << command + " && echo morvane-done || echo morvane-failed:$?";
        return lines;
    }

    static void answerDialog(EmulatedKodiBed& bed, const char* button, QString* battery,
                             const std::function<void(oculusDialog*)>& change)
    {
        // The callback returns Rejected for any dialog that is not the Quest dialog. It reads the
        // battery text before the change is made, then returns the result that the button click
        // set. The battery pointer must stay valid until the action has run, which holds because
        // each test triggers within the same scope.
        bed.prompt->queueDialog([button, battery, change](QDialog* dialog) {
            auto* quest = qobject_cast<oculusDialog*>(dialog);
            if (!quest)
                return int(QDialog::Rejected);
            *battery = dialog->findChild<QLabel*>("battery1Label")->text();
            dialog->show();
            change(quest);
            dialog->findChild<QPushButton*>(button)->click();
            return dialog->result();
        });
    }


private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    // One row per shell protocol.
    void okSetsThePropertiesOnTheHeadset_data() { addShellProtocolRows(); }
    void okSetsThePropertiesOnTheHeadset()
    {
        QFETCH(Protocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(openHeadset(bed, protocol));
        QString battery;
        answerDialog(bed, "okButton", &battery, [](oculusDialog* dialog) {
            // " 45" and "040" must go out as '45' and '40'. Resolution index 3 (1080p) gives width
            // 1920 and height 1080, refresh index 2 gives 90, power index 4 (AC) gives "svc power
            // stayon ac", and foveation level index 3 gives level 2.
            dialog->setFovInText(" 45");
            dialog->setFovDownText("040");
            dialog->setResolutionIndex(3);
            dialog->setRefreshIndex(2);
            dialog->setPowerIndex(4);
            dialog->setFoveation1Index(1);
            dialog->setFoveation2Index(3);
        });

        bed.window->actionOculus_VR->trigger();

        QCOMPARE(battery, QString("Batteries: Headset:87%  Controllers: L 65% R 80%"));
        // The order is checked too: the fields' properties go out first, then the choices.
        QCOMPARE(commandsAfterQueries(bed.device),
                 proven({"setprop debug.oculus.eyeFovInward '45'", "setprop debug.oculus.eyeFovDown '40'",
                         "setprop debug.oculus.capture.width 1920",
                         "setprop debug.oculus.capture.height 1080", "svc power stayon ac",
                         "setprop debug.oculus.refreshrate 90", "setprop debug.oculus.foveation.dynamic 1",
                         "setprop debug.oculus.foveation.dynamic 0", "setprop debug.oculus.foveation.level 2"}));
        QCOMPARE(bed.device.prop("debug.oculus.eyeFovInward"), QString("45"));
        QCOMPARE(bed.device.prop("debug.oculus.capture.width"), QString("1920"));
        QCOMPARE(bed.device.prop("debug.oculus.capture.height"), QString("1080"));
        QCOMPARE(bed.device.prop("debug.oculus.refreshrate"), QString("90"));
        // Two dynamic foveation commands are sent, and the property keeps the value of the later
        // one.
        QCOMPARE(bed.device.prop("debug.oculus.foveation.dynamic"), QString("0"));
        QCOMPARE(bed.device.prop("debug.oculus.foveation.level"), QString("2"));
        QCOMPARE(bed.device.prop("debug.oculus.eyeFovDown"), QString("40"));
        // Up was left empty, so nothing was sent for it.
        QVERIFY(bed.device.prop("debug.oculus.eyeFovUp").isEmpty());
        QVERIFY(bed.device.stateFile("svc").contains("power stayon ac"));
        // The box names exactly what was sent.
        QCOMPARE(bed.prompt->texts(),
                 (QStringList{"oculusDialog", "Values adjusted.\n\nField of view inward: 45\nField of view downward: 40\n"
                                              "Capture resolution: 1080p\nPower status: AC\nRefresh rate: 90\n"
                                              "Dynamic Foveation: Enable\nFoveation level: 2\n\n"
                                              "These changes are not persistent. Reboot headset "
                                              "to return values to default."}));
        // The log must show the command as it went to adb, with the quoted value wrapped again as
        // "'45'". On failure the whole log is printed.
        const QStringList log = bed.env->logLines();
        const int at = log.indexOf(
            QRegularExpression(".* shell setprop debug\\.oculus\\.eyeFovInward \"'45'\" && echo morvane-done \\|\\| echo morvane-failed:\\$\\?$"));
        QVERIFY2(at >= 0, qPrintable(log.join('\n')));
    }

    // A field the headset cannot use stops the apply before anything is sent,
    // and the box names each such field with what it takes. The choices are
    // still saved, for the user to mend.
    void unusableFieldsSendNothing_data()
    {
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problems");
        // The degrees sentence is shared by the Field of view rows.
        const QString degrees = ". It takes a whole number from 0 to 89 (degrees).";
        // "six" selects the six-field set in the callback. Texture Height "1690" is in range and
        // so is not listed, which leaves five problems. " 12 34 " is reported trimmed, as "12 34".
        QTest::newRow("v2: six fields at once") << Protocol::V2 << "six" << ""
            << "Field of view inward: \"1.5\" is not a whole number" + degrees + "\n"
               "Capture Bitrate: -5 is out of range. It takes a whole number from 1 to 2147483647 (bits per second).\n"
               "Texture Width: 9999999999 is out of range. It takes a whole number from 1 to 8192 (pixels).\n"
               "Capture Width: \"abc\" is not a whole number. It takes a whole number from 1 to 4096 (pixels).\n"
               "Capture Height: \"12 34\" is not a whole number. It takes a whole number from 1 to 4096 (pixels).";
        QTest::newRow("v1: six fields at once") << Protocol::V1 << "six" << ""
            << "Field of view inward: \"1.5\" is not a whole number" + degrees + "\n"
               "Capture Bitrate: -5 is out of range. It takes a whole number from 1 to 2147483647 (bits per second).\n"
               "Texture Width: 9999999999 is out of range. It takes a whole number from 1 to 8192 (pixels).\n"
               "Capture Width: \"abc\" is not a whole number. It takes a whole number from 1 to 4096 (pixels).\n"
               "Capture Height: \"12 34\" is not a whole number. It takes a whole number from 1 to 4096 (pixels).";
        // Text after the number is rejected as not a whole number, so debug.oculus.owned is never
        // set; the property loop below checks this.
        QTest::newRow("v2: a command after the number") << Protocol::V2 << "fovUp" << "5; setprop debug.oculus.owned 1"
            << "Field of view upward: \"5; setprop debug.oculus.owned 1\" is not a whole number" + degrees;
        // A width without its height is reported for the pair, even though 2000 on its own would
        // be in range.
        QTest::newRow("v1: a width without its height") << Protocol::V1 << "textureWidth" << "2000"
            << "Texture Width and Texture Height: one alone cannot be used. Fill in both, or leave both empty.";
    }
    void unusableFieldsSendNothing()
    {
        QFETCH(Protocol, protocol);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, problems);
        EmulatedKodiBed bed;
        QVERIFY(openHeadset(bed, protocol));
        QString battery;
        // The callback captures field and text by reference, which is fine because it runs during
        // the trigger below, while both are still in scope.
        answerDialog(bed, "okButton", &battery, [&](oculusDialog* dialog) {
            dialog->setFovUpText("45");
            dialog->setFovDownText("40");
            dialog->setRefreshIndex(2);
            if (field == "six") {
                dialog->setCaptureBitrateText("-5");
                dialog->setTextureWidthText("9999999999");
                dialog->setTextureHeightText("1690");
                dialog->setCaptureWidthText("abc");
                dialog->setCaptureHeightText(" 12 34 ");
                dialog->setFovInText("1.5");
            } else if (field == "fovUp") {
                dialog->setFovUpText(text);
            } else {
                dialog->setTextureWidthText(text);
            }
        });

        bed.window->actionOculus_VR->trigger();

        QCOMPARE(commandsAfterQueries(bed.device), QStringList());
        for (const char* property : {"debug.oculus.eyeFovUp", "debug.oculus.eyeFovDown", "debug.oculus.refreshrate",
                                     "debug.oculus.owned", "debug.oculus.textureWidth"})
            QVERIFY2(bed.device.prop(property).isEmpty(), property);
        // The prompt records two items: the dialog, then one critical box.
        QCOMPARE(bed.prompt->shown.size(), 2);
        QCOMPARE(bed.prompt->shown.last().kind, QString("critical"));
        QCOMPARE(bed.prompt->shown.last().text, problems + "\n\nNothing was sent to the headset.");
        // quest.json still holds fovdown "40", stored as a string, so the choices were saved
        // although nothing was sent.
        QFile file(bed.env->dataDir() + "quest.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value("fovdown").toString(), QString("40"));
    }

    // Save stores the refresh index as a number and fovin as a string in quest.json. It sends no
    // command and shows no box after the dialog.
    void saveSendsNothing()
    {
        EmulatedKodiBed bed;
        QVERIFY(openHeadset(bed, Protocol::V2));
        QString battery;
        answerDialog(bed, "saveButton", &battery, [](oculusDialog* dialog) {
            dialog->setRefreshIndex(3);
            dialog->setFovInText("50");
        });

        bed.window->actionOculus_VR->trigger();

        QCOMPARE(commandsAfterQueries(bed.device), QStringList());
        QVERIFY(bed.device.prop("debug.oculus.refreshrate").isEmpty());
        QCOMPARE(bed.prompt->texts(), QStringList{"oculusDialog"});
        QFile file(bed.env->dataDir() + "quest.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(saved.value("refresh").toInt(), 3);
        QCOMPARE(saved.value("fovin").toString(), QString("50"));
    }

    // The missing service is told on standard error; the runner merges it.
    void aDeviceWithoutTheCompanionServiceIsAsked_data() { addShellProtocolRows(); }
    // The device was never made a Quest, and the user answers No. The program then never reaches
    // the controller query, so the marker list comes back.
    void aDeviceWithoutTheCompanionServiceIsAsked()
    {
        QFETCH(Protocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(openHeadset(bed, protocol, false));
        bed.prompt->queueButton(Prompt::No);

        bed.window->actionOculus_VR->trigger();

        QCOMPARE(bed.prompt->texts(), QStringList{"Not a Quest device. Proceed?"});
        QCOMPARE(commandsAfterQueries(bed.device), QStringList{"(no controller query)"});
    }

    // The headset refuses two properties with its own answer: the box names
    // those settings, the log keeps the answer, and the rest is set.
    void refusedPropertiesAreNamed_data() { addShellProtocolRows(); }
    // Refused properties are set up before start. Refresh index 2 is logged as '90' and foveation
    // level index 2 as '1'; CPU level index 3 is set to "2". The box lists the refused settings by
    // their labels.
    void refusedPropertiesAreNamed()
    {
        QFETCH(Protocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(bed.build());
        bed.device.setShellProtocol(protocol);
        QVERIFY(bed.device.makeQuest());
        QVERIFY(bed.device.refuseProp("debug.oculus.refreshrate"));
        QVERIFY(bed.device.refuseProp("debug.oculus.foveation.level"));
        QVERIFY(bed.start());
        QString battery;
        answerDialog(bed, "okButton", &battery, [](oculusDialog* dialog) {
            dialog->setRefreshIndex(2);
            dialog->setCpuLevelIndex(3);
            dialog->setFoveation2Index(2);
        });

        bed.window->actionOculus_VR->trigger();

        QCOMPARE(bed.device.prop("debug.oculus.cpuLevel"), QString("2"));
        QVERIFY(bed.device.prop("debug.oculus.refreshrate").isEmpty());
        QVERIFY(bed.device.prop("debug.oculus.foveation.level").isEmpty());
        const RecordingPrompt::Shown box = bed.prompt->shown.last();
        QCOMPARE(box.kind + ":" + box.text,
                 QString("warning:These settings were not set: Refresh rate, Foveation level. See log.\n\n"
                         "The other values were adjusted. These changes are not persistent. "
                         "Reboot headset to return values to default."));
        const QString log = bed.env->logText();
        QVERIFY2(log.contains("Failed to set property 'debug.oculus.refreshrate' to '90'."), qPrintable(log));
        QVERIFY(log.contains("Failed to set property 'debug.oculus.foveation.level' to '1'."));
    }

    // A headset that goes away while it is asked: its silence is neither a
    // Quest nor "not a Quest", and while the settings go out it stops them.
    void aHeadsetThatGoesAway_data()
    {
        // "during" is the command the emulated device stops on. "box" is the whole text of the
        // last box, which must be a critical one.
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("box");
        const QString silent = "The device cannot be reached: no answer from the device";
        for (const Protocol protocol : {Protocol::V2, Protocol::V1}) {
            const char* name = protocol == Protocol::V2 ? "shell v2" : "shell v1";
            QTest::addRow("%s, companion query", name) << protocol << "dumpsys CompanionService" << silent;
            QTest::addRow("%s, while setting", name)
                << protocol << "setprop debug.oculus.cpuLevel"
                << silent + "\nThese settings were not set: CPU level, GPU level. See log.";
        }
    }
    // Stopping at the companion query must lead neither to the not-a-Quest question nor to the
    // dialog. Stopping at the CPU level setprop leaves refresh, which was sent earlier, at "72"
    // (index 1). The box then names CPU and GPU level as not set.
    void aHeadsetThatGoesAway()
    {
        QFETCH(Protocol, protocol);
        QFETCH(QString, during);
        QFETCH(QString, box);
        EmulatedKodiBed bed;
        QVERIFY(bed.build());
        bed.device.setShellProtocol(protocol);
        QVERIFY(bed.device.makeQuest());
        bed.device.setStopDuringCommand(during, 0);
        QVERIFY(bed.start());
        QString battery;
        answerDialog(bed, "okButton", &battery, [](oculusDialog* dialog) {
            dialog->setRefreshIndex(1);
            dialog->setCpuLevelIndex(2);
            dialog->setGpuLevelIndex(2);
        });

        bed.window->actionOculus_VR->trigger();

        const RecordingPrompt::Shown last = bed.prompt->shown.last();
        QCOMPARE(last.kind + ":" + last.text, "critical:" + box);
        QVERIFY(bed.prompt->ofKind("question").isEmpty());
        if (during.startsWith("dumpsys"))
            QVERIFY(bed.prompt->ofKind("dialog").isEmpty());
        else
            QCOMPARE(bed.device.prop("debug.oculus.refreshrate"), QString("72"));
    }
};

QTEST_MAIN(QuestEndToEndTest)
#include "tst_quest_e2e.moc"
