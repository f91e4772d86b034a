/*
 * Checks how a QuestChoices dialog state becomes adb commands, how each command names its setting
 * and value, and how typed fields are checked. commandsOf runs questApplyCommands against a
 * TargetDevice whose prefix quotes an adb path with a blank and a serial. sent then splits each
 * AdbLine back into arguments with splitCommandLine, checks that the three prefix words come back
 * intact and strips them. That lets every table row compare plain device arguments.
 * questFieldProblems is tested apart, on the same states, for the messages shown when a typed
 * field cannot be used.
 */
#include "core/commandline.h"
#include "core/quest/questcommands.h"
#include "core/targetdevice.h"

#include <QtTest>

#include <functional>

// Lets QuestChoices be a QTest data column; the == used in the other test file compares whole
// states.
Q_DECLARE_METATYPE(QuestChoices)

// The overrides sent for a dialog state: each line as adb receives it after
// the serial, its arguments joined by blanks (device shell words keep their
// quotes).
class QuestCommandsTest : public QObject {
    Q_OBJECT

    static QuestChoices choices(const std::function<void(QuestChoices&)>& change)
    {
        // Starts from the default state, where every box index is 0 and every text field empty,
        // and applies only the row's changes.
        QuestChoices c;
        change(c);
        return c;
    }

    static QList<QuestCommand> commandsOf(const QuestChoices& c)
    {
        TargetDevice device;
        // The blank in the adb path and the quotes round the serial test that the built line keeps
        // the prefix as three arguments once split.
        device.prefix = QStringLiteral("\"/opt/adb files/adb\" -s \"192.168.1.50:5555\"");
        return questApplyCommands(device, c);
    }

