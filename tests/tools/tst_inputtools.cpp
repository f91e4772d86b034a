/*
 * Drives the keypad remote, Send text and Display off through WindowBed, checking the adb calls
 * recorded for each serial and the prompts shown. The keypad test clicks every button of the
 * dialog and expects one keyevent call per button, in grid order. sendText hands the recorded
 * arguments to a local /bin/sh in which input is a function, so the test sees exactly the words
 * the device's shell would pass on, with blanks turned into %s. The remaining tests check the
 * boxes shown when text does not arrive, and that nothing goes out without text or without a
 * connected, selected device.
 */
#include "windowbed.h"

#include "core/commandline.h"

#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include "testenv.h"

#include <QtTest>

namespace {

// What the device's sh makes of a command that adb joined from args: the
// words that "input" receives, each in brackets.
QString inputWordsOnDevice(const QStringList& shellArgs)
{
    QProcess sh;
    // input becomes a function that prints each argument in brackets; the arguments are joined
    // with blanks the way adb joins them, so, for example, input text 'hello%sworld' prints
    // [text][hello%sworld].
    sh.start("/bin/sh", {"-c", "input() { for a; do printf '[%s]' \"$a\"; done; }; " + shellArgs.join(' ')});
    sh.waitForFinished(10000);
    // Both the output and the exit of sh are bounded by the 10-second wait.
    return QString::fromUtf8(sh.readAll());
}

} // namespace

