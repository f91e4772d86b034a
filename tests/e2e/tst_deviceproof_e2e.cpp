#include "shellprotocolrows.h"
#include "testenv.h"

#include "adbserverenv.h"
#include "emulateddevice.h"

#include "core/adbline.h"
#include "core/deviceproof.h"
#include "core/runners.h"

#include <QtTest>

#include <memory>

// How the proof judges read the real adb client's answers from the emulated
// device, in both shell protocols: the marker of a command that succeeded,
// the device's reason when it failed, the two answers of a check, and the
// silence of a device that went away in the middle of a command, which must
// never read as success or as "no".
class DeviceProofEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<AdbServerEnv> adb;

    struct Device {
        QTemporaryDir dir;
        EmulatedDevice emu;
    };

    // A running, connected device of that protocol.
    std::unique_ptr<Device> startDevice(EmulatedDevice::ShellProtocol protocol,
                                        EmulatedDevice::State state = EmulatedDevice::State::Device)
    {
        auto device = std::make_unique<Device>();
        device->emu.setShellProtocol(protocol);
        if (!device->emu.buildRoot(device->dir.filePath("root")))
            return nullptr;
        device->emu.setVolumeReadOnly(EmulatedDevice::removableVolume());
        if (!device->emu.start(state))
            return nullptr;
        adb->run({"connect", device->emu.serial()});
        const QString listed = state == EmulatedDevice::State::Unauthorized ? "unauthorized" : "device";
        if (!adb->waitForState(device->emu.serial(), listed, 10000))
            return nullptr;
        return device;
    }

    AdbLine lineFor(const Device& device) const
    {
        return AdbLine(QStringLiteral("\"%1\" -s").arg(adbExecutablePath())).token(device.emu.serial());
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        adb = std::make_unique<AdbServerEnv>(adbExecutablePath());
        QVERIFY(adb->isValid());
        adb->applyToCurrentProcess();
    }
    void cleanupTestCase()
    {
        adb.reset();
        env.reset();
    }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }

    // A command's marker comes back only when it did its work; otherwise the
    // device's own words are the reason.
    void commandsProveTheirWork_data() { addShellProtocolRows(); }
    void commandsProveTheirWork()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        const auto device = startDevice(protocol);
        QVERIFY(device);
        QVERIFY(device->emu.writeFile("/sdcard/a.txt", "a"));

        AdbLine copy = lineFor(*device);
        copy.shell("cp").word("/sdcard/a.txt").word("/sdcard/b.txt").thenDone();
        const DeviceProof done = runProven(copy);
        QVERIFY2(done.done(), qPrintable(done.reason));
        QVERIFY(done.reason.isEmpty());
        QCOMPARE(device->emu.readFile("/sdcard/b.txt"), QByteArray("a"));

        AdbLine missing = lineFor(*device);
        missing.shell("cp").word("/sdcard/missing.txt").word("/sdcard/c.txt").thenDone();
        const DeviceProof failed = runProven(missing);
        QCOMPARE(failed.outcome, DeviceProof::Outcome::Failed);
        QCOMPARE(failed.reason, QStringLiteral("No such file or directory"));

        AdbLine readOnly = lineFor(*device);
        readOnly.shell("cp").word("/sdcard/a.txt").word(EmulatedDevice::removableVolume() + "/a.txt").thenDone();
        const DeviceProof refused = runProven(readOnly);
        QCOMPARE(refused.outcome, DeviceProof::Outcome::Failed);
        QCOMPARE(refused.reason, QStringLiteral("Read-only file system"));

        // A command that the device runs and refuses without a word (busybox
        // cp -R on a folder it cannot read does so) still answers: the
        // refusal marker carries its exit status.
        AdbLine silent = lineFor(*device);
        silent.shell("test -d").word("/sdcard/a.txt").thenDone();
        const DeviceProof silentlyRefused = runProven(silent);
        QCOMPARE(silentlyRefused.outcome, DeviceProof::Outcome::Failed);
        QCOMPARE(silentlyRefused.reason, QStringLiteral("the device refused it (exit status 1)"));
        QVERIFY(silentlyRefused.output.isEmpty());

        // "; test -e || echo" proves a removal, whatever rm's own exit code.
        AdbLine remove = lineFor(*device);
        remove.shell("rm -r").word("/sdcard/b.txt").arg("; test -e").word("/sdcard/b.txt").arg("||").echoDone();
        QVERIFY(runProven(remove).done());
        QVERIFY(!device->emu.exists("/sdcard/b.txt"));
    }

    void checksAnswerEitherWay_data() { addShellProtocolRows(); }
    void checksAnswerEitherWay()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        const auto device = startDevice(protocol);
        QVERIFY(device);
        AdbLine present = lineFor(*device);
        present.shell("test -e").word("/sdcard/Download").answerYesNo();
        QCOMPARE(runCheck(present).answer, DeviceCheck::Answer::Yes);
        AdbLine absent = lineFor(*device);
        absent.shell("test -e").word("/sdcard/no such folder").answerYesNo();
        const DeviceCheck no = runCheck(absent);
        QCOMPARE(no.answer, DeviceCheck::Answer::No);
        QVERIFY(no.answered());
    }

    // The device goes while a command runs: adb ends without the marker
    // (on shell v2 with exit code 0 and nothing printed), and every later
    // command and check gets adb's own error, not a "no".
    void aDeviceThatWentAwayProvesNothing_data() { addShellProtocolRows(); }
    void aDeviceThatWentAwayProvesNothing()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        auto device = std::make_unique<Device>();
        device->emu.setShellProtocol(protocol);
        QVERIFY(device->emu.buildRoot(device->dir.filePath("root")));
        device->emu.setStopDuringCommand("sleep 5", 300);
        QVERIFY2(device->emu.start(), qPrintable(device->emu.errorString()));
        adb->run({"connect", device->emu.serial()});
        QVERIFY(adb->waitForState(device->emu.serial(), "device", 10000));

        AdbLine slow = lineFor(*device);
        slow.shell("sleep 5").thenDone();
        int exitCode = -1;
        const QString output = runAdbCommand(slow, &exitCode);
        if (protocol == EmulatedDevice::ShellProtocol::V2)
            QCOMPARE(exitCode, 0); // what makes silence dangerous
        const DeviceProof cut = judgeDone(exitCode, output);
        QCOMPARE(cut.outcome, DeviceProof::Outcome::Unreachable);
        QVERIFY(!cut.reason.isEmpty());

        AdbLine check = lineFor(*device);
        check.shell("test -e").word("/sdcard/no such folder").answerYesNo();
        const DeviceCheck gone = runCheck(check);
        QCOMPARE(gone.answer, DeviceCheck::Answer::Unreachable);
        QVERIFY2(gone.reason.startsWith("device"), qPrintable(gone.reason));
        adb->run({"disconnect", device->emu.serial()});
    }

    // A device that goes as a quick check arrives: the check gets no answer
    // (and adb's own error), never a "no".
    void aCheckThatGetsNoAnswer_data() { addShellProtocolRows(); }
    void aCheckThatGetsNoAnswer()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        auto device = std::make_unique<Device>();
        device->emu.setShellProtocol(protocol);
        QVERIFY(device->emu.buildRoot(device->dir.filePath("root")));
        device->emu.setStopDuringCommand("test -e", 0);
        QVERIFY2(device->emu.start(), qPrintable(device->emu.errorString()));
        adb->run({"connect", device->emu.serial()});
        QVERIFY(adb->waitForState(device->emu.serial(), "device", 10000));

        AdbLine check = lineFor(*device);
        check.shell("test -e").word("/sdcard/no such folder").answerYesNo();
        const DeviceCheck gone = runCheck(check);
        QVERIFY(QTest::qWaitFor([&] { return !device->emu.isRunning(); }, 5000));
        QCOMPARE(gone.answer, DeviceCheck::Answer::Unreachable);
        QCOMPARE(gone.reason, noAnswerReason()); // adb says "error: closed"
        adb->run({"disconnect", device->emu.serial()});
    }

    void anUnauthorizedDeviceIsUnreachable()
    {
        const auto device = startDevice(EmulatedDevice::ShellProtocol::V2, EmulatedDevice::State::Unauthorized);
        QVERIFY(device);
        AdbLine check = lineFor(*device);
        check.shell("test -e").word("/sdcard").answerYesNo();
        const DeviceCheck answer = runCheck(check);
        QCOMPARE(answer.answer, DeviceCheck::Answer::Unreachable);
        QCOMPARE(answer.reason, QStringLiteral("device unauthorized."));
        AdbLine copy = lineFor(*device);
        copy.shell("true").thenDone();
        const DeviceProof proof = runProven(copy);
        QCOMPARE(proof.outcome, DeviceProof::Outcome::Unreachable);
        QCOMPARE(proof.reason, QStringLiteral("device unauthorized."));
        adb->run({"disconnect", device->emu.serial()});
    }

    // The reason of answers that adb and busybox give, without a device.
    void failureReasons_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("reason");
        QTest::newRow("silence") << "" << noAnswerReason();
        QTest::newRow("adb's error") << "error: device offline\n" << "device offline";
        QTest::newRow("the device dropped the command") << "error: closed\n" << noAnswerReason();
        QTest::newRow("adb's error after its server notes")
            << "* daemon not running; starting now at tcp:27001\n* daemon started successfully\n"
               "error: device '127.0.0.1:16851' not found\n"
            << "device '127.0.0.1:16851' not found";
        QTest::newRow("a pull") << "adb: error: failed to copy '/sdcard/x' to '/home/u/x': remote "
                                   "open failed: Permission denied\n"
                                << "Permission denied";
        QTest::newRow("busybox, v1 terminal line ends")
            << "cp: write error: No space left on device\r\n" << "No space left on device";
        QTest::newRow("the marker is passed over") << "mv: can't rename 'a': Read-only file system\nmorvane-done\n"
                                                   << "Read-only file system";
        QTest::newRow("a refusal with its own words") << "cp: can't open 'a': Permission denied\nmorvane-failed:1\n"
                                                      << "Permission denied";
        QTest::newRow("a refusal without a word") << "morvane-failed:1\r\n" << "the device refused it (exit status 1)";
    }
    void failureReasons()
    {
        QFETCH(QString, output);
        QFETCH(QString, reason);
        QCOMPARE(failureReason(output), reason);
    }

    // How a check's answer is read: only its own word, alone on its line
    // and after exit code 0, answers; anything else is no answer.
    void checkAnswers_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("answer");
        const int yes = int(DeviceCheck::Answer::Yes);
        const int no = int(DeviceCheck::Answer::No);
        const int none = int(DeviceCheck::Answer::Unreachable);
        QTest::newRow("yes") << 0 << "morvane-yes\n" << yes;
        QTest::newRow("yes, v1 terminal line end") << 0 << "morvane-yes\r\n" << yes;
        QTest::newRow("no") << 0 << "morvane-no\n" << no;
        QTest::newRow("silence") << 0 << "" << none;
        QTest::newRow("adb's error") << 1 << "error: device offline\n" << none;
        QTest::newRow("the word inside other text") << 0 << "echo morvane-yes-not\n" << none;
        QTest::newRow("both words") << 0 << "morvane-yes\nmorvane-no\n" << none;
        QTest::newRow("adb did not end well") << -1 << "morvane-yes\n" << none;
    }
    void checkAnswers()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(int, answer);
        QCOMPARE(int(judgeYesNo(exitCode, output).answer), answer);
    }
};

QTEST_GUILESS_MAIN(DeviceProofEndToEndTest)
#include "tst_deviceproof_e2e.moc"