    static QStringList sent(const QuestChoices& c)
    {
        QStringList lines;
        for (const QuestCommand& command : commandsOf(c)) {
            const AdbLine& line = command.line;
            const QStringList arguments = splitCommandLine(line.text());
            // An invalid line, or one whose first three arguments differ, turns the whole result
            // into a single "bad line" entry, so the comparison fails showing the offending text.
            if (!line.isValid() || arguments.mid(0, 3) != QStringList{"/opt/adb files/adb", "-s", "192.168.1.50:5555"})
                return {QStringLiteral("bad line: ") + line.text()};
            lines << arguments.mid(3).join(QLatin1Char(' '));
        }
        return lines;
    }

private slots:
    void applyTable_data()
    {
        QTest::addColumn<QuestChoices>("state");
        QTest::addColumn<QStringList>("commands");

        // Index 0 and empty text mean no change, so the default state sends no command at all.
        QTest::newRow("everything at no change") << QuestChoices() << QStringList();
        // Fields are set in reverse to show the send order is fixed: inward, outward, up, down.
        // Typed values go out single-quoted, and "0" is a valid angle.
        QTest::newRow("field of view, in the order inward, outward, up, down")
            << choices([](QuestChoices& c) {
                   c.fovDown = "40";
                   c.fovUp = "45";
                   c.fovOut = "0";
                   c.fovIn = "50";
               })
            << QStringList{"shell setprop debug.oculus.eyeFovInward '50'",
                           "shell setprop debug.oculus.eyeFovOutward '0'",
                           "shell setprop debug.oculus.eyeFovUp '45'",
                           "shell setprop debug.oculus.eyeFovDown '40'"};

        // Preset values are sent bare, while typed custom values are single-quoted.
        QTest::newRow("texture preset 1536p") << choices([](QuestChoices& c) { c.texture = 1; })
                                              << QStringList{"shell setprop debug.oculus.textureWidth 1536",
                                                             "shell setprop debug.oculus.textureHeight 1690"};
        QTest::newRow("texture preset 1440p") << choices([](QuestChoices& c) { c.texture = 2; })
                                              << QStringList{"shell setprop debug.oculus.textureWidth 1440",
                                                             "shell setprop debug.oculus.textureHeight 1584"};
        // A valid custom width and height replace the preset, and the blanks round " 2000 " are
        // trimmed before quoting.
        QTest::newRow("custom texture wins over the preset")
            << choices([](QuestChoices& c) {
                   c.texture = 1;
                   c.textureWidth = " 2000 ";
                   c.textureHeight = "2200";
               })
            << QStringList{"shell setprop debug.oculus.textureWidth '2000'",
                           "shell setprop debug.oculus.textureHeight '2200'"};
        // A custom size needs both fields valid; with only one, preset 2 sends 1440 x 1584
        // instead.
        QTest::newRow("custom texture width alone: the preset")
            << choices([](QuestChoices& c) {
                   c.texture = 2;
                   c.textureWidth = "2000";
               })
            << QStringList{"shell setprop debug.oculus.textureWidth 1440",
                           "shell setprop debug.oculus.textureHeight 1584"};
        // Height 0 is out of range, so the custom pair is dropped and preset 1 (1536 x 1690) is
        // sent.
        QTest::newRow("custom texture height 0: the preset")
            << choices([](QuestChoices& c) {
                   c.texture = 1;
                   c.textureWidth = "2000";
                   c.textureHeight = "0";
               })
            << QStringList{"shell setprop debug.oculus.textureWidth 1536",
                           "shell setprop debug.oculus.textureHeight 1690"};
        // With the custom pair unusable and texture at 0 there is nothing to fall back on, so
        // nothing is sent.
        QTest::newRow("custom texture height not a number, no preset")
            << choices([](QuestChoices& c) {
                   c.textureWidth = "2000";
                   c.textureHeight = "2200px";
               })
            << QStringList();

        // Capture presets by index: 1 is 852 x 480, 2 is 1280 x 720, 3 is 1920 x 1080, 4 is 1024 x
        // 1024.
        QTest::newRow("capture 480p") << choices([](QuestChoices& c) { c.captureSize = 1; })
                                      << QStringList{"shell setprop debug.oculus.capture.width 852",
                                                     "shell setprop debug.oculus.capture.height 480"};
        QTest::newRow("capture 720p") << choices([](QuestChoices& c) { c.captureSize = 2; })
                                      << QStringList{"shell setprop debug.oculus.capture.width 1280",
                                                     "shell setprop debug.oculus.capture.height 720"};
        QTest::newRow("capture 1080p is 1920 x 1080") << choices([](QuestChoices& c) { c.captureSize = 3; })
                                                      << QStringList{"shell setprop debug.oculus.capture.width 1920",
                                                                     "shell setprop debug.oculus.capture.height 1080"};
        QTest::newRow("capture Default") << choices([](QuestChoices& c) { c.captureSize = 4; })
                                         << QStringList{"shell setprop debug.oculus.capture.width 1024",
                                                        "shell setprop debug.oculus.capture.height 1024"};
        QTest::newRow("custom capture wins over the preset")
            << choices([](QuestChoices& c) {
                   c.captureSize = 3;
                   c.captureWidth = "1600";
                   c.captureHeight = "900";
               })
            << QStringList{"shell setprop debug.oculus.capture.width '1600'",
                           "shell setprop debug.oculus.capture.height '900'"};
        // A custom capture height alone with no preset sends neither dimension.
        QTest::newRow("custom capture height alone, no preset")
            << choices([](QuestChoices& c) { c.captureHeight = "900"; }) << QStringList();

        // The foveation level sent is the box index minus one (3 gives 2), and it is always
        // preceded by turning dynamic foveation off.
        QTest::newRow("level entry 2 turns dynamic foveation off first")
            << choices([](QuestChoices& c) { c.foveationLevel = 3; })
            << QStringList{"shell setprop debug.oculus.foveation.dynamic 0",
                           "shell setprop debug.oculus.foveation.level 2"};
        // Dynamic index 1 sends 1, but the level that follows sends its own 0 first, so a chosen
        // level overrides dynamic foveation.
        QTest::newRow("dynamic foveation on, then a level turns it off again")
            << choices([](QuestChoices& c) {
                   c.dynamicFoveation = 1;
                   c.foveationLevel = 5;
               })
            << QStringList{"shell setprop debug.oculus.foveation.dynamic 1",
                           "shell setprop debug.oculus.foveation.dynamic 0",
                           "shell setprop debug.oculus.foveation.level 4"};
        QTest::newRow("dynamic foveation off alone") << choices([](QuestChoices& c) { c.dynamicFoveation = 2; })
                                                     << QStringList{"shell setprop debug.oculus.foveation.dynamic 0"};

        // Fixes the whole send order: typed fields first, then texture, capture, proximity,
        // guardian, power, refresh, CPU, GPU, chroma, full rate capture, experimental mode and
        // foveation. First entries map to 0 for CPU, GPU and chroma but to 1 for full rate capture
        // and experimental mode.
        QTest::newRow("the first entry of every box, in the order sent")
            << choices([](QuestChoices& c) {
                   c.power = 1;
                   c.proximity = 1;
                   c.guardian = 1;
                   c.cpuLevel = 1;
                   c.gpuLevel = 1;
                   c.refresh = 1;
                   c.experimental = 1;
                   c.texture = 1;
                   c.captureSize = 1;
                   c.dynamicFoveation = 1;
                   c.foveationLevel = 1;
                   c.fullRateCapture = 1;
                   c.chromatic = 1;
                   c.captureBitrate = "5000000";
                   c.fovIn = "30";
               })
            << QStringList{"shell setprop debug.oculus.eyeFovInward '30'",
                           "shell setprop debug.oculus.capture.bitrate '5000000'",
                           "shell setprop debug.oculus.textureWidth 1536",
                           "shell setprop debug.oculus.textureHeight 1690",
                           "shell setprop debug.oculus.capture.width 852",
                           "shell setprop debug.oculus.capture.height 480",
                           "shell am broadcast -a com.oculus.vrpowermanager.prox_close",
                           "shell setprop debug.oculus.guardian_pause 0",
                           "shell svc power stayon false",
                           "shell setprop debug.oculus.refreshrate 72",
                           "shell setprop debug.oculus.cpuLevel 0",
                           "shell setprop debug.oculus.gpuLevel 0",
                           "shell setprop debug.oculus.forceChroma 0",
                           "shell setprop debug.oculus.fullRateCapture 1",
                           "shell setprop debug.oculus.experimentalEnabled 1",
                           "shell setprop debug.oculus.foveation.dynamic 1",
                           "shell setprop debug.oculus.foveation.dynamic 0",
                           "shell setprop debug.oculus.foveation.level 0"};
        // Second entries flip those: CPU, GPU and chroma send 1 while full rate capture and
        // experimental mode send 0.
        QTest::newRow("the second entry of every box")
            << choices([](QuestChoices& c) {
                   c.power = 2;
                   c.proximity = 2;
                   c.guardian = 2;
                   c.cpuLevel = 2;
                   c.gpuLevel = 2;
                   c.refresh = 2;
                   c.experimental = 2;
                   c.fullRateCapture = 2;
                   c.chromatic = 2;
               })
            << QStringList{"shell am broadcast -a com.oculus.vrpowermanager.automation_disable",
                           "shell setprop debug.oculus.guardian_pause 1",
                           "shell svc power stayon true",
                           "shell setprop debug.oculus.refreshrate 90",
                           "shell setprop debug.oculus.cpuLevel 1",
                           "shell setprop debug.oculus.gpuLevel 1",
                           "shell setprop debug.oculus.forceChroma 1",
                           "shell setprop debug.oculus.fullRateCapture 0",
                           "shell setprop debug.oculus.experimentalEnabled 0"};
        // Power 5 is wireless, refresh 3 is 120, CPU index 5 is level 4 and GPU index 4 is level
        // 3, so levels are always the index minus one.
        QTest::newRow("the last entries of the longer boxes")
            << choices([](QuestChoices& c) {
                   c.power = 5;
                   c.refresh = 3;
                   c.cpuLevel = 5;
                   c.gpuLevel = 4;
               })
            << QStringList{"shell svc power stayon wireless", "shell setprop debug.oculus.refreshrate 120",
                           "shell setprop debug.oculus.cpuLevel 4", "shell setprop debug.oculus.gpuLevel 3"};
        QTest::newRow("power USB and AC") << choices([](QuestChoices& c) { c.power = 3; })
                                          << QStringList{"shell svc power stayon usb"};
        // Indexes past a box's last entry, and negative ones, are skipped rather than sent or
        // clamped.
        QTest::newRow("indexes without an entry send nothing")
            << choices([](QuestChoices& c) {
                   c.power = 6;
                   c.proximity = 3;
                   c.refresh = -1;
                   c.cpuLevel = 7;
                   c.texture = 3;
                   c.captureSize = 5;
                   c.foveationLevel = 6;
               })
            << QStringList();
    }
    void applyTable()
    {
        QFETCH(QuestChoices, state);
        QFETCH(QStringList, commands);
        QCOMPARE(sent(state), commands);
    }

