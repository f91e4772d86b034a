#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "hostfiles.h"
#include "panes.h"
#include "shellprotocolrows.h"
#include "smalldisk.h"

#include "filemanager/usbfiledialog.h"

#include <QDir>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString Work = QStringLiteral("/sdcard/fm/");

using HostTree = QMap<QString, QByteArray>;

// The program's hidden entries in a PC folder: a staging folder left
// behind shows here.
QStringList hiddenNamesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".morvane*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The shell commands that copied something on the device.
int deviceCopies(const EmulatedDevice& device)
{
    return device.recordedServices().filter(QStringLiteral("cp -R")).size();
}

} // namespace

// Pulls of the file manager against the emulated device with the real adb,
// on shell v2 and v1: a folder pulled onto an older copy on the PC merges
// into it, and a pull that fails (cut off, a folder adb may not read, a
// full PC disk) leaves that copy as it was and says why.
class PullsEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;
    std::unique_ptr<EmulatedKodiBed> bed_;
    QPointer<usbfileDialog> dialog_;
    std::unique_ptr<QTemporaryDir> pulls_;

    // The device of this protocol with busybox, its state as built and an
    // empty work folder; a file manager on it that pulls into pulls_.
    bool open(EmulatedDevice::ShellProtocol protocol)
    {
        delete dialog_;
        if (!bed_ || bed_->device.shellProtocol() != protocol) {
            bed_.reset();
            auto fresh = std::make_unique<EmulatedKodiBed>();
            if (!fresh->build(protocol) || !fresh->device.seedBusybox() || !fresh->start())
                return false;
            bed_ = std::move(fresh);
        }
        EmulatedDevice& device = bed_->device;
        if (!device.resetState() || !device.remove(Work) || !device.makeDir(Work))
            return false;
        bed_->prompt.reset();
        bed_->prompt = std::make_unique<RecordingPrompt>();
        pulls_ = std::make_unique<QTemporaryDir>();
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral("UPDATE device SET pulldir = ? WHERE description = 'Emu'"));
        query.addBindValue(pulls_->path());
        if (!query.exec())
            return false;
        bed_->window->fmButton_clicked();
        dialog_ = bed_->window->fileManagerDialog;
        if (!dialog_)
            return false;
        dialog_->setPath1(Work);
        dialog_->setPath2(Work);
        return true;
    }

    // Selects the entries in pane 1 and pulls them, Yes to every question.
    void pull(const QStringList& entries)
    {
        dialog_->setPath1(Work);
        Panes::select(dialog_, 1, entries);
        for (int i = 0; i <= entries.size(); ++i)
            bed_->prompt->queueButton(Prompt::Yes);
        dialog_->on_pullButton_clicked();
    }

    QString pc(const QString& relative) const { return pulls_->filePath(relative); }

    // Runs act once the device has begun to send a file whose path ends in
    // name (a pull held there by holdPull), and only once.
    static void whenSending(EmulatedDevice& device, const QString& name, std::function<void()> act)
    {
        const auto sending = [&device, name] {
            const QRegularExpression receive("^RECV .*" + QRegularExpression::escape(name) + "$");
            return device.recordedSyncRequests().filter(receive).size();
        };
        const int before = sending();
        auto* timer = new QTimer;
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, sending, before, act] {
            if (sending() == before)
                return;
            timer->stop();
            timer->deleteLater();
            act();
        });
        timer->start();
    }

