/*
 * Checks the AdbLine builder by splitting each built line with splitCommandLine and comparing the
 * result, without its first token, to the exact argument list adb should receive. Words meant for
 * the device shell keep their single quotes, while paths and serials for adb itself come through
 * bare. A line that has an empty path, serial, prefix or program must report itself invalid. The
 * file also checks that targetDevice turns a DeviceRecord into a prefix and decides whether the
 * device is valid.
 */
#include "core/adbline.h"
#include "core/commandline.h"
#include "core/devicerecord.h"
#include "core/targetdevice.h"

#include <QtTest>

// What each way of building a line gives adb: the argument list after the
// split, with the device shell words still in their quotes.
struct Built {
    // QTest needs this default constructor to store Built in a data column; a default Built counts
    // as invalid.
    Built() = default;
    // Captures only the finished text and its validity when the row is made, so each test checks
    // what the builder produced.
    Built(const AdbLine& line)
        : text(line.text())
        , valid(line.isValid())
    {
    }
    QString text;
    bool valid = false;
};
// Lets QTest::addColumn<Built> and QFETCH carry the type through QVariant.
Q_DECLARE_METATYPE(Built)

class AdbLineTest : public QObject {
    Q_OBJECT

private slots:
    void arguments_data()
    {
        QTest::addColumn<Built>("line");
        QTest::addColumn<QStringList>("arguments"); // after the first token
        // The adb path holds a blank and is quoted, so splitting gives it back as one token that
        // mid(1) drops, and the rows start at "-s".
        const QString prefix = QStringLiteral("\"/opt/my adb/adb\" -s \"10.0.0.2:5555\"");
        QTest::newRow("fixed shell command")
            << Built(AdbLine(prefix).shell("pm list packages"))
            << QStringList{"-s", "10.0.0.2:5555", "shell", "pm", "list", "packages"};
        // The apostrophe becomes '\'' (close, escaped quote, reopen), and the double quote stays
        // literal inside the single quotes, so the device shell sees one word.
        QTest::newRow("word with blanks and quotes")
            << Built(AdbLine(prefix).shell("ls").word("/sdcard/a b'c\"d"))
            << QStringList{"-s", "10.0.0.2:5555", "shell", "ls", "'/sdcard/a b'\\''c\"d'"};
        // glued adds "*" with no blank and outside the quotes, so the device shell still expands
        // the glob while "My Thumbs" stays one word.
        QTest::newRow("glob stays outside the word")
            << Built(AdbLine(prefix).shell("rm -rf").word("/sdcard/My Thumbs/").glued("*"))
            << QStringList{"-s", "10.0.0.2:5555", "shell", "rm", "-rf", "'/sdcard/My Thumbs/'*"};
        // pull paths go to adb and not to a shell, so they get no single quotes; the leading dash
        // and the double quotes survive as plain characters.
        QTest::newRow("pull keeps both paths one argument")
            << Built(AdbLine(prefix).pull("/sdcard/-x \"y\"", "/home/u/back up"))
            << QStringList{"-s", "10.0.0.2:5555", "pull", "/sdcard/-x \"y\"", "/home/u/back up"};
        QTest::newRow("push")
            << Built(AdbLine(prefix).push("/home/u/a.xml", "/sdcard/Android/data/p q/"))
            << QStringList{"-s", "10.0.0.2:5555", "push", "/home/u/a.xml", "/sdcard/Android/data/p q/"};
        // busybox joins the folder with "busybox" into one program path and adds the applet as its
        // own word; arg splits "-type d" at the blank.
        QTest::newRow("busybox of the work folder")
            << Built(AdbLine(prefix).shell().busybox("/data/local/tmp/morvane/", "find").word("/sdcard/a b").arg("-type d"))
            << QStringList{"-s", "10.0.0.2:5555", "shell", "/data/local/tmp/morvane/busybox", "find", "'/sdcard/a b'",
                           "-type", "d"};
        // Without a name the trailing slash is dropped, and a path with no special characters gets
        // no quotes.
        QTest::newRow("work folder itself")
            << Built(AdbLine(prefix).shell("ls").workPath("/data/local/tmp/morvane/"))
            << QStringList{"-s", "10.0.0.2:5555", "shell", "ls", "/data/local/tmp/morvane"};
        // The folder and the name join into one word, quoted as a whole because of the blank, the
        // apostrophe and the $.
        QTest::newRow("work folder that needs quotes")
            << Built(AdbLine(prefix).shell().workPath("/data/my tmp/it's $x/", "which").arg("su"))
            << QStringList{"-s", "10.0.0.2:5555", "shell", "'/data/my tmp/it'\\''s $x/which'", "su"};
        QTest::newRow("number") << Built(AdbLine(prefix).shell("input keyevent").number(26))
                                << QStringList{"-s", "10.0.0.2:5555", "shell", "input", "keyevent", "26"};
        // There is no "-s serial" here, so the arguments begin directly after the first token.
        QTest::newRow("without a device") << Built(AdbLine::withoutDevice().arg("kill-server")) << QStringList{"kill-server"};
        // Only the arguments are compared here; programLineStartsWithTheAdbPath checks the path
        // token itself.
        QTest::newRow("the adb path without a device")
            << Built(AdbLine::forProgram("/opt/my \"adb/adb").arg("kill-server")) << QStringList{"kill-server"};
        // token keeps "-d x" as a single argument, blank included.
        QTest::newRow("serial that looks like an option")
            << Built(AdbLine::withoutDevice().arg("disconnect").token("-d x")) << QStringList{"disconnect", "-d x"};
    }
    // Validity is checked first, so a broken line fails here and not in the comparison.
    void arguments()
    {
        QFETCH(Built, line);
        QFETCH(QStringList, arguments);
        QVERIFY(line.valid);
        QCOMPARE(splitCommandLine(line.text).mid(1), arguments);
    }