    // Each command carries the dialog's name of its setting, for the box
    // that names what the headset refused; a pair of commands shares one.
    void commandsNameTheirSetting()
    {
        // Every setting is set, so each command kind shows up. Texture, capture and foveation
        // level each send two commands under one name, 21 in all.
        QuestChoices c;
        c.fovIn = "30";
        c.fovOut = "31";
        c.fovUp = "32";
        c.fovDown = "33";
        c.captureBitrate = "5000000";
        c.textureWidth = "2000";
        c.textureHeight = "2200";
        c.captureSize = 2;
        c.proximity = 1;
        c.guardian = 2;
        c.power = 3;
        c.refresh = 1;
        c.cpuLevel = 2;
        c.gpuLevel = 3;
        c.chromatic = 1;
        c.fullRateCapture = 1;
        c.experimental = 2;
        c.dynamicFoveation = 1;
        c.foveationLevel = 2;
        QStringList settings;
        for (const QuestCommand& command : commandsOf(c))
            settings << command.setting;
        QCOMPARE(settings, (QStringList{"Field of view inward", "Field of view outward", "Field of view upward",
                                        "Field of view downward", "Capture Bitrate", "Texture resolution",
                                        "Texture resolution", "Capture resolution", "Capture resolution",
                                        "Proximity sensor", "Guardian", "Power status", "Refresh rate", "CPU level",
                                        "GPU level", "Chromatic aberration", "Full rate capture", "Experimental mode",
                                        "Dynamic Foveation", "Foveation level", "Foveation level"}));
    }

