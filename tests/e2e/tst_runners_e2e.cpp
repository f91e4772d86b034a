#include "devicetestrows.h"
#include "recordingprompt.h"
#include "testenv.h"
#include "windowbed.h"

#include "adbserverenv.h"
#include "emulateddevice.h"

#include "core/commandline.h"
#include "core/runners.h"
#include "mainwindow/mainwindow.h"

#include <QDirIterator>
#include <QtTest>

#include <memory>

using namespace DeviceRows;

// The runners and the quoting helpers with the real adb client (the one in
// adbfiles/ beside the program) against the emulated device: what the device
// shell and the sync service receive is what the program meant. The device
// speaks shell_v2; a second one speaks shell v1 for what depends on it.
class RunnersEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowBed> bed;
    std::unique_ptr<AdbServerEnv> adb;
    QTemporaryDir dir;
    EmulatedDevice device;
    QTemporaryDir oldDir;
    EmulatedDevice oldBox;
    QString prefix;

    static QMap<QString, QByteArray> treeOf(const QString& root)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(QDir(root).relativeFilePath(path), file.readAll());
        }
        return files;
    }

private slots:
    void initTestCase()
    {
        bed = std::make_unique<WindowBed>(WindowBed::Adb::Bundled);
        adb = std::make_unique<AdbServerEnv>();
        QVERIFY(adb->isValid());
        adb->applyToCurrentProcess();
        bed->env().setVariable("HOME", bed->env().home().toUtf8());
        QVERIFY(device.buildRoot(dir.filePath("root")));
        QVERIFY2(device.start(), qPrintable(device.errorString()));
        MainWindow& window = bed->open();
        QVERIFY(bed->addDevice("Emu", "127.0.0.1", QString::number(device.port())));
        bed->select("Emu");
        QVERIFY(adb->run({"connect", device.serial()}).text().contains("connected to"));
        QVERIFY(adb->waitForState(device.serial(), "device", 10000));
        QVERIFY(QMetaObject::invokeMethod(&window, "getadb", Qt::DirectConnection, Q_RETURN_ARG(QString, prefix)));
        QCOMPARE(prefix, "\"" + adbExecutablePath() + "\" -s \"" + device.serial() + "\"");

        oldBox.setShellProtocol(EmulatedDevice::ShellProtocol::V1);
        QVERIFY(oldBox.buildRoot(oldDir.filePath("root")));
        QVERIFY2(oldBox.start(), qPrintable(oldBox.errorString()));
        QVERIFY(adb->run({"connect", oldBox.serial()}).text().contains("connected to"));
        QVERIFY(adb->waitForState(oldBox.serial(), "device", 10000));
    }
    void cleanupTestCase()
    {
        if (bed)
            bed->close();
        if (adb) {
            adb->run({"disconnect", device.serial()}, 10000);
            adb->run({"disconnect", oldBox.serial()}, 10000);
        }
        device.stop();
        oldBox.stop();
        adb.reset();
        bed.reset();
    }

    void hostileWordsReachTheDeviceShellAsOneWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks and quotes") << QStringLiteral("a 'b\"c");
        QTest::newRow("run of blanks") << QStringLiteral("a    b");
        QTest::newRow("command substitution") << QStringLiteral("$(touch /data/local/tmp/pwned)");
        QTest::newRow("backticks") << QStringLiteral("`touch /data/local/tmp/pwned`");
        QTest::newRow("semicolon") << QStringLiteral("x; touch /data/local/tmp/pwned");
        QTest::newRow("leading dash") << QStringLiteral("-n");
        QTest::newRow("tab") << QStringLiteral("a\tb");
        QTest::newRow("newline") << QStringLiteral("a\nb");
        QTest::newRow("backslashes") << QStringLiteral("a\\b\\\\c\\");
        QTest::newRow("globs") << QStringLiteral("/system/* ?");
        QTest::newRow("variable") << QStringLiteral("$HOME${PATH}");
        QTest::newRow("empty") << QString();
    }
    void hostileWordsReachTheDeviceShellAsOneWord()
    {
        QFETCH(QString, text);
        // The device's own shell takes the text as its positional words and
        // counts them, so a dropped or split word shows in the count ("""
        // is a literal double quote on our side of the line).
        const QString output = runAdbCommand(prefix + " shell set -- " + deviceShellArg(text)
                                             + " ; printf '[%s]' \"\"\"$@\"\"\" ; echo ' words:' $#");
        QCOMPARE(output, "[" + text + "] words: 1\n");
        QVERIFY(!device.exists("/data/local/tmp/pwned"));
    }

    void wordCountIsOne()
    {
        // The device's own shell counts the words it was given.
        const QString output = runAdbCommand(prefix + " shell set -- " + deviceShellArg("a b 'c\" $(d)")
                                             + " ; echo $# \"$1\"");
        QCOMPARE(output, QStringLiteral("1 a b 'c\" $(d)\n"));
    }

    void runCommandOkOnExistingAndMissingPaths_data()
    {
        QTest::addColumn<bool>("shellV2");
        QTest::addColumn<bool>("missingReadsPresent");
        // Shell v1 carries no exit status: adb exits 0 whatever the device
        // command did, so a missing path also reads as present there.
        QTest::newRow("shell_v2") << true << false;
        QTest::newRow("shell v1") << false << true;
    }
    void runCommandOkOnExistingAndMissingPaths()
    {
        QFETCH(bool, shellV2);
        QFETCH(bool, missingReadsPresent);
        const QString serial = shellV2 ? device.serial() : oldBox.serial();
        const QString head = "\"" + adbExecutablePath() + "\" -s \"" + serial + "\"";
        QVERIFY(runCommandOk(head + " shell ls " + deviceShellArg("/sdcard/Android")));
        QCOMPARE(runCommandOk(head + " shell ls " + deviceShellArg("/sdcard/no such folder")), missingReadsPresent);
        QVERIFY(runCommandOk("null -s " + oneToken(serial) + " shell ls /sdcard"));
    }

    void pushAndPullNamesWithBlanksAndQuotes()
    {
        const QString name = QStringLiteral("my \"best\" file's copy.txt");
        const QByteArray content("line one\nline \"two\"\n");
        QTemporaryDir local;
        QFile source(local.filePath(name));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(content);
        source.close();

        const QString remote = "/sdcard/Download/" + name;
        const QString pushed = runAdbCommand(prefix + " push " + oneToken(source.fileName()) + " " + oneToken(remote));
        QVERIFY2(pushed.contains("1 file pushed"), qPrintable(pushed));
        QCOMPARE(device.readFile(remote), content);

        const QString back = local.filePath("back -s 'x\".txt");
        const QString pulled = runAdbCommand(prefix + " pull " + oneToken(remote) + " " + oneToken(back));
        QVERIFY2(pulled.contains("1 file pulled"), qPrintable(pulled));
        QFile copy(back);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), content);
        // The sync service saw the exact names, not pieces of them.
        const QStringList requests = device.recordedSyncRequests();
        QCOMPARE(requests.count("SEND " + remote), 1);
        QCOMPARE(requests.count("RECV " + remote), 1);
    }

    void recursivePullIsByteIdentical()
    {
        const QString kodi = "/sdcard/Android/data/org.xbmc.kodi/files/.kodi";
        QVERIFY(device.writeFile(kodi + "/userdata/keymaps/my keys.xml", "<keymap/>\n"));
        QByteArray binary;
        for (int i = 0; i < 300000; ++i)
            binary.append(char(i * 7));
        QVERIFY(device.writeFile(kodi + "/Thumbnails/0/big.bin", binary));

        QTemporaryDir local;
        const QString output = runAdbCommand(prefix + " pull " + oneToken(kodi) + " " + oneToken(local.path()));
        QVERIFY2(output.contains("pulled"), qPrintable(output));
        const QMap<QString, QByteArray> expected = treeOf(device.hostPath(kodi));
        const QMap<QString, QByteArray> pulled = treeOf(local.filePath(".kodi"));
        QVERIFY(expected.size() >= 5);
        QCOMPARE(pulled.keys(), expected.keys());
        QVERIFY(pulled == expected);
        QCOMPARE(pulled.value("Thumbnails/0/big.bin").size(), binary.size());
    }
};

QTEST_MAIN(RunnersEndToEndTest)
#include "tst_runners_e2e.moc"
