#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "failingpushes.h"
#include "shellprotocolrows.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

// Move Kodi and Create kodi_data with the real adb against the emulated
// device, in both shell protocols: the device stopping mid-copy and
// mid-erase, full and read-only volumes, the relocation file.
class KodiMoveEndToEndTest : public QObject {
    Q_OBJECT

    using Protocol = EmulatedDevice::ShellProtocol;
    using Tree = QMap<QString, QByteArray>;

    EndToEndFixture fixture_;

    const QString internal = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");
    const QString external = EmulatedDevice::removableVolume() + QStringLiteral("/Android/data/org.xbmc.kodi");
    const QString relocation = QStringLiteral("/sdcard/xbmc_env.properties");

    // Every file below a device folder, by its path inside it, with its bytes.
    static Tree tree(const EmulatedDevice& device, const QString& folder)
    {
        Tree files;
        const QString root = device.hostPath(folder);
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            files.insert(path.mid(root.size()), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
        }
        return files;
    }

    static qint64 treeBytes(const Tree& files)
    {
        qint64 bytes = 0;
        for (const QByteArray& data : files)
            bytes += data.size();
        return bytes;
    }

    static QString unfinished(const QString& packageFolder) { return packageFolder + "/files/.kodi-morvane-copy"; }

    // A Kodi data folder of the size users have (thousands of thumbnails)
    // on a device that stops once a command holding stopText has run
    // afterMs, or (stopText empty) once the first file has arrived in
    // stopOnceFilesIn, however busy the machine is: the move to the volume,
    // Yes to every question, until the device is gone. original receives
    // the tree as it was.
    bool moveUntilTheDeviceStops(EmulatedKodiBed& bed, Protocol protocol, const QString& stopText, int afterMs,
                                 Tree* original, const QString& stopOnceFilesIn = QString())
    {
        if (!bed.build(protocol))
            return false;
        for (int i = 0; i < 6000; ++i) {
            const QString file = internal + QString("/files/.kodi/userdata/Thumbnails/%1/%2.jpg").arg(i % 16, 0, 16).arg(i);
            if (!bed.device.writeFile(file, QByteArray(4096, char('a' + i % 26))))
                return false;
        }
        bed.device.setStopDuringCommand(stopText, afterMs);
        if (!bed.device.seedBusybox() || !bed.start())
            return false;
        *original = tree(bed.device, internal);
        QTimer watch;
        if (!stopOnceFilesIn.isEmpty()) {
            const QString folder = bed.device.hostPath(stopOnceFilesIn);
            QObject::connect(&watch, &QTimer::timeout, [&bed, &watch, folder]() {
                if (QDirIterator(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories).hasNext()) {
                    watch.stop();
                    bed.device.stop();
                }
            });
            watch.start(5);
        }
        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();
        return QTest::qWaitFor([&bed]() { return !bed.device.isRunning(); }, 10000);
    }

    // The device is back after it stopped: the same root, served on a new
    // port that the record now names, connected and shown so.
    static bool restart(EmulatedKodiBed& bed)
    {
        bed.device.setStopDuringCommand(QString());
        if (!bed.device.start())
            return false;
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral("UPDATE device SET port = ? WHERE description = 'Emu'"));
        query.addBindValue(QString::number(bed.device.port()));
        if (!query.exec() || !bed.connectByAdb(bed.device))
            return false;
        bed.window->deviceTable->item(0, 2)->setText(QStringLiteral("Connected"));
        bed.prompt->clear();
        return true;
    }

    static void queueMove(RecordingPrompt& prompt, const QString& volume, const char* operation)
    {
        prompt.queueDialog([volume, operation](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>("listDirectories1");
            const QList<QListWidgetItem*> items = list->findItems(volume, Qt::MatchExactly);
            if (items.isEmpty())
                return int(QDialog::Rejected);
            list->setCurrentItem(items.first());
            dialog->findChild<QRadioButton*>(operation)->click();
            dialog->findChild<QPushButton*>("okButton")->click();
            return dialog->result();
        });
    }

    // The texts of the questions and boxes, in order.
    static QStringList boxTexts(const RecordingPrompt& prompt)
    {
        static const QStringList kinds{"question", "critical", "information", "warning"};
        QStringList texts;
        for (const RecordingPrompt::Shown& shown : prompt.shown) {
            if (kinds.contains(shown.kind))
                texts << shown.text;
        }
        return texts;
    }

    static bool startWithBusybox(EmulatedKodiBed& bed, Protocol protocol)
    {
        return bed.build(protocol) && bed.device.seedBusybox() && bed.start();
    }

