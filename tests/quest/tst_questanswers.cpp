/*
 * Checks two jobs: turning the headset's battery answers into one display line, and reading and
 * writing quest.json as QuestChoices. The battery and CompanionService rows are pure text checks:
 * each _data function feeds rows that its test fetches and compares. The quest.json tests give
 * each case its own QTemporaryDir, so no state is shared between them beyond env_, which lives
 * from initTestCase to cleanupTestCase. failedWriteKeepsTheOldFile needs SmallDisk to mount a tiny
 * tmpfs over the directory and skips where that cannot be done.
 */
#include "smalldisk.h"
#include "testenv.h"

#include "core/quest/questbattery.h"
#include "core/quest/questfile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QtTest>

// The headset's battery answers and quest.json.
class QuestAnswersTest : public QObject {
    Q_OBJECT

    QScopedPointer<TestEnv> env_;

    // Succeeds only if the file opens and every byte is written, so a short write fails the
    // seeding step rather than leaving a truncated quest.json.
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // An unopenable file reads as "(missing)", so a test expecting empty content still tells an
    // absent file from an empty one.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // Invalid JSON or a top-level array or number gives an empty object here, which then fails the
    // key checks.
    static QJsonObject fileObject(const QString& path)
    {
        return QJsonDocument::fromJson(readFile(path)).object();
    }

private slots:
    // env_ is built once for the whole test case; resetting it in cleanupTestCase destroys it
    // before the application exits.
    void initTestCase() { env_.reset(new TestEnv); }
    void cleanupTestCase() { env_.reset(); }

    void batteryText_data()
    {
        QTest::addColumn<QString>("companion");
        QTest::addColumn<QString>("controllers");
        QTest::addColumn<QString>("text");
        // The controllers answer lists right before left, yet the rows show the first "Battery:"
        // entry becomes R and the second L, whatever label precedes them:
        // "Battery:70%\nBattery:60%" yields L 60% R 70%.
        const QString quest = "Headset:85%  Controllers: L 60% R 70%";
        QTest::newRow("a Quest") << "  Battery: 85\n"
                                 << "  Right Controller Battery: 70%\n  Left Controller Battery: 60%\n" << quest;
        QTest::newRow("CR LF lines") << "  Battery: 85\r\n"
                                     << "  Right Controller Battery: 70%\r\n  Left Controller Battery: 60%\r\n"
                                     << quest;
        QTest::newRow("no blank after the controllers' colon")
            << "Battery: 85" << "Battery:70%\nBattery:60%" << quest;
        QTest::newRow("the first two of three controller entries")
            << "Battery: 85\n" << "Battery: 70%\nBattery: 60%\nBattery: 5%\n" << quest;
        // With one controller entry only R is filled; the left level stays empty, leaving "L %".
        QTest::newRow("one controller missing")
            << "Battery: 85\n" << "  Right Controller Battery: 70%\n" << "Headset:85%  Controllers: L % R 70%";
        // A controller level is taken only with its % sign; "Battery: 70" without one leaves both
        // levels empty.
        QTest::newRow("controller levels without %")
            << "Battery: 85\n" << "Battery: 70\nBattery: 60\n" << "Headset:85%  Controllers: L % R %";
        // Without a colon the companion line gives no headset level at all, so "Headset:%".
        QTest::newRow("no colon in the companion answer")
            << "Battery 85\n" << "" << "Headset:%  Controllers: L % R %";
        // Only the first companion line is read; the temperature line after it does not replace
        // the 85.
        QTest::newRow("only the first companion line")
            << "Battery: 85\nBattery temperature: 31\n" << "" << "Headset:85%  Controllers: L % R %";
        QTest::newRow("no answers") << "" << "" << "Headset:%  Controllers: L % R %";
    }
    void batteryText()
    {
        QFETCH(QString, companion);
        QFETCH(QString, controllers);
        QFETCH(QString, text);
        // None of these answers may be mistaken for a missing CompanionService, or the battery
        // text would never be built.
        QVERIFY(!companionServiceMissing(companion));
        QCOMPARE(questBatteryText(questHeadsetBattery(companion), questControllerBatteries(controllers)), text);
    }

    void notAQuest_data()
    {
        QTest::addColumn<QString>("companion");
        QTest::addColumn<bool>("missing");
        // The match is found after other text and with CR LF endings, but only for
        // CompanionService and only in this exact case.
        QTest::newRow("no companion service") << "Can't find service: CompanionService\n" << true;
        QTest::newRow("after other text") << "dumpsys: x\r\nCan't find service: CompanionService\r\n" << true;
        QTest::newRow("another service missing") << "Can't find service: OVRRemoteService\n" << false;
        QTest::newRow("other case") << "can't find service: companionservice\n" << false;
        QTest::newRow("empty answer") << "" << false;
    }
    void notAQuest()
    {
        QFETCH(QString, companion);
        QFETCH(bool, missing);
        QCOMPARE(companionServiceMissing(companion), missing);
    }

