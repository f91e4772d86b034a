#include "emulatedkodibed.h"
#include "endtoendfixture.h"
#include "shellprotocolrows.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

// Edit Cache, thumbnails and the storage permission with the real adb
// against the emulated device while it lets the program down: a device that
// goes away in the middle says nothing, and nothing is told as done.
class KodiDataToolsEndToEndTest : public QObject {
    Q_OBJECT

    EndToEndFixture fixture_;

    const QString kodi = EmulatedDevice::kodiDataFolder(EmulatedDevice::KodiLayout::AndroidData);
    const QString cacheFile = kodi + QStringLiteral("/userdata/advancedsettings.xml");

    // Android 9 keeps Kodi in Android/data; the storage permission exists
    // from Android 11 (SDK 30) on.
    bool startBed(EmulatedKodiBed& bed, EmulatedDevice::ShellProtocol protocol, int sdk = 28)
    {
        return bed.build(protocol) && bed.device.setSdk(sdk) && bed.device.seedBusybox()
            && bed.device.setKodiLayout(EmulatedDevice::KodiLayout::AndroidData)
            && bed.device.remove(QStringLiteral("/sdcard/xbmc_env.properties"));
    }

    static void writeCache(EmulatedKodiBed& bed, const char* preset)
    {
        bed.prompt->queueDialog([preset](QDialog* dialog) {
            dialog->findChild<QRadioButton*>(preset)->click();
            dialog->findChild<QPushButton*>("writecxml")->click();
            return dialog->result();
        });
        bed.window->cacheButton_clicked();
    }

    static QStringList shownTexts(const RecordingPrompt& prompt)
    {
        QStringList texts;
        for (const RecordingPrompt::Shown& shown : prompt.shown) {
            if (shown.kind != "dialog")
                texts << shown.text;
        }
        return texts;
    }

    QStringList pushLeftovers(const EmulatedDevice& device) const
    {
        return QDir(device.hostPath(kodi + "/userdata")).entryList({".morvane-push-*"}, QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase() { fixture_.initTestCase(); }
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void cleanupTestCase() { fixture_.cleanupTestCase(); }

    // The device goes at the check for the user's own advancedsettings.xml:
    // no answer is no "absent", so neither the question nor the copy is
    // skipped to push over the file.
    void cacheSettingsWithTheDeviceGoneAtTheCheck_data() { addShellProtocolRows(); }
    void cacheSettingsWithTheDeviceGoneAtTheCheck()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol));
        QVERIFY(bed.device.writeFile(cacheFile, "<advancedsettings><!-- the user's own --></advancedsettings>\n"));
        bed.device.setStopDuringCommand("userdata/advancedsettings.xml", 0);
        QVERIFY(bed.start());

        writeCache(bed, "cpreset2");