private slots:
    void initTestCase() { fixture_.initTestCase(); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    void moveThereAndBack_data() { addShellProtocolRows(); }
    void moveThereAndBack()
    {
        QFETCH(Protocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startWithBusybox(bed, protocol));
        const Tree original = tree(bed.device, internal);
        QVERIFY(original.size() > 5);

        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), (QStringList{"Erase " + internal + "?", "Data move complete"}));
        QCOMPARE(tree(bed.device, external), original);
        QVERIFY(!bed.device.exists(internal));
        QCOMPARE(bed.device.readFile(relocation), ("xbmc.data=" + external + "/files\n").toUtf8());

        bed.prompt->clear();
        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton2");
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), (QStringList{"Erase " + external + "?", "Data move complete"}));
        QCOMPARE(tree(bed.device, internal), original);
        QVERIFY(!bed.device.exists(external));
        // Kodi's default place needs no relocation file.
        QVERIFY(!bed.device.exists(relocation));
    }

    // A copy that fails on its way: the erase is never offered, nothing of
    // the copy stays behind at the target, and Kodi's data stays where it
    // was, whole, with Kodi still pointed at it. A full volume is named so.
    void failedCopyKeepsTheSource_data()
    {
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<bool>("readOnly"); // else the volume fills up halfway
        QTest::addColumn<QString>("box");
        const QString readOnly = QStringLiteral("File copy failed: Read-only file system. Nothing was erased. See log.");
        const QString full = "File copy failed: the volume that holds " + external
                             + " is full. Nothing was erased. See log.";
        ProtocolRow("read-only target, shell v2", Protocol::V2) << true << readOnly;
        ProtocolRow("read-only target, shell v1", Protocol::V1) << true << readOnly;
        ProtocolRow("full target, shell v2", Protocol::V2) << false << full;
        ProtocolRow("full target, shell v1", Protocol::V1) << false << full;
    }
    void failedCopyKeepsTheSource()
    {
        QFETCH(Protocol, protocol);
        QFETCH(bool, readOnly);
        QFETCH(QString, box);
        EmulatedKodiBed bed;
        QVERIFY(bed.build());
        // Big enough to fill the volume halfway through the copy.
        QVERIFY(bed.device.writeFile(internal + "/files/.kodi/userdata/Database/MyVideos131.db", QByteArray(96 * 1024, 'v')));
        if (readOnly)
            QVERIFY(bed.device.setVolumeReadOnly(EmulatedDevice::removableVolume()));
        else
            QVERIFY(bed.device.setVolumeFree(EmulatedDevice::removableVolume(), 64 * 1024));
        bed.device.setShellProtocol(protocol);
        QVERIFY(bed.device.seedBusybox());
        QVERIFY(bed.start());
        const Tree original = tree(bed.device, internal);
        const Tree volumeBefore = tree(bed.device, EmulatedDevice::removableVolume());

        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), QStringList{box});
        QCOMPARE(tree(bed.device, internal), original);
        QVERIFY(!bed.device.exists(relocation));
        QVERIFY(!bed.device.exists(external));
        QCOMPARE(tree(bed.device, EmulatedDevice::removableVolume()), volumeBefore);
        QCOMPARE(bed.window->statusLabel->text(), QString("Data move of Emu failed. See log."));
    }

    // The device dies in the middle of the copy and comes back. The copy cut
    // short is never taken for Kodi's data: the move back finds nothing to
    // move and leaves the whole data where it is, and the next move to the
    // volume removes what was left and copies everything.
    void copyCutOffThenMoveAgain_data() { addShellProtocolRows(); }
    void copyCutOffThenMoveAgain()
    {
        QFETCH(Protocol, protocol);
        EmulatedKodiBed bed;
        Tree original;
        QVERIFY(moveUntilTheDeviceStops(bed, protocol, QString(), 0, &original, unfinished(external)));
        const QStringList cut = boxTexts(*bed.prompt);
        QCOMPARE(cut.size(), 1);
        QVERIFY2(cut.first().startsWith("File copy failed. The device cannot be reached: "), qPrintable(cut.first()));
        QVERIFY(!bed.device.exists(relocation));
        QVERIFY(!bed.device.exists(external + "/files/.kodi"));
        // What the device wrote before it went stays under the hidden name.
        const Tree partial = tree(bed.device, unfinished(external));
        QVERIFY2(!partial.isEmpty() && partial.size() < original.size(), qPrintable(QString::number(partial.size())));

        QVERIFY(restart(bed));
        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton2");
        bed.prompt->queueButton(Prompt::Yes);
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), QStringList{"Kodi's files not found at " + external});
        QCOMPARE(tree(bed.device, internal), original);
        QVERIFY(!bed.device.exists(unfinished(external)));

        bed.prompt->clear();
        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), (QStringList{"Erase " + internal + "?", "Data move complete"}));
        QCOMPARE(tree(bed.device, external), original);
        QVERIFY(!bed.device.exists(unfinished(external)));
        QVERIFY(!bed.device.exists(internal));
        QCOMPARE(bed.device.readFile(relocation), ("xbmc.data=" + external + "/files\n").toUtf8());
        QVERIFY2(bed.env->logLines().contains("Data copy checked: " + QString::number(original.size()) + " files, "
                                              + QString::number(treeBytes(original)) + " bytes at both places"),
                 qPrintable(bed.env->logText()));
    }

    // The device dies in the middle of the erase: the move is not told as
    // complete, Kodi is pointed at the whole copy, and when the device is
    // back the same move is refused instead of overwriting that copy.
    void eraseCutOff_data() { addShellProtocolRows(); }
    void eraseCutOff()
    {
        QFETCH(Protocol, protocol);
        EmulatedKodiBed bed;
        Tree original;
        QVERIFY(moveUntilTheDeviceStops(bed, protocol, "rm -r '" + internal + "'", 20, &original));
        const QStringList shown = boxTexts(*bed.prompt);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first(), "Erase " + internal + "?");
        QVERIFY2(shown.last().startsWith("Erasing " + internal + " did not finish. The device cannot be reached: "),
                 qPrintable(shown.last()));
        QVERIFY(shown.last().endsWith(".\nKodi uses the copy at " + external + "; what is left at " + internal
                                      + " is incomplete. See log."));
        QCOMPARE(tree(bed.device, external), original);
        QCOMPARE(bed.device.readFile(relocation), ("xbmc.data=" + external + "/files\n").toUtf8());

        QVERIFY(restart(bed));
        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::Yes);
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), QStringList{"Kodi uses the data at " + external + ".\nMoving " + internal
                                                      + " there would overwrite it, so nothing was changed."});
        QCOMPARE(tree(bed.device, external), original);
    }

    // The same move twice, with No to the erase the first time: Kodi then
    // changes its data at the new place, and the second move never puts the
    // old copy over it.
    void moveTwiceKeepsTheLiveData_data() { addShellProtocolRows(); }
    void moveTwiceKeepsTheLiveData()
    {
        QFETCH(Protocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startWithBusybox(bed, protocol));
        const Tree original = tree(bed.device, internal);

        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::No);
        bed.window->mvdataButton_clicked();
        QCOMPARE(boxTexts(*bed.prompt), (QStringList{"Erase " + internal + "?", "Data copy complete"}));
        const QString live = external + "/files/.kodi/userdata/guisettings.xml";
        QVERIFY(bed.device.writeFile(live, "<settings>changed in Kodi since</settings>\n"));
        const Tree changed = tree(bed.device, external);

        bed.prompt->clear();
        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::Yes);
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), QStringList{"Kodi uses the data at " + external + ".\nMoving " + internal
                                                      + " there would overwrite it, so nothing was changed."});
        QCOMPARE(tree(bed.device, external), changed);
        QCOMPARE(tree(bed.device, internal), original);
        QCOMPARE(bed.device.readFile(relocation), ("xbmc.data=" + external + "/files\n").toUtf8());
    }

    // A full or read-only /sdcard: the copy on the volume is whole, but the
    // relocation file cannot be written. It is left as it was (here: none,
    // and never an empty one), nothing is erased, and the box says why.
    void relocationWriteFails_data()
    {
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        ProtocolRow("full, shell v2", Protocol::V2) << false << "No space left on device";
        ProtocolRow("full, shell v1", Protocol::V1) << false << "No space left on device";
        ProtocolRow("read-only, shell v2", Protocol::V2) << true << "Read-only file system";
        ProtocolRow("read-only, shell v1", Protocol::V1) << true << "Read-only file system";
    }
    void relocationWriteFails()
    {
        QFETCH(Protocol, protocol);
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        EmulatedKodiBed bed;
        QVERIFY(bed.build(protocol));
        QVERIFY(bed.device.seedBusybox());
        QVERIFY(makeSmallWritesFail(bed.device, EmulatedDevice::internalStorage(), readOnly));
        QVERIFY(bed.start());
        const Tree original = tree(bed.device, internal);

        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::Yes);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), QStringList{"The data was copied to " + external + ", but " + relocation
                                                      + " could not be written: " + reason
                                                      + ". Nothing was erased. See log."});
        QVERIFY(!bed.device.exists(relocation));
        QVERIFY(!bed.device.exists("/sdcard/.xbmc_env.properties.morvane-new"));
        QCOMPARE(tree(bed.device, internal), original);
        QCOMPARE(tree(bed.device, external), original);
    }

    // Create kodi_data on a full or read-only /sdcard leaves the relocation
    // file as it was: the one pointing at the volume stays, none stays none.
    void createKodiDataKeepsTheRelocationFile_data()
    {
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("relocated");
        QTest::addColumn<QString>("box");
        const QString notWritten = "/sdcard/xbmc_env.properties could not be written, so Kodi does not use "
                                   "/sdcard/kodi_data/org.xbmc.kodi: No space left on device. See log.";
        const QString notMade = QStringLiteral("Error creating Kodi data folder: Read-only file system");
        ProtocolRow("full, relocated, shell v2", Protocol::V2) << false << true << notWritten;
        ProtocolRow("full, none, shell v1", Protocol::V1) << false << false << notWritten;
        ProtocolRow("full, relocated, shell v1", Protocol::V1) << false << true << notWritten;
        ProtocolRow("read-only, relocated, shell v2", Protocol::V2) << true << true << notMade;
    }
    void createKodiDataKeepsTheRelocationFile()
    {
        QFETCH(Protocol, protocol);
        QFETCH(bool, readOnly);
        QFETCH(bool, relocated);
        QFETCH(QString, box);
        EmulatedKodiBed bed;
        QVERIFY(bed.build(protocol));
        const QByteArray pointing = ("xbmc.data=" + external + "/files\n").toUtf8();
        if (relocated)
            QVERIFY(bed.device.writeFile(relocation, pointing));
        QVERIFY(makeSmallWritesFail(bed.device, EmulatedDevice::internalStorage(), readOnly));
        QVERIFY(bed.start());

        bed.window->on_actionCreate_kodi_data_triggered();

        QCOMPARE(boxTexts(*bed.prompt), QStringList{box});
        QCOMPARE(bed.device.exists(relocation), relocated);
        if (relocated)
            QCOMPARE(bed.device.readFile(relocation), pointing);
        QVERIFY(!bed.device.exists("/sdcard/.xbmc_env.properties.morvane-new"));
        QCOMPARE(bed.window->statusLabel->text(), QString("kodi_data creation of Emu failed. See log."));
    }

    // An empty relocation file, as an earlier write on a full /sdcard left
    // it, is no relocation: Kodi uses its default place, so the move takes
    // it from there without a question and then writes the file whole.
    void emptyRelocationFileIsNone()
    {
        EmulatedKodiBed bed;
        QVERIFY(bed.build());
        QVERIFY(bed.device.writeFile(relocation, QByteArray()));
        QVERIFY(bed.device.seedBusybox() && bed.start());
        const Tree original = tree(bed.device, internal);

        queueMove(*bed.prompt, EmulatedDevice::removableVolume(), "dataButton1");
        bed.prompt->queueButton(Prompt::No);
        bed.window->mvdataButton_clicked();

        QCOMPARE(boxTexts(*bed.prompt), (QStringList{"Erase " + internal + "?", "Data copy complete"}));
        QCOMPARE(tree(bed.device, external), original);
        QCOMPARE(bed.device.readFile(relocation), ("xbmc.data=" + external + "/files\n").toUtf8());
        QVERIFY(bed.env->logLines().contains(relocation + " does not point Kodi anywhere, so it counts as none: \"\""));
    }
};

QTEST_MAIN(KodiMoveEndToEndTest)
#include "tst_kodimove_e2e.moc"