private slots:
    void initTestCase() { fixture_.initTestCase(); }
    void cleanupTestCase()
    {
        delete dialog_;
        bed_.reset();
        fixture_.cleanupTestCase();
    }

    // "Overwrite" of a folder replaces the files of the same name and keeps
    // the others; a pull cut off halfway (the adb server stopped) leaves
    // the older copy byte for byte, with nothing of the pull beside it.
    void folderOntoAnOlderCopy_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<bool>("cutOff");
        for (const auto& [protocol, name] : {std::pair{EmulatedDevice::ShellProtocol::V2, "shell v2"},
                                             std::pair{EmulatedDevice::ShellProtocol::V1, "shell v1"}}) {
            QTest::addRow("%s, whole", name) << protocol << false;
            QTest::addRow("%s, cut off", name) << protocol << true;
        }
    }
    void folderOntoAnOlderCopy()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(bool, cutOff);
        QVERIFY(open(protocol));
        EmulatedDevice& device = bed_->device;
        QVERIFY(device.writeFile(Work + "DCIM/Camera/IMG_0100.jpg", "new 100"));
        QVERIFY(device.writeFile(Work + "DCIM/Camera/IMG_0101.jpg", QByteArray(300 * 1024, 'n')));
        for (const char* name : {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"})
            QVERIFY(writeHostFile(pc("DCIM/Camera/") + name, QByteArray("old ") + name));
        QVERIFY(writeHostFile(pc("DCIM/Camera/IMG_0100.jpg"), "old 100"));
        QVERIFY(writeHostFile(pc("DCIM/notes.txt"), "notes"));
        const HostTree before = hostTree(pulls_->path());
        if (cutOff) {
            QVERIFY(device.holdPull(Work + "DCIM/Camera/IMG_0101.jpg"));
            whenSending(device, "IMG_0101.jpg", [this] { bed_->adb->run({QStringLiteral("kill-server")}, 30000); });
        }

        pull({Work + "DCIM"});

        const QStringList texts = bed_->prompt->texts();
        QCOMPARE(texts.value(1), QStringLiteral("File DCIM already exists. Overwrite?"));
        QCOMPARE(hiddenNamesIn(pulls_->path()), QStringList());
        if (!cutOff) {
            QCOMPARE(texts.value(2), QStringLiteral("Pull(s) complete. See log."));
            HostTree expected = before;
            expected.insert("DCIM/Camera/IMG_0100.jpg", "new 100");
            expected.insert("DCIM/Camera/IMG_0101.jpg", QByteArray(300 * 1024, 'n'));
            QCOMPARE(hostTree(pulls_->path()), expected);
            return;
        }
        QVERIFY2(texts.value(2).startsWith(QStringLiteral("Error(s). See log\nthe adb server was stopped")),
                 qPrintable(texts.join(" | ")));
        QCOMPARE(hostTree(pulls_->path()), before);
        QVERIFY(device.releasePulls());
        QVERIFY(bed_->connectByAdb(device));
    }

    // adb lists a folder that it may not open as empty and says "0 files
    // pulled" with exit code 0. Judged against what the device holds, the
    // pull takes the way through the device's temporary folder; where the
    // shell may not read the folder either, it fails with the device's
    // reason, and the older copy on the PC stays.
    void folderThatAdbCannotRead_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<bool>("shellReadsIt");
        for (const auto& [protocol, name] : {std::pair{EmulatedDevice::ShellProtocol::V2, "shell v2"},
                                             std::pair{EmulatedDevice::ShellProtocol::V1, "shell v1"}}) {
            QTest::addRow("%s, the shell reads it", name) << protocol << true;
            QTest::addRow("%s, nor does the shell", name) << protocol << false;
        }
    }
    void folderThatAdbCannotRead()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(bool, shellReadsIt);
        QVERIFY(open(protocol));
        EmulatedDevice& device = bed_->device;
        QVERIFY(device.writeFile(Work + "app/a.txt", "a"));
        QVERIFY(device.writeFile(Work + "app/sub/b.txt", "b"));
        QVERIFY(writeHostFile(pc("app/old.txt"), "old"));
        QVERIFY(writeHostFile(pc("app/a.txt"), "older a"));
        const HostTree before = hostTree(pulls_->path());
        QVERIFY(device.denyPull(Work + "app"));
        if (!shellReadsIt)
            QVERIFY(device.denyShellRead(Work + "app"));

        pull({Work + "app"});

        const QStringList texts = bed_->prompt->texts();
        QCOMPARE(hiddenNamesIn(pulls_->path()), QStringList());
        if (shellReadsIt) {
            QCOMPARE(texts.value(2), QStringLiteral("Pull(s) complete. See log."));
            HostTree expected = before;
            expected.insert("app/a.txt", "a");
            expected.insert("app/sub", "/");
            expected.insert("app/sub/b.txt", "b");
            QCOMPARE(hostTree(pulls_->path()), expected);
        } else {
            QCOMPARE(texts.value(2), QStringLiteral("Error(s). See log\nPermission denied"));
            QCOMPARE(hostTree(pulls_->path()), before);
        }
        // The staging copy is gone again.
        QCOMPARE(QDir(device.hostPath("/data/local/tmp")).entryList().filter("morvane-pull-"), QStringList());
    }

    // The pull through the device's temporary folder cut off in its turn
    // (the adb server stopped): the pull ends there with what stopped it,
    // as any pull that loses adb does; the entries after it are not tried,
    // and the older copy on the PC stays.
    void stagedPullCutOffEndsThePull()
    {
        QVERIFY(open(EmulatedDevice::ShellProtocol::V2));
        EmulatedDevice& device = bed_->device;
        QVERIFY(device.writeFile(Work + "app/a.txt", QByteArray(300 * 1024, 'a')));
        QVERIFY(device.writeFile(Work + "later.txt", "later"));
        QVERIFY(writeHostFile(pc("app/old.txt"), "old"));
        const HostTree before = hostTree(pulls_->path());
        QVERIFY(device.denyPull(Work + "app"));
        QVERIFY(device.holdPull("/data/local/tmp"));
        whenSending(device, "a.txt", [this] { bed_->adb->run({QStringLiteral("kill-server")}, 30000); });

        pull({Work + "app", Work + "later.txt"});

        const QStringList texts = bed_->prompt->texts();
        QCOMPARE(texts.filter("Error(s)").size(), 1);
        QVERIFY2(texts.last().startsWith(QStringLiteral("Error(s). See log\nthe adb server was stopped")),
                 qPrintable(texts.join(" | ")));
        QCOMPARE(hostTree(pulls_->path()), before);
        QVERIFY(device.releasePulls());
        QVERIFY(bed_->connectByAdb(device));
    }

    // A full PC disk: adb's own reason, the older copy as it was, and no
    // copy on the device for a fault on the PC's side.
    void fullPcDisk_data() { addShellProtocolRows(); }
    void fullPcDisk()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QVERIFY(open(protocol));
        EmulatedDevice& device = bed_->device;
        QVERIFY(device.writeFile(Work + "big/big.bin", QByteArray(600 * 1024, 'b')));
        QVERIFY(writeHostFile(pc("big/old.txt"), "old"));
        SmallDisk disk(pulls_->path(), 512);
        QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
        QVERIFY(disk.fill(16));
        const HostTree before = hostTree(pulls_->path());
        const int copiesBefore = deviceCopies(device);

        pull({Work + "big"});

        const QString box = bed_->prompt->texts().value(2);
        QVERIFY2(box.startsWith(QStringLiteral("Error(s). See log\ncannot write '")), qPrintable(box));
        QVERIFY2(box.endsWith(QStringLiteral("': No space left on device")), qPrintable(box));
        QCOMPARE(hostTree(pulls_->path()), before);
        QCOMPARE(hiddenNamesIn(pulls_->path()), QStringList());
        QCOMPARE(deviceCopies(device), copiesBefore);
    }
};

QTEST_MAIN(PullsEndToEndTest)
#include "tst_pulls_e2e.moc"
