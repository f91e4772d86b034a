#include "core/programlog.h"
#include "core/settingsfile.h"
#include "smalldisk.h"
#include "testenv.h"

#include <QJsonDocument>
#include <QtTest>

class SettingsFileTest : public QObject {
    Q_OBJECT

private:
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    void freshStartWritesTheDefaults()
    {
        TestEnv env;
        const QString dataDir = env.dataDir();
        QVERIFY(!QDir(dataDir).exists());
        const QJsonObject settings = createSettingsFile(dataDir);

        const QByteArray written = readFile(dataDir + "morvane.json");
        const QJsonObject onDisk = QJsonDocument::fromJson(written).object();
        QCOMPARE(onDisk.keys(), (QStringList{"backup", "checkversion", "defaultwindow", "download", "dropdown",
                                             "fmfont", "install", "lgfont", "localadb", "mdfont", "scrcpy", "smfont",
                                             "startapp", "startview", "stopapp"}));
        QCOMPARE(onDisk, settings);
        QCOMPARE(onDisk.value("backup").toString(), env.home());
        QCOMPARE(onDisk.value("startapp").toString(), QStringLiteral("org.xbmc.kodi/org.xbmc.kodi.Splash"));
        QCOMPARE(onDisk.value("dropdown").toString(), QStringLiteral("0"));
        QVERIFY(written.contains("\n    \"backup\": "));
        QVERIFY(written.endsWith("}\n"));
        QVERIFY(env.logLines().isEmpty());
    }

    void mergeAtStart_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<QStringList>("logLines");
        QTest::addColumn<QString>("checkKey");
        QTest::addColumn<QJsonValue>("checkValue");

        QJsonObject full = settingsDefaults();
        full.insert("defaultwindow", true); // wrong type, kept
        const QByteArray fullBytes = QJsonDocument(full).toJson();
        QJsonObject lacking = full;
        lacking.remove("scrcpy");
        QJsonObject extra = full;
        extra.insert("oldkey", 5);