    // Only a whole decimal number in the field's range is sent, without the
    // blanks around it.
    void guardedField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // empty: nothing is sent
        QTest::newRow("0") << "0" << "0";
        // The value is sent as the parsed number, so leading zeros go: "00" sends 0 and "012"
        // sends 12.
        QTest::newRow("00") << "00" << "0";
        QTest::newRow("abc") << "abc" << "";
        QTest::newRow("12") << "12" << "12";
        QTest::newRow("leading zero") << "012" << "12";
        QTest::newRow("leading blank") << " 5" << "5";
        QTest::newRow("tab and line end") << "\t7\n" << "7";
        // Any text after the number, or a sign, means nothing is sent, so only digits ever reach
        // the quoted shell word.
        QTest::newRow("command after the number") << "5; reboot" << "";
        QTest::newRow("negative") << "-3" << "";
        QTest::newRow("plus sign") << "+4" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("two numbers") << "1 2" << "";
        // A number past the int range and a digit outside ASCII are rejected, as is a trailing
        // quote that would end the single-quoted word.
        QTest::newRow("beyond int") << "99999999999" << "";
        QTest::newRow("other digits") << QString::fromUtf8("\u0663") << "";
        QTest::newRow("quote") << "5'" << "";
    }
    void guardedField()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QuestChoices c;
        c.fovDown = text;
        QCOMPARE(sent(c), value.isEmpty() ? QStringList()
                                          : QStringList{"shell setprop debug.oculus.eyeFovDown '" + value + "'"});
        // The bit rate takes no 0.
        c = QuestChoices();
        c.captureBitrate = text;
        // The same text goes into the bit rate, whose range starts at 1, so "0" and "00" send
        // nothing there while fovDown takes them.
        QCOMPARE(sent(c).size(), value.isEmpty() || value == "0" ? 0 : 1);
    }

    // Each field the headset cannot use is named with what it takes; the
    // box shows these lines and nothing is sent.
    void fieldProblems_data()
    {
        QTest::addColumn<QuestChoices>("state");
        QTest::addColumn<QStringList>("problems");
        // Ranges checked: angles 0 to 89, bit rate 1 to 2147483647 (the int maximum), texture 1 to
        // 8192, capture 1 to 4096.
        const QString degrees = QStringLiteral(". It takes a whole number from 0 to 89 (degrees).");
        const QString bitrate = QStringLiteral(". It takes a whole number from 1 to 2147483647 (bits per second).");
        const QString texture = QStringLiteral(". It takes a whole number from 1 to 8192 (pixels).");
        const QString capture = QStringLiteral(". It takes a whole number from 1 to 4096 (pixels).");

        QTest::newRow("nothing typed") << QuestChoices() << QStringList();
        QTest::newRow("every field usable")
            << choices([](QuestChoices& c) {
                   c.fovIn = "0";
                   c.fovOut = "89";
                   c.fovUp = " 45 ";
                   c.fovDown = "40";
                   c.captureBitrate = "5000000";
                   c.textureWidth = "8192";
                   c.textureHeight = "1";
                   c.captureWidth = "4096";
                   c.captureHeight = "2160";
               })
            << QStringList();
        // Messages come in send order. Text that is not a whole number is quoted after trimming ("
        // 12 34 " shows as "12 34"), while a number out of range is shown bare. "-5" parses but is
        // out of range, and with both capture fields filled no one-alone line appears.
        QTest::newRow("six fields the headset cannot use, in the order sent")
            << choices([](QuestChoices& c) {
                   c.fovIn = "1.5";
                   c.fovUp = "45";
                   c.fovDown = "40";
                   c.captureBitrate = "-5";
                   c.textureWidth = "9999999999";
                   c.textureHeight = "1690";
                   c.captureWidth = "abc";
                   c.captureHeight = " 12 34 ";
               })
            << QStringList{"Field of view inward: \"1.5\" is not a whole number" + degrees,
                           "Capture Bitrate: -5 is out of range" + bitrate,
                           "Texture Width: 9999999999 is out of range" + texture,
                           "Capture Width: \"abc\" is not a whole number" + capture,
                           "Capture Height: \"12 34\" is not a whole number" + capture};
        QTest::newRow("field of view beyond a right angle")
            << choices([](QuestChoices& c) { c.fovOut = "90"; })
            << QStringList{"Field of view outward: 90 is out of range" + degrees};
        QTest::newRow("bit rate 0") << choices([](QuestChoices& c) { c.captureBitrate = "0"; })
                                    << QStringList{"Capture Bitrate: 0 is out of range" + bitrate};
        // A single filled texture field gives only the pairing line, even though preset 1 would be
        // sent in its place.
        QTest::newRow("texture width alone")
            << choices([](QuestChoices& c) {
                   c.texture = 1;
                   c.textureWidth = "2000";
               })
            << QStringList{"Texture Width and Texture Height: one alone cannot be used. Fill in both, or leave "
                           "both empty."};
        // A lone out-of-range height gives its range line first, then the pairing line.
        QTest::newRow("capture height alone, and out of range")
            << choices([](QuestChoices& c) { c.captureHeight = "5000"; })
            << QStringList{"Capture Height: 5000 is out of range" + capture,
                           "Capture Width and Capture Height: one alone cannot be used. Fill in both, or leave "
                           "both empty."};
        // Both fields are filled, so only the range line for the 0 appears.
        QTest::newRow("texture height 0") << choices([](QuestChoices& c) {
            c.textureWidth = "2000";
            c.textureHeight = "0";
        }) << QStringList{"Texture Height: 0 is out of range" + texture};
        // Fields holding only blanks are treated as empty and raise no problem.
        QTest::newRow("blanks count as empty") << choices([](QuestChoices& c) {
            c.fovIn = "  ";
            c.captureWidth = " ";
        }) << QStringList();
    }
    void fieldProblems()
    {
        QFETCH(QuestChoices, state);
        QFETCH(QStringList, problems);
        QCOMPARE(questFieldProblems(state), problems);
    }

    // The value each setting shows in the box, as the dialog names it.
    void commandsShowTheirValue()
    {
        QuestChoices c;
        // "007" tests that the shown value is the parsed number, 7.
        c.fovIn = "007";
        c.captureBitrate = "5000000";
        c.textureWidth = "2000";
        c.textureHeight = "2200";
        // Capture index 3 shows the preset name "1080p", not its width and height.
        c.captureSize = 3;
        c.power = 4;
        c.refresh = 2;
        // Chroma index 2 sends forceChroma 1 yet shows "Disable", so the shown value is the
        // dialog's entry text, not the value sent.
        c.chromatic = 2;
        c.foveationLevel = 3;
        QStringList values;
        for (const QuestCommand& command : commandsOf(c))
            values << command.setting + ": " + command.value;
        // Both commands of a pair carry the same name and value, so removing duplicates leaves one
        // line per setting; a differing value in a pair would show up as an extra line.
        values.removeDuplicates();
        QCOMPARE(values, (QStringList{"Field of view inward: 7", "Capture Bitrate: 5000000",
                                      "Texture resolution: 2000 x 2200", "Capture resolution: 1080p",
                                      "Power status: AC", "Refresh rate: 90", "Chromatic aberration: Disable",
                                      "Foveation level: 2"}));
    }
};

// QTEST_APPLESS_MAIN runs the slots with no application object, as these checks only build and
// compare text.
QTEST_APPLESS_MAIN(QuestCommandsTest)
#include "tst_questcommands.moc"
