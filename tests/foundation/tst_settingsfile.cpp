/*
 * Qt Test cases for the settings file morvane.json: writing it with the defaults on a fresh start,
 * merging a found file against settingsDefaults, the readers that fall back to the defaults, and
 * the update writers. Each slot builds its own TestEnv and checks that environment's data folder,
 * home and log lines. The full-disk slots mount a SmallDisk over that folder, fill it before the
 * write under test, and skip where it cannot be mounted. Each data-driven slot has a matching
 * _data slot that fills its columns, and Qt runs the slot once per row.
 */
#include "core/programlog.h"
#include "core/settingsfile.h"
#include "smalldisk.h"
#include "testenv.h"

#include <QJsonDocument>
#include <QtTest>

class SettingsFileTest : public QObject {
    Q_OBJECT

private:
    // Returns an empty array when the file cannot be opened, so a missing file and an empty one
    // compare the same; slots that must tell them apart check existence separately.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Creates the parent folders first, because a fresh TestEnv has no data folder. A QVERIFY
    // failure here returns only from this helper, so the caller goes on after the failure is
    // recorded.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void cleanup() { MORVANE_VERIFY_NO_CHILDREN(); }
    // A fresh start must create the data folder and the file, write every default, return the same
    // object it wrote, and log nothing.
    void freshStartWritesTheDefaults()
    {
        TestEnv env;
        const QString dataDir = env.dataDir();
        QVERIFY(!QDir(dataDir).exists());
        const QJsonObject settings = createSettingsFile(dataDir);

        const QByteArray written = readFile(dataDir + "morvane.json");
        const QJsonObject onDisk = QJsonDocument::fromJson(written).object();
        // QJsonObject::keys returns the keys sorted, so this alphabetical list of fifteen names is
        // the exact key set.
        QCOMPARE(onDisk.keys(), (QStringList{"backup", "checkversion", "defaultwindow", "download", "dropdown",
                                             "fmfont", "install", "lgfont", "localadb", "mdfont", "scrcpy", "smfont",
                                             "startapp", "startview", "stopapp"}));
        QCOMPARE(onDisk, settings);
        QCOMPARE(onDisk.value("backup").toString(), env.home());
        QCOMPARE(onDisk.value("startapp").toString(), QStringLiteral("org.xbmc.kodi/org.xbmc.kodi.Splash"));
        QCOMPARE(onDisk.value("dropdown").toString(), QStringLiteral("0"));
        // Four-space indentation and the trailing newline are what QJsonDocument::toJson writes in
        // its default indented form.
        QVERIFY(written.contains("\n    \"backup\": "));
        QVERIFY(written.endsWith("}\n"));
        QVERIFY(env.logLines().isEmpty());
    }

    void mergeAtStart_data()
    {
        // Each row holds the file's bytes, whether start must rewrite it, the log lines expected,
        // and one key with the value it must hold afterwards.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<QStringList>("logLines");
        QTest::addColumn<QString>("checkKey");
        QTest::addColumn<QJsonValue>("checkValue");

        QJsonObject full = settingsDefaults();
        // The merge adds missing keys and drops unknown ones but leaves a known key of the wrong
        // type alone, so every row carries this bool.
        full.insert("defaultwindow", true); // wrong type, kept
        const QByteArray fullBytes = QJsonDocument(full).toJson();
        QJsonObject lacking = full;
        lacking.remove("scrcpy");
        QJsonObject extra = full;
        extra.insert("oldkey", 5);

        // A complete file must not be rewritten, so its bytes and modification time must stay.
        QTest::newRow("all keys, nothing else") << fullBytes << false << QStringList() << "defaultwindow"
                                                << QJsonValue(true);
        QTest::newRow("missing key gains its default, wrong types kept")
            << QJsonDocument(lacking).toJson() << true << QStringList() << "scrcpy" << QJsonValue(true);
        // QJsonObject::value gives Undefined for an absent key, so this expected value proves
        // oldkey was removed.
        QTest::newRow("obsolete key dropped") << QJsonDocument(extra).toJson() << true
                                              << QStringList{"Obsolete key found: oldkey"} << "oldkey"
                                              << QJsonValue(QJsonValue::Undefined);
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
        // The file is back-dated by an hour so that a rewrite within the same second still shows
        // up as a changed modification time.
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }

        createSettingsFile(env.dataDir());

        QCOMPARE(env.logLines(), logLines);
        const QByteArray after = readFile(path);
        // A zero difference from the back-dated stamp means the file was not touched, which must
        // hold exactly when no rewrite is expected.
        QCOMPARE(QFileInfo(path).lastModified().secsTo(stamp) == 0, !rewritten);
        // No .tmp file may be left beside the settings file, whether the merge rewrote it or not.
        QVERIFY(!QFile::exists(env.dataDir() + "morvane.json.tmp"));
        if (!rewritten) {
            QCOMPARE(after, file);
            return;
        }
        const QJsonObject merged = QJsonDocument::fromJson(after).object();
        // After a rewrite the key set matches the defaults exactly: a missing key has been added
        // and an obsolete one dropped.
        QCOMPARE(merged.keys(), settingsDefaults().keys());
        QCOMPARE(merged.value(checkKey), checkValue);
        QCOMPARE(merged.value("defaultwindow"), QJsonValue(true));
    }

    // A file that cannot be used is the user's, maybe with every setting in
    // it: it stays byte for byte, the defaults are used, and start-up learns
    // why, for its box.
    void unusableFileIsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "dir": a folder in its place; "loop": a link to itself
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("logLine");

        // Non-default values in the file, so a row that wrongly fell back to defaults would not
        // pass the byte comparison.
        QJsonObject mine = settingsDefaults();
        mine.insert("backup", "/my/backups");
        mine.insert("startapp", "org.example/.Main");
        const QByteArray whole = QJsonDocument(mine).toJson();
        const QString invalid = QStringLiteral("Invalid JSON format in morvane.json");
        // The settings are wrapped in a list, which is valid JSON but not an object.
        QTest::newRow("a list holding the settings")
            << "[\n" + QJsonDocument(mine).toJson() + "]\n" << "it holds a list, not an object of settings" << invalid;
        // indexOf gives the start of "/my/backups"; adding 4 keeps the opening quote and "/my/"
        // and drops the rest, which leaves an unterminated string.
        const int cut = whole.indexOf("/my/backups") + 4; // inside the value
        QTest::newRow("cut short") << whole.left(cut) << "it is not valid JSON (unterminated string)" << invalid;
        QTest::newRow("only a brace") << QByteArray("{") << "it is not valid JSON (unterminated object)" << invalid;
        QByteArray latin1 = whole;
        // A lone 0xE9 byte is not valid UTF-8. The literal is split because a hex escape would
        // otherwise also swallow the following "e", which is a hex digit.
        latin1.replace("/my/backups", "/my/sauvegard\xe9" "es");
        QTest::newRow("not UTF-8") << latin1 << "it is not UTF-8 text" << invalid;
        // An empty file gets its own log line instead of the invalid-JSON one.
        QTest::newRow("empty") << QByteArray() << "it is empty" << "Empty JSON file: morvane.json";
        QTest::newRow("a folder in its place") << QByteArray("dir")
                                               << "it cannot be opened (file to open is a directory)"
                                               << "Failed to read morvane.json";
        QTest::newRow("a link to itself") << QByteArray("loop")
                                          << "it cannot be opened (Too many levels of symbolic links)"
                                          << "Failed to read morvane.json";
    }
    void unusableFileIsKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QFETCH(QString, logLine);
        TestEnv env;
        const QString path = env.dataDir() + "morvane.json";
        QDir().mkpath(env.dataDir());
        // "dir" and "loop" are markers, not file contents: they put a folder or a self-pointing
        // symbolic link at the file's path.
        if (bytes == "dir")
            QVERIFY(QDir().mkpath(path));
        else if (bytes == "loop")
            QVERIFY(QFile::link(path, path));
        else
            writeFile(path, bytes);

        QString unusable;
        // The optional QString pointer receives the reason, and the returned settings are the
        // plain defaults.
        QCOMPARE(createSettingsFile(env.dataDir(), &unusable), settingsDefaults());
        QCOMPARE(unusable, problem);
        // Two log lines in this order: first the cause, then the notice with the same reason that
        // went to the pointer.
        QCOMPARE(env.logLines(),
                 (QStringList{logLine, "Settings file kept as it is, defaults used: " + problem}));
        // A folder or a looping link cannot be read back as bytes, so the byte check applies only
        // to real files.
        if (bytes != "dir" && bytes != "loop")
            QCOMPARE(readFile(path), bytes);
        QVERIFY(!QFile::exists(path + ".tmp"));

        // Every reader sees the same defaults, and no writer replaces it.
        bool ok = true;
        // The reader hands back the same defaults and reports through ok that the file was not
        // usable.
        QCOMPARE(readSettingsFile(env.dataDir(), &ok), settingsDefaults());
        QVERIFY(!ok);
        // Both writers must refuse here, so the user's unusable file is never replaced.
        QVERIFY(!updateSettingsFile(env.dataDir(), {{"install", "/apks"}}));
        writeBackupFolder(env.dataDir(), "/sets/one");
        if (bytes != "dir" && bytes != "loop")
            QCOMPARE(readFile(path), bytes);
        // The listing includes hidden and system entries, so a stray temporary or backup file
        // would fail this check; only the settings file and the log may exist.
        QCOMPARE(QDir(env.dataDir()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"morvane.json", "morvane.log"}));
    }

    // Where the file does not say, a reader gets the key's default; what it
    // says in the default's type is taken as it is.
    void readersFallBackToTheDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored"); // Undefined: the key is missing
        QTest::addColumn<QJsonValue>("read");
        // A marker, because the row cannot know the environment's home; the test slot replaces it.
        const QString home = QStringLiteral("the test's home");
        QTest::newRow("startview missing") << "startview" << QJsonValue(QJsonValue::Undefined) << QJsonValue(true);
        QTest::newRow("startview as text") << "startview" << QJsonValue("no") << QJsonValue(true);
        QTest::newRow("startview false") << "startview" << QJsonValue(false) << QJsonValue(false);
        QTest::newRow("checkversion as a number") << "checkversion" << QJsonValue(0) << QJsonValue(true);
        QTest::newRow("scrcpy missing") << "scrcpy" << QJsonValue(QJsonValue::Undefined) << QJsonValue(true);
        // Text is not taken as a number even when it holds digits, so the reader gives the default
        // 0.
        QTest::newRow("lgfont as text") << "lgfont" << QJsonValue("3") << QJsonValue(0);
        QTest::newRow("lgfont 3") << "lgfont" << QJsonValue(3) << QJsonValue(3);
        // defaultwindow stored as a bool reads as 0, while the merge at start keeps that same bool
        // in the file.
        QTest::newRow("defaultwindow true") << "defaultwindow" << QJsonValue(true) << QJsonValue(0);
        QTest::newRow("dropdown as a number") << "dropdown" << QJsonValue(1) << QJsonValue("0");
        QTest::newRow("download missing") << "download" << QJsonValue(QJsonValue::Undefined) << QJsonValue(home);
        QTest::newRow("download as a number") << "download" << QJsonValue(5) << QJsonValue(home);
        // An empty string has the default's type, so it is taken as it is and not replaced by the
        // home folder.
        QTest::newRow("backup empty") << "backup" << QJsonValue("") << QJsonValue("");
        QTest::newRow("startapp missing") << "startapp" << QJsonValue(QJsonValue::Undefined)
                                          << QJsonValue("org.xbmc.kodi/org.xbmc.kodi.Splash");
    }
    void readersFallBackToTheDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(QJsonValue, read);
        TestEnv env;
        // Replaces the marker with the real home folder, which is the default for download.
        if (read == QJsonValue("the test's home"))
            read = env.home();
        // localadb is always stored, so the file is never an empty object, and a second key checks
        // that the read leaves other keys as stored.
        QJsonObject file{{"localadb", "/my/adb"}};
        if (!stored.isUndefined())
            file.insert(key, stored);
        writeFile(env.dataDir() + "morvane.json", QJsonDocument(file).toJson());
        const QByteArray before = readFile(env.dataDir() + "morvane.json");

        bool ok = false;
        const QJsonObject settings = readSettingsFile(env.dataDir(), &ok);
        QVERIFY(ok);
        QCOMPARE(settings.value(key), read);
        QCOMPARE(settings.value("localadb"), QJsonValue("/my/adb"));
        // The reader returns every default key even though the file holds only one or two.
        QCOMPARE(settings.keys(), settingsDefaults().keys());
        // Reading changes nothing in the file.
        QCOMPARE(readFile(env.dataDir() + "morvane.json"), before);
    }

    void readTellsWhatWentWrong_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file; "dir": a folder in its place
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("ok");
        // Only a missing file or a folder leave opened false; a file that opens but does not parse
        // as an object leaves ok false.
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
        // What the file does not say reads as the defaults.
        QCOMPARE(settings.keys(), settingsDefaults().keys());
        // defaultwindow reads as 1 only when the file is a valid object; otherwise it falls back
        // to the default 0.
        QCOMPARE(settings.value("defaultwindow"), QJsonValue(ok ? 1 : 0));
        // Reading logs nothing, unlike the merge at start, which logs what it finds wrong.
        QVERIFY(env.logLines().isEmpty());
    }

    // Only the numbers 0, 1 and 2 give a mode. 2.0 counts because JSON numbers are doubles, while
    // 3, 1.5, text, a bool or a missing key all give 0.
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
        // QTEST compares the result with the current row's "mode" column.
        QTEST(::windowSizeMode(settings), "mode");
    }

    void readersTolerateWrongTypes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<QString>("asString");
        // Each getter takes only a value of its own type and otherwise returns its fallback: the
        // given true for bool, 0 for int, and a null string for text.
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
        // true is passed as the fallback, so every row but the stored false expects true.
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
        // Indices 0 and 3 read straight from the tables. Any index outside them, such as 7 or -1,
        // gets index 1's sizes of 16, 14 and 12.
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

    // An update changes only the given key in a complete file and keeps the other fourteen, so the
    // size stays at 15.
    void updateKeepsOtherKeys()
    {
        TestEnv env;
        createSettingsFile(env.dataDir());
        QVERIFY(updateSettingsFile(env.dataDir(), {{"backup", "/b"}}));
        const QJsonObject after = env.readSettings();
        QCOMPARE(after.value("backup").toString(), QStringLiteral("/b"));
        QCOMPARE(after.size(), 15);
    }

    // With no file, an update writes just the given key and does not add the defaults.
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
    // An update refuses a file that is not a JSON object, leaves its bytes as they are, and logs
    // exactly one line saying so.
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
        // "start" runs the merge of createSettingsFile; "update" changes one key through
        // updateSettingsFile.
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
        // Filling the disk comes after the file and the log line are written, so only the write
        // under test runs out of room.
        QVERIFY(disk.fill());

        QString reason;
        if (writer == "start") {
            const QJsonObject merged = createSettingsFile(env.dataDir());
            // Even when the merged file cannot be saved, start returns the full key set.
            QCOMPARE(merged.keys(), settingsDefaults().keys()); // the window still starts with them
        } else {
            // The optional QString pointer receives the system's text for the failed write.
            QVERIFY(!updateSettingsFile(env.dataDir(), {{"install", "/apks"}}, &reason));
            QCOMPARE(reason, QStringLiteral("No space left on device"));
        }

        QCOMPARE(readFile(path), file);
        // Only the filler, the settings file and the log remain, so a failed write leaves no
        // partial or temporary file behind.
        QCOMPARE(QDir(env.dataDir()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{".smalldisk-filler", "morvane.json", "morvane.log"}));
        // QVERIFY2 prints the whole log when the line is missing.
        QVERIFY2(env.logLines().contains("Failed to write " + path + ": No space left on device"),
                 qPrintable(env.logText()));

        // With room again, the same writes go through.
        disk.unfill();
        // The same call as before, now with room: backup must survive and oldkey must be gone. In
        // the update row, oldkey was never in the file.
        if (writer == "start")
            createSettingsFile(env.dataDir());
        else
            QVERIFY(updateSettingsFile(env.dataDir(), {{"install", "/apks"}}));
        QCOMPARE(env.readSettings().value("backup").toString(), QStringLiteral("/my/backups"));
        QVERIFY(!env.readSettings().contains("oldkey"));
    }

    // On a full disk the first start still returns the defaults and leaves no morvane.json at all,
    // not even an empty one.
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
        // The pause makes sure that a rewrite would carry a later modification time than the saved
        // stamp.
        QTest::qWait(20);
        QCOMPARE(createSettingsFile(env.dataDir()), mine);
        QCOMPARE(readFile(path), bytes);
        QCOMPARE(QFileInfo(path).lastModified(), stamp);
    }
};

// QTEST_GUILESS_MAIN builds a main with a QCoreApplication. The moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