        QTest::newRow("all keys, nothing else") << fullBytes << false << QStringList() << "defaultwindow"
                                                << QJsonValue(true);
        QTest::newRow("missing key gains its default, wrong types kept")
            << QJsonDocument(lacking).toJson() << true << QStringList() << "scrcpy" << QJsonValue(true);
        QTest::newRow("obsolete key dropped") << QJsonDocument(extra).toJson() << true
                                              << QStringList{"Obsolete key found: oldkey"} << "oldkey"
                                              << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("invalid JSON left alone") << QByteArray("{") << false
                                                 << QStringList{"Invalid JSON format in morvane.json"} << QString()
                                                 << QJsonValue();
        QTest::newRow("empty file left alone") << QByteArray() << false
                                               << QStringList{"Empty JSON file: morvane.json"} << QString()
                                               << QJsonValue();
    }
    void mergeAtStart()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, rewritten);
        QFETCH(QStringList, logLines);
        QFETCH(QString, checkKey);
        QFETCH(QJsonValue, checkValue);

        TestEnv env;
        const QString path = env.dataDir() + "morvane.json";
        writeFile(path, file);
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }

        createSettingsFile(env.dataDir());

        QCOMPARE(env.logLines(), logLines);
        const QByteArray after = readFile(path);
        QCOMPARE(QFileInfo(path).lastModified().secsTo(stamp) == 0, !rewritten);
        QVERIFY(!QFile::exists(env.dataDir() + "morvane.json.tmp"));
        if (!rewritten) {
            QCOMPARE(after, file);
            return;
        }
        const QJsonObject merged = QJsonDocument::fromJson(after).object();
        QCOMPARE(merged.keys(), settingsDefaults().keys());
        QCOMPARE(merged.value(checkKey), checkValue);
        QCOMPARE(merged.value("defaultwindow"), QJsonValue(true));
    }

    void unreadableFileGivesEmptySettings()
    {
        TestEnv env;
        // A folder where the file should be: it exists and cannot be read.
        QVERIFY(QDir().mkpath(env.dataDir() + "morvane.json"));
        QCOMPARE(createSettingsFile(env.dataDir()), QJsonObject());
        QCOMPARE(env.logLines(), QStringList{"Failed to read morvane.json"});
    }

    void readTellsWhatWentWrong_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file; "dir": a folder in its place
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("ok");
        QTest::newRow("missing") << QByteArray() << false << false;
        QTest::newRow("a folder") << QByteArray("dir") << false << false;
        QTest::newRow("not JSON") << QByteArray("defaultwindow=1") << true << false;
        QTest::newRow("an array") << QByteArray("[1]") << true << false;
        QTest::newRow("an object") << QByteArray("{\"defaultwindow\": 1}") << true << true;
    }
    void readTellsWhatWentWrong()
    {
        QFETCH(QByteArray, bytes);
        TestEnv env;
        QDir().mkpath(env.dataDir());
        if (bytes == "dir")
            QVERIFY(QDir().mkpath(env.dataDir() + "morvane.json"));
        else if (!bytes.isEmpty())
            writeFile(env.dataDir() + "morvane.json", bytes);
        QFETCH(bool, opened);
        QFETCH(bool, ok);
        // Start from the wrong answers, so that each must be written.
        bool wasOpened = !opened;
        bool wasOk = !ok;
        const QJsonObject settings = readSettingsFile(env.dataDir(), &wasOk, &wasOpened);
        QCOMPARE(wasOpened, opened);
        QCOMPARE(wasOk, ok);
        QCOMPARE(settings.isEmpty(), !ok);
        QVERIFY(env.logLines().isEmpty());
    }

    void windowSizeMode_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("1") << QJsonValue(1) << 1;
        QTest::newRow("2.0") << QJsonValue(2.0) << 2;
        QTest::newRow("0") << QJsonValue(0) << 0;
        QTest::newRow("3") << QJsonValue(3) << 0;
        QTest::newRow("1.5") << QJsonValue(1.5) << 0;
        QTest::newRow("text 2") << QJsonValue("2") << 0;
        QTest::newRow("true") << QJsonValue(true) << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    }
    void windowSizeMode()
    {
        QFETCH(QJsonValue, stored);
        QJsonObject settings;
        if (!stored.isUndefined())
            settings.insert("defaultwindow", stored);
        QTEST(::windowSizeMode(settings), "mode");
    }

    void readersTolerateWrongTypes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<QString>("asString");
        QTest::newRow("bool") << QJsonValue(false) << false << 0 << QString();
        QTest::newRow("number") << QJsonValue(3) << true << 3 << QString();
        QTest::newRow("text") << QJsonValue("3") << true << 0 << QStringLiteral("3");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true << 0 << QString();
    }
    void readersTolerateWrongTypes()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, asBool);
        QFETCH(int, asInt);
        QFETCH(QString, asString);
        QJsonObject settings;
        if (!value.isUndefined())
            settings.insert("k", value);
        QCOMPARE(settingBool(settings, "k", true), asBool);
        QCOMPARE(settingInt(settings, "k"), asInt);
        QCOMPARE(settingString(settings, "k"), asString);
    }

    void fontTables_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("large");
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("small");
        QTest::newRow("0") << 0 << 14 << 12 << 10;
        QTest::newRow("3") << 3 << 20 << 18 << 16;
        QTest::newRow("7 takes index 1") << 7 << 16 << 14 << 12;
        QTest::newRow("-1 takes index 1") << -1 << 16 << 14 << 12;
    }
    void fontTables()
    {
        QFETCH(int, index);
        QFETCH(int, large);
        QFETCH(int, medium);
        QFETCH(int, small);
        QCOMPARE(largeFontForIndex(index), large);
        QCOMPARE(mediumFontForIndex(index), medium);
        QCOMPARE(smallFontForIndex(index), small);
    }

    void updateKeepsOtherKeys()
    {
        TestEnv env;
        createSettingsFile(env.dataDir());
        QVERIFY(updateSettingsFile(env.dataDir(), {{"backup", "/b"}}));
        const QJsonObject after = env.readSettings();
        QCOMPARE(after.value("backup").toString(), QStringLiteral("/b"));
        QCOMPARE(after.size(), 15);
    }

    void updateCreatesAMissingFile()
    {
        TestEnv env;
        QDir().mkpath(env.dataDir());
        QVERIFY(updateSettingsFile(env.dataDir(), {{"install", "/apk"}}));
        QCOMPARE(env.readSettings(), (QJsonObject{{"install", "/apk"}}));
    }

    void updateLeavesAnInvalidFileAlone_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("not JSON") << QByteArray("{\"backup\": ");
        QTest::newRow("an array") << QByteArray("[1, 2]");
    }
    void updateLeavesAnInvalidFileAlone()
    {
        QFETCH(QByteArray, file);
        TestEnv env;
        writeFile(env.dataDir() + "morvane.json", file);
        QVERIFY(!updateSettingsFile(env.dataDir(), {{"backup", "/b"}}));
        QCOMPARE(readFile(env.dataDir() + "morvane.json"), file);
        QCOMPARE(env.logLines().size(), 1);
        QVERIFY(env.logLines().first().startsWith("Settings not saved"));
    }

    // HOME on a small file system that is full: nothing the user saved is
    // lost, and a write that cannot be made says why in the log.
    void fullDiskKeepsTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("writer");
        QJsonObject lacking = settingsDefaults();
        lacking.remove("scrcpy");
        lacking.insert("backup", "/my/backups");
        QJsonObject extra = settingsDefaults();
        extra.insert("oldkey", 5);
        extra.insert("backup", "/my/backups");
        QTest::newRow("merge at start: a missing key") << QJsonDocument(lacking).toJson() << "start";
        QTest::newRow("merge at start: an obsolete key") << QJsonDocument(extra).toJson() << "start";
        QTest::newRow("one key changed") << QJsonDocument(lacking).toJson() << "update";
    }
    void fullDiskKeepsTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, writer);
        TestEnv env;
        SmallDisk disk(env.dataDir());
        if (!disk.isMounted())
            QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk.error()));
        const QString path = env.dataDir() + "morvane.json";
        writeFile(path, file);
        logfile("an earlier line"); // the log has room left in its last block
        QVERIFY(disk.fill());

        QString reason;
        if (writer == "start") {
            const QJsonObject merged = createSettingsFile(env.dataDir());
            QCOMPARE(merged.keys(), settingsDefaults().keys()); // the window still starts with them
        } else {
            QVERIFY(!updateSettingsFile(env.dataDir(), {{"install", "/apks"}}, &reason));
            QCOMPARE(reason, QStringLiteral("No space left on device"));
        }

        QCOMPARE(readFile(path), file);
        QCOMPARE(QDir(env.dataDir()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{".smalldisk-filler", "morvane.json", "morvane.log"}));
        QVERIFY2(env.logLines().contains("Failed to write " + path + ": No space left on device"),
                 qPrintable(env.logText()));

        // With room again, the same writes go through.
        disk.unfill();
        if (writer == "start")
            createSettingsFile(env.dataDir());
        else
            QVERIFY(updateSettingsFile(env.dataDir(), {{"install", "/apks"}}));
        QCOMPARE(env.readSettings().value("backup").toString(), QStringLiteral("/my/backups"));
        QVERIFY(!env.readSettings().contains("oldkey"));
    }

    void fullDiskAtTheFirstStartLeavesNoEmptyFile()
    {
        TestEnv env;
        SmallDisk disk(env.dataDir());
        if (!disk.isMounted())
            QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk.error()));
        logfile("an earlier line");
        QVERIFY(disk.fill());
        QCOMPARE(createSettingsFile(env.dataDir()), settingsDefaults());
        QVERIFY(!QFile::exists(env.dataDir() + "morvane.json"));
        QVERIFY(env.logLines().contains("Failed to write " + env.dataDir() + "morvane.json: No space left on device"));
    }

    // A file with every key is only read at start, even on a full disk.
    void completeFileIsNotRewrittenOnAFullDisk()
    {
        TestEnv env;
        SmallDisk disk(env.dataDir());
        if (!disk.isMounted())
            QSKIP(qPrintable("a tmpfs cannot be mounted here: " + disk.error()));
        const QString path = env.dataDir() + "morvane.json";
        QJsonObject mine = settingsDefaults();
        mine.insert("download", "/my/pulls");
        const QByteArray bytes = QJsonDocument(mine).toJson();
        writeFile(path, bytes);
        const QDateTime stamp = QFileInfo(path).lastModified();
        QVERIFY(disk.fill());
        QTest::qWait(20);
        QCOMPARE(createSettingsFile(env.dataDir()), mine);
        QCOMPARE(readFile(path), bytes);
        QCOMPARE(QFileInfo(path).lastModified(), stamp);
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