    // power is set to 4 beforehand to show that a missing file resets choices to the defaults
    // rather than keeping what the caller passed.
    void missingFileIsCreatedWithTheDefaults()
    {
        QTemporaryDir dir;
        QuestChoices choices;
        choices.power = 4;
        QCOMPARE(readQuestFile(dir.path(), &choices), QuestFileState::Created);
        QVERIFY(choices == QuestChoices());
        const QString path = dir.filePath("quest.json");
        const QJsonObject object = fileObject(path);
        // 22 keys: the 13 box indexes below are written as the number 0 and the 9 typed fields as
        // empty strings.
        QCOMPARE(object.size(), 22);
        for (const char* key : {"power", "proximity", "guardian", "cpu", "gpu", "refresh", "exper", "texture",
                                "recording", "fovlevel", "dynamicfov", "ratecap", "chromatic"})
            QVERIFY2(object.value(key).isDouble() && object.value(key).toInt() == 0, key);
        for (const char* key : {"customCaptureHeight", "customCaptureWidth", "customTextureHeight",
                                "customTextureWidth", "custombitrate", "fovdown", "fovup", "fovout", "fovin"})
            QVERIFY2(object.value(key).isString() && object.value(key).toString().isEmpty(), key);
        // Indented, as Qt writes it by default.
        QCOMPARE(readFile(path), QJsonDocument(object).toJson(QJsonDocument::Indented));
        // No ".tmp" file may remain next to quest.json after a successful create.
        QVERIFY(!QFile::exists(path + ".tmp"));
    }

    void readBackDropsAnExtraKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("quest.json");
        // Every known key gets a distinct value so a crossed mapping shows up, plus one extra key
        // the program does not know.
        QJsonObject hand{{"power", 3}, {"proximity", 2}, {"guardian", 1}, {"cpu", 5}, {"gpu", 4}, {"refresh", 3},
                         {"exper", 1}, {"texture", 2}, {"recording", 4}, {"fovlevel", 1}, {"dynamicfov", 3},
                         {"ratecap", 2}, {"chromatic", 1}, {"customCaptureHeight", "1080"},
                         {"customCaptureWidth", "1920"}, {"customTextureHeight", "2000"},
                         {"customTextureWidth", "1800"}, {"custombitrate", "9000"}, {"fovdown", "41"},
                         {"fovup", "42"}, {"fovout", "43"}, {"fovin", "44"}, {"my note", "keep the 1440p"}};
        QVERIFY(writeFile(path, QJsonDocument(hand).toJson()));

        QuestChoices choices;
        QCOMPARE(readQuestFile(dir.path(), &choices), QuestFileState::Read);
        QCOMPARE(choices.power, 3);
        QCOMPARE(choices.cpuLevel, 5);
        // captureSize comes from the "recording" key, so 4 here, not the "texture" value 2.
        QCOMPARE(choices.captureSize, 4);
        // "fovlevel" is the Dynamic Foveation box, "dynamicfov" the level.
        QCOMPARE(choices.dynamicFoveation, 1);
        QCOMPARE(choices.foveationLevel, 3);
        QCOMPARE(choices.fullRateCapture, 2);
        QCOMPARE(choices.captureHeight, QString("1080"));
        QCOMPARE(choices.textureWidth, QString("1800"));
        QCOMPARE(choices.captureBitrate, QString("9000"));
        QCOMPARE(choices.fovIn, QString("44"));
        QCOMPARE(choices.fovDown, QString("41"));

        // Writing back must reproduce every known key with its read value and drop "my note";
        // comparing objects ignores key order and indentation.
        QVERIFY(writeQuestFile(dir.path(), choices));
        hand.remove("my note");
        QCOMPARE(fileObject(path), hand);
        QVERIFY(!QFile::exists(path + ".tmp"));
    }

    void mistypedValuesGiveTheDefaults()
    {
        QTemporaryDir dir;
        // Only "gpu": 2 has the expected type; the string "3", the fraction 2.5, the bool, the
        // number for a text field and the null each fall back to their default, and the file still
        // counts as Read.
        QVERIFY(writeFile(dir.filePath("quest.json"),
                          R"({"power": "3", "refresh": 2.5, "cpu": true, "fovin": 45, "fovup": null, "gpu": 2})"));
        QuestChoices choices;
        QCOMPARE(readQuestFile(dir.path(), &choices), QuestFileState::Read);
        QuestChoices expected;
        expected.gpuLevel = 2;
        QVERIFY(choices == expected);
    }

    void brokenFileIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Unparsable JSON, a top-level array, a bare number and an empty file all count as Kept.
        QTest::newRow("not JSON") << QByteArray("{\"power\": 3, \"fovin\": \"4");
        QTest::newRow("an array") << QByteArray("[1, 2, 3]");
        QTest::newRow("a number") << QByteArray("7");
        QTest::newRow("empty") << QByteArray();
    }
    void brokenFileIsLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("quest.json");
        QVERIFY(writeFile(path, bytes));
        QuestChoices choices;
        choices.power = 2;
        // power 2 is preset to show a Kept file still resets choices to the defaults.
        QCOMPARE(readQuestFile(dir.path(), &choices), QuestFileState::Kept);
        QVERIFY(choices == QuestChoices());
        // The broken file must be left byte for byte as it was, not replaced with defaults.
        QCOMPARE(readFile(path), bytes);
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        // SmallDisk mounts a small tmpfs on the temporary directory; fill() below uses up its
        // space so the next write fails with ENOSPC.
        SmallDisk disk(dir.path());
        if (!disk.isMounted())
            QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk.error()));
        const QString path = dir.filePath("quest.json");
        QVERIFY(writeFile(path, "{\"power\": 3}"));
        QVERIFY(disk.fill());
        QuestChoices choices;
        choices.power = 1;
        QString reason;
        // The reason is the system's error text, checked here against the English ENOSPC message.
        QVERIFY(!writeQuestFile(dir.path(), choices, &reason));
        QCOMPARE(reason, QStringLiteral("No space left on device"));
        QCOMPARE(readFile(path), QByteArray("{\"power\": 3}"));
        // Only the filler and the old quest.json may remain, so the failed write leaves no partial
        // or temporary file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{".smalldisk-filler", "quest.json"}));
    }
};

// QTEST_MAIN builds an application object before running the slots.
QTEST_MAIN(QuestAnswersTest)
#include "tst_questanswers.moc"