// The keypad remote, Send text and Display off against the adb stand-in.
class InputToolsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void keypadKeys()
    {
        // A button's object name, its expected label and the key code it must send.
        struct Key {
            const char* button;
            const char* text;
            const char* code;
        };
        // Android's key codes, in the order of the form's grid.
        const Key keys[] = {
            {"upButton", "Up", "19"},         {"downButton", "Down", "20"},           {"homeButton", "Home", "3"},
            {"leftButton", "Left", "21"},     {"rightButton", "Right", "22"},         {"backButton", "Back", "4"},
            {"selectButton", "Select", "23"}, {"menuButton", "Menu", "82"},           {"powerButton", "Sleep", "26"},
            {"fastforwardButton", "FFwd", "90"}, {"rewindButton", "Rewind", "89"}, {"playpauseButton", "Play/Pause", "85"},
        };
        WindowBed bed;
        bed.scenario().addRegex("^-s \\S+ shell input keyevent \\d+$", "");
        bed.open();
        // A USB device that is not connected, beside the connected network device that receives
        // the keys.
        QVERIFY(bed.addDevice("Stick", "R58M123", QString(), true));
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        QStringList problems;
        bed.prompt().queueDialog([&](QDialog* dialog) {
            // The keypad must be window-modal and parented to the main window.
            if (dialog->windowModality() != Qt::WindowModal || dialog->parentWidget() != &bed.window())
                problems << "not window-modal on the main window";
            for (const Key& key : keys) {
                auto* button = dialog->findChild<QPushButton*>(key.button);
                // A button that is missing, mislabelled or able to take focus is recorded by name
                // and not clicked.
                if (!button || button->text() != key.text || button->focusPolicy() != Qt::NoFocus)
                    problems << key.button;
                else
                    button->click();
            }
            // Rejecting closes the keypad once every key has been clicked.
            return int(QDialog::Rejected);
        });

        bed.window().keypadButton_clicked();

        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(", ")));
        QList<QStringList> sent;
        for (const Key& key : keys)
            sent << QStringList{"shell", "input", "keyevent", key.code};
        // One keyevent call per click, in the order of the grid.
        QCOMPARE(bed.deviceCalls("192.168.1.50:5555"), sent);
        QCOMPARE(bed.prompt().shown.size(), 1);
        QCOMPARE(bed.prompt().shown.first().title, QString("Wifi/USB Remote"));

        // A USB record is named by its address alone; the menu slot opens
        // the same keypad.
        bed.setStatus("Stick", "Connected");
        bed.select("Stick");
        bed.prompt().queueDialog([&](QDialog* dialog) {
            dialog->findChild<QPushButton*>("powerButton")->click();
            return int(QDialog::Rejected);
        });
        // The menu slot opens the same keypad, now addressed to the USB serial.
        bed.window().on_actionKeypad_triggered();
        QCOMPARE(bed.deviceCalls("R58M123"), (QList<QStringList>{{"shell", "input", "keyevent", "26"}}));
    }

    void sendText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("onDevice"); // what "input text" receives
        // Each blank becomes %s, one per blank, while shell characters reach input unchanged as
        // part of one word.
        QTest::newRow("two words") << "hello world" << "hello%sworld";
        QTest::newRow("runs of blanks") << " a  b " << "%sa%s%sb%s";
        QTest::newRow("semicolon") << "a;reboot" << "a;reboot";
        QTest::newRow("ampersands") << "a && reboot &" << "a%s&&%sreboot%s&";
        QTest::newRow("apostrophe") << "it's" << "it's";
        QTest::newRow("double quotes") << "say \"hi\"" << "say%s\"hi\"";
        QTest::newRow("both quotes") << "'\"'" << "'\"'";
        // The percent sign is kept, and the following blank still becomes %s.
        QTest::newRow("percent") << "100% sure" << "100%%ssure";
        QTest::newRow("dollar and backticks") << "$(reboot) `reboot` $HOME" << "$(reboot)%s`reboot`%s$HOME";
        QTest::newRow("pipe and redirect") << "a|b>c" << "a|b>c";
    }
    void sendText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, onDevice);
        WindowBed bed;
        bed.scenario().addRegex("^-s \\S+ shell input text ", "morvane-done\n");
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.prompt().queueText(typed);

        bed.window().on_actionSend_text_triggered();

        const QList<QStringList> calls = bed.deviceCalls("192.168.1.50:5555");
        QCOMPARE(calls.size(), 1);
        // Exactly one text argument, at index 3, sits between the command and the proven tail.
        QCOMPARE(calls.first().mid(0, 3), (QStringList{"shell", "input", "text"}));
        QCOMPARE(calls.first().mid(4), (QStringList{"&&", "echo", "morvane-done", "||", "echo", "morvane-failed:$?"}));
        // Arguments 1 to 3 are input, text and the quoted text, which must arrive as a single
        // word.
        QCOMPARE(inputWordsOnDevice(calls.first().mid(1, 3)), "[text][" + onDevice + "]");
        const RecordingPrompt::Shown asked = bed.prompt().shown.value(0);
        QCOMPARE((QStringList{asked.kind, asked.title, asked.text}), (QStringList{"getText", "Text to Device", "Send text:"}));
        QCOMPARE(bed.prompt().shown.size(), 1); // sent: no box
        // The logged command line shows the text quoted by deviceShellArg.
        QVERIFY2(bed.logLines()
                     .filter(" shell input text ")
                     .value(0)
                     .endsWith(" shell input text " + deviceShellArg(onDevice) + " && echo morvane-done || echo morvane-failed:$?"),
                 qPrintable(bed.env().logText()));
    }

    // A text that did not arrive is said so, with adb's or the device's reason.
    void textNotSent_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("box");
        // adb's own error, with exit code 1.
        QTest::newRow("device gone") << "error: device '192.168.1.50:5555' not found\n" << 1
                                     << "Text not sent.\nThe device cannot be reached: device '192.168.1.50:5555' not found";
        // No output at exit 0 still means the text was not sent.
        QTest::newRow("silence") << "" << 0 << "Text not sent.\nThe device cannot be reached: no answer from the device";
        // The device's exception class is dropped, keeping only its message.
        QTest::newRow("input refused") << "java.lang.SecurityException: Injecting to another application requires "
                                          "INJECT_EVENTS permission\n"
                                       << 1 << "Text not sent.\nInjecting to another application requires INJECT_EVENTS permission";
    }
    void textNotSent()
    {
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        QFETCH(QString, box);
        WindowBed bed;
        bed.scenario().addRegex("^-s \\S+ shell input text ", answer, exitCode);
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        bed.prompt().queueText("hello");
        bed.window().on_actionSend_text_triggered();
        const RecordingPrompt::Shown shown = bed.prompt().shown.last();
        QCOMPARE(shown.kind + ":" + shown.title + ":" + shown.text, "critical:Text to Device:" + box);
    }

    void nothingToSend_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // Cancelled with text typed, or confirmed with empty text: either way nothing is sent.
        QTest::newRow("cancel") << "typed" << false;
        QTest::newRow("empty") << "" << true;
    }
    void nothingToSend()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        WindowBed bed;
        bed.open();
        QVERIFY(bed.addConnectedDevice("Box", "192.168.1.50"));
        const int logged = bed.logLines().size();
        bed.prompt().queueText(text, ok);
        bed.window().on_actionSend_text_triggered();
        QVERIFY(bed.deviceCalls("192.168.1.50:5555").isEmpty());
        // Nothing is logged either.
        QCOMPARE(bed.logLines().size(), logged);
    }

    void displayOff()
    {
        WindowBed bed;
        bed.scenario().addRegex("^-s \\S+ shell input keyevent 26$", "");
        bed.open();
        QVERIFY(bed.addDevice("Box", "192.168.1.50"));
        // Box is not yet connected: a critical box is shown and no adb call at all is made.
        bed.window().displayOff();
        QCOMPARE(bed.calls(), QList<QStringList>{});
        QCOMPARE(bed.prompt().ofKind("critical").size(), 1);

        // Every call, so that none goes out without the serial: adb would
        // send it to whichever device it picks.
        bed.setStatus("Box", "Connected");
        bed.select("Box");
        bed.window().displayOff();
        // The call carries -s and the serial.
        QCOMPARE(bed.calls(), (QList<QStringList>{{"-s", "192.168.1.50:5555", "shell", "input", "keyevent", "26"}}));
        QCOMPARE(bed.prompt().shown.size(), 1);
    }
};

QTEST_MAIN(InputToolsTest)
#include "tst_inputtools.moc"