        const QStringList shown = shownTexts(*bed.prompt);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("The device cannot be reached: "), qPrintable(shown.first()));
        QTRY_VERIFY_WITH_TIMEOUT(!bed.device.isRunning(), 5000);
        QCOMPARE(bed.device.readFile(cacheFile), QByteArray("<advancedsettings><!-- the user's own --></advancedsettings>\n"));
        QVERIFY(!bed.device.exists(cacheFile + ".old"));
        QVERIFY(pushLeftovers(bed.device).isEmpty());
    }

    // Write XML three times over the user's own file: each write keeps in
    // .old what was there before it, an earlier .old that differs moves to
    // a free name, and the user's original stays on the device throughout.
    void cacheSettingsWrittenThreeTimesKeepTheUsersFile_data() { addShellProtocolRows(); }
    void cacheSettingsWrittenThreeTimesKeepTheUsersFile()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol));
        const QByteArray own = "<advancedsettings><!-- the user's own --></advancedsettings>\n";
        QVERIFY(bed.device.writeFile(cacheFile, own));
        QVERIFY(bed.start());

        QList<QByteArray> written;
        for (const char* preset : {"cpreset1", "cpreset2", "cpreset3"}) {
            const QByteArray before = bed.device.readFile(cacheFile);
            bed.prompt->queueButton(Prompt::Yes);
            writeCache(bed, preset);
            QCOMPARE(shownTexts(*bed.prompt).last(), QString("advancedsettings.xml written"));
            QCOMPARE(bed.device.readFile(cacheFile + ".old"), before);
            written << bed.device.readFile(cacheFile);
        }
        QVERIFY(written.at(0) != written.at(1) && written.at(1) != written.at(2));
        QCOMPARE(bed.device.readFile(cacheFile + ".old.1"), own);
        QCOMPARE(bed.device.readFile(cacheFile + ".old.2"), written.at(0));
        QCOMPARE(bed.device.readFile(cacheFile + ".old"), written.at(1));
        QVERIFY(!bed.device.exists(cacheFile + ".old.3"));
        const QStringList log = bed.env->logLines();
        QVERIFY2(log.contains("earlier backup kept as " + cacheFile + ".old.1"), qPrintable(log.join('\n')));
        QVERIFY(log.contains("earlier backup kept as " + cacheFile + ".old.2"));
    }

    // A push that the device cut short leaves its temporary file in
    // userdata; the next push into that folder removes it.
    void leftoverOfACutPushGoesWithTheNextPush_data() { addShellProtocolRows(); }
    void leftoverOfACutPushGoesWithTheNextPush()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol));
        bed.device.setStopDuringPush(60);
        QVERIFY(bed.start());

        writeCache(bed, "cpreset2");

        QCOMPARE(shownTexts(*bed.prompt),
                 QStringList{"See log: error pushing xml from PC to device\n" + cacheFile});
        QCOMPARE(pushLeftovers(bed.device).size(), 1);
        QVERIFY(!bed.device.exists(cacheFile));

        QVERIFY(bed.restartDevice());
        bed.prompt->clear();
        writeCache(bed, "cpreset1");

        QCOMPARE(shownTexts(*bed.prompt), QStringList{"advancedsettings.xml written"});
        QVERIFY(bed.device.readFile(cacheFile).contains("<readfactor>10</readfactor>"));
        QCOMPARE(pushLeftovers(bed.device), QStringList{});
    }

    // The device goes as an action reads where Kodi keeps its data (the
    // relocation file): no action takes that silence for "not relocated"
    // and goes on in Kodi's default place; each says that the device
    // cannot be reached, and nothing else.
    void relocationReadGetsNoAnswer_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<QString>("action");
        for (const char* action : {"Edit XML", "Kodi log", "Edit Cache", "Data usage", "Thumbnails", "Files"}) {
            QTest::addRow("%s, shell v2", action) << EmulatedDevice::ShellProtocol::V2 << action;
            QTest::addRow("%s, shell v1", action) << EmulatedDevice::ShellProtocol::V1 << action;
        }
    }
    void relocationReadGetsNoAnswer()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(QString, action);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol));
        bed.device.setStopDuringCommand("xbmc_env.properties", 0);
        QVERIFY(bed.start());

        if (action == "Edit XML")
            bed.window->on_actionEdit_XML_triggered();
        else if (action == "Kodi log")
            bed.window->on_actionView_Kodi_Log_triggered();
        else if (action == "Edit Cache")
            bed.window->cacheButton_clicked();
        else if (action == "Data usage")
            bed.window->on_actionKodi_data_usage_triggered();
        else if (action == "Thumbnails")
            bed.window->on_actiondelthumb_triggered();
        else
            bed.window->fmButton_clicked();

        QTRY_VERIFY_WITH_TIMEOUT(!bed.device.isRunning(), 5000);
        QCOMPARE(shownTexts(*bed.prompt), QStringList{"The device cannot be reached: no answer from the device"});
        QVERIFY(bed.prompt->ofKind("dialog").isEmpty());
    }

    // The size is du's own text as the device prints it: Android's du
    // writes "152K", and so does the box, with no decimal du did not print.
    void dataSizeIsDusOwnText_data() { addShellProtocolRows(); }
    void dataSizeIsDusOwnText()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol));
        QVERIFY(bed.device.writeFile(kodi + "/userdata/guisettings.xml", QByteArray(150 * 1024, 'g')));
        QVERIFY(bed.start());
        const QString folder = QStringLiteral("/sdcard/Android/data/org.xbmc.kodi");
        const QString du = bed.adb->run({"-s", bed.device.serial(), "shell", "du", "-sh", folder}).text();
        const QString printed = du.section(QLatin1Char('\t'), 0, 0).trimmed();
        QVERIFY2(QRegularExpression("^[1-9][0-9]+K$").match(printed).hasMatch(), qPrintable(du));

        bed.window->on_actionKodi_data_usage_triggered();

        const QList<RecordingPrompt::Shown> shown = bed.prompt->ofKind("information");
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, "Kodi data size:  " + printed);
        QCOMPARE(bed.window->statusLabel->text(), "Data size of Emu done: " + printed);
    }

    // "Thumnails deleted" only when the device said so: one that went away
    // while the texture databases were removed says nothing, and is named.
    void thumbnailsWithTheDeviceGone_data() { addShellProtocolRows(); }
    void thumbnailsWithTheDeviceGone()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol));
        QVERIFY(bed.device.writeFile(kodi + "/userdata/Thumbnails/0/abc.jpg", "jpeg"));
        QVERIFY(bed.device.writeFile(kodi + "/userdata/Database/Textures13.db", "db"));
        bed.device.setStopDuringCommand("Textures", 0);
        QVERIFY(bed.start());
        bed.prompt->queueButton(Prompt::Yes);

        bed.window->on_actiondelthumb_triggered();

        const QStringList shown = shownTexts(*bed.prompt);
        QCOMPARE(shown.value(0), QString("Delete Thumbnails?"));
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.last().startsWith("Errors. See log\nThe device cannot be reached: "), qPrintable(shown.last()));
        QCOMPARE(bed.window->statusLabel->text(), QString("Thumbnail removal of Emu failed. See log."));
    }

    void thumbnailsDeleted_data() { addShellProtocolRows(); }
    void thumbnailsDeleted()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol));
        QVERIFY(bed.device.writeFile(kodi + "/userdata/Thumbnails/0/abc.jpg", "jpeg"));
        QVERIFY(bed.device.writeFile(kodi + "/userdata/Database/Textures13.db", "db"));
        QVERIFY(bed.device.writeFile(kodi + "/userdata/Database/MyVideos121.db", "kept"));
        QVERIFY(bed.start());
        bed.prompt->queueButton(Prompt::Yes);

        bed.window->on_actiondelthumb_triggered();

        QCOMPARE(shownTexts(*bed.prompt), (QStringList{"Delete Thumbnails?", "Thumnails deleted"}));
        QVERIFY(!bed.device.exists(kodi + "/userdata/Thumbnails"));
        QVERIFY(!bed.device.exists(kodi + "/userdata/Database/Textures13.db"));
        QVERIFY(bed.device.exists(kodi + "/userdata/Database/MyVideos121.db"));
    }

    // appops prints nothing when it set the permission, and so does a
    // device that went away.
    void storagePermission_data()
    {
        QTest::addColumn<EmulatedDevice::ShellProtocol>("protocol");
        QTest::addColumn<bool>("deviceStops");
        QTest::newRow("set, shell v2") << EmulatedDevice::ShellProtocol::V2 << false;
        QTest::newRow("set, shell v1") << EmulatedDevice::ShellProtocol::V1 << false;
        QTest::newRow("device gone, shell v2") << EmulatedDevice::ShellProtocol::V2 << true;
        QTest::newRow("device gone, shell v1") << EmulatedDevice::ShellProtocol::V1 << true;
    }
    void storagePermission()
    {
        QFETCH(EmulatedDevice::ShellProtocol, protocol);
        QFETCH(bool, deviceStops);
        EmulatedKodiBed bed;
        QVERIFY(startBed(bed, protocol, 30));
        if (deviceStops)
            bed.device.setStopDuringCommand("appops", 0);
        QVERIFY(bed.start());
        bed.window->buttonStack->setCurrentIndex(bed.window->buttonStack->indexOf(bed.window->kodiPage));
        bed.prompt->queueDialog([](QDialog* dialog) {
            dialog->findChild<QRadioButton*>("allowButton")->setChecked(true);
            return int(QDialog::Accepted);
        });

        bed.window->on_actionSet_Kodi_permissions_triggered();

        const QStringList shown = shownTexts(*bed.prompt);
        QCOMPARE(shown.size(), 1);
        if (deviceStops)
            QVERIFY2(shown.first().startsWith("Error setting app permissions\nThe device cannot be reached: "),
                     qPrintable(shown.first()));
        else
            QCOMPARE(shown.first(), QString("app permissions set"));
    }
};

QTEST_MAIN(KodiDataToolsEndToEndTest)
#include "tst_kodidatatools_e2e.moc"