    // Each row leaves out one required piece: a path, the serial, the prefix or the adb path.
    void emptyTokenMakesTheLineInvalid_data()
    {
        QTest::addColumn<Built>("line");
        QTest::newRow("empty local path") << Built(AdbLine("adb -s x").pull("/sdcard/a", ""));
        QTest::newRow("empty remote path") << Built(AdbLine("adb -s x").push("/tmp/a", ""));
        QTest::newRow("empty serial") << Built(AdbLine::withoutDevice().arg("disconnect").token(""));
        QTest::newRow("no prefix") << Built(AdbLine("").shell("ls"));
        QTest::newRow("no adb path") << Built(AdbLine::forProgram("").arg("kill-server"));
    }
    void emptyTokenMakesTheLineInvalid()
    {
        QFETCH(Built, line);
        QVERIFY(!line.valid);
    }

    // The path's blank and its double quote must come back as exactly one first token.
    void programLineStartsWithTheAdbPath()
    {
        const AdbLine line = AdbLine::forProgram("/opt/my \"adb/adb").arg("disconnect").token("10.0.0.2:5556");
        QCOMPARE(splitCommandLine(line.text()), (QStringList{"/opt/my \"adb/adb", "disconnect", "10.0.0.2:5556"}));
    }

    // An empty word turns into '' so the device shell still receives an empty argument and "end"
    // stays the fourth argument.
    void emptyWordStaysAWord()
    {
        const AdbLine line = AdbLine("adb").shell("echo").word("").arg("end");
        QCOMPARE(splitCommandLine(line.text()), (QStringList{"adb", "shell", "echo", "''", "end"}));
    }

    void targetDevice_data()
    {
        QTest::addColumn<QString>("daddr");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QStringList>("tokens"); // empty: not valid
        // An empty port falls back to 5555.
        QTest::newRow("network, default port") << "10.0.0.2" << "" << false
                                               << QStringList{"/a b/adb", "-s", "10.0.0.2:5555"};
        // Blanks around the address and the port are trimmed before the two are joined.
        QTest::newRow("network, own port") << " 10.0.0.2 " << " 5556 " << false
                                           << QStringList{"/a b/adb", "-s", "10.0.0.2:5556"};
        // For usb the serial is used as it is and the port is ignored; its double quote survives
        // the split.
        QTest::newRow("usb serial") << "R58M\"1" << "5555" << true << QStringList{"/a b/adb", "-s", "R58M\"1"};
        QTest::newRow("no address") << "" << "5555" << false << QStringList();
        // An address of only blanks counts as no address, even for usb.
        QTest::newRow("blank address") << "  " << "" << true << QStringList();
    }
    void targetDevice()
    {
        QFETCH(QString, daddr);
        QFETCH(QString, port);
        QFETCH(bool, usb);
        QFETCH(QStringList, tokens);
        DeviceRecord record;
        record.daddr = daddr;
        record.port = port;
        record.isusb = usb;
        // The :: reaches the free function, which this slot of the same name would otherwise hide.
        const TargetDevice device = ::targetDevice(record, "/a b/adb");
        QCOMPARE(device.isValid(), !tokens.isEmpty());
        if (!tokens.isEmpty())
            QCOMPARE(splitCommandLine(device.prefix), tokens);
        // The line built from the device follows the device's validity.
        QCOMPARE(device.line().isValid(), !tokens.isEmpty());
    }
};


QTEST_GUILESS_MAIN(AdbLineTest)
#include "tst_adbline.moc"
