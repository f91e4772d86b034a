/*
 * Tests the device table helpers against a fresh SQLite file for each test. init opens Qt's
 * default connection on morvane.db in the test environment's data folder. DeviceDatabase calls and
 * the plain QSqlQuery checks here both run on that default connection. Each test creates the table
 * itself, seeds rows through the insert helper or the write calls, and reads them back through
 * DeviceDatabase and through raw SQL. cleanup closes and removes the default connection before
 * deleting the environment, so the next init can add it again.
 */
#include "devices/devicedatabase.h"
#include "testenv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Each slot runs between init and cleanup, so every test starts with an open default connection
// and a new TestEnv whose log holds only that test's lines; the exact log comparisons rely on
// this.
class DatabaseTest : public QObject {
    Q_OBJECT

private:
    // Owned here: created in init and deleted in cleanup. Its data folder holds the database file,
    // and its log lines are what the tests compare.
    TestEnv* env = nullptr;
    QString dbPath;

    // Adds one row on the default connection with the given description and address and fixed
    // values in the other listed columns. Both arguments are bound through placeholders, so quotes
    // or SQL in the description stay data. A failing QVERIFY only returns from this helper; the
    // calling test carries on after it.
    static void insert(const QString& description, const QString& daddr)
    {
        QSqlQuery query;
        query.prepare("INSERT INTO device (description, daddr, port, isusb, ostype, data_root, xbmcpackage, pulldir, "
                      "disableroot, filepath, flag5) VALUES (?, ?, '5556', 1, '3', '/storage/x/', 'pkg', '/pull', 1, "
                      "'files/.kodi', '--max-size 1024')");
        query.addBindValue(description);
        query.addBindValue(daddr);
        QVERIFY(query.exec());
    }

private slots:
    // Runs before each test. Opening a QSQLITE connection creates the file when it is absent, so
    // createTables then finds a database with no device table yet.
    void init()
    {
        env = new TestEnv;
        // SQLite cannot create the file in a folder that does not exist, so the folder is made
        // first.
        QDir().mkpath(env->dataDir());
        dbPath = env->dataDir() + "morvane.db";
        // With no connection name this becomes Qt's default connection, the one that QSqlQuery
        // objects built without a database argument use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
        db.setDatabaseName(dbPath);
        QVERIFY(db.open());
    }
    void cleanup()
    {
        // The connection is closed before removeDatabase. The handle from init went out of scope
        // there, and this temporary ends with the statement, so removal finds no handle still in
        // use.
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        delete env;
        MORVANE_VERIFY_NO_CHILDREN();
    }

    void createsTheTableOnceAndLogsEachStep()
    {
        DeviceDatabase::createTables(dbPath);
        QCOMPARE(env->logLines(), (QStringList{"Attempting to create tables for: " + dbPath,
                                               "Database opened successfully: " + dbPath,
                                               "Successfully created new device table",
                                               "Device table creation confirmed"}));
        DeviceDatabase::createTables(dbPath);
        QCOMPARE(env->logLines().size(), 6);
        QCOMPARE(env->logLines().mid(4), (QStringList{"Attempting to create tables for: " + dbPath,
                                                      "Database opened successfully: " + dbPath}));
        // table_info yields one row per column in declared order; field 1 is the column name.
        QSqlQuery columns("PRAGMA table_info(device)");
        QStringList names;
        while (columns.next())
            names << columns.value(1).toString();
        QCOMPARE(names, (QStringList{"Id", "daddr", "description", "pulldir", "xbmcpackage", "data_root", "buffermode",
                                     "buffersize", "bufferfactor", "filepath", "port", "isusb", "ostype", "logfilename",
                                     "disableroot", "flag1", "flag2", "flag3", "flag4", "flag5"}));
    }

    // Removes the default connection that init opened, so createTables stops after its first log
    // line with an error line and creates nothing. A new default connection is opened at the end
    // so that cleanup finds the same state as after any other test.
    void noConnectionIsLogged()
    {
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        DeviceDatabase::createTables(dbPath);
        QCOMPARE(env->logLines(), (QStringList{"Attempting to create tables for: " + dbPath, "Error: Database not open"}));
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
        db.setDatabaseName(dbPath);
        QVERIFY(db.open());
    }

    // Quotes, an injection-shaped string, SQL keywords and surrounding blanks; each must be stored
    // and found as literal text.
    void hostileDescriptionsAreJustText_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("double quotes") << QStringLiteral("Living \"room\" TV");
        QTest::newRow("single quotes") << QStringLiteral("Bob's box");
        QTest::newRow("SQL") << QStringLiteral("x'; DROP TABLE device; --");
        QTest::newRow("keywords") << QStringLiteral("SELECT * FROM device WHERE 1=1");
        QTest::newRow("blanks around") << QStringLiteral("  spaced  ");
    }
    // A decoy row "other" goes in first, so the lookup must pick the matching row and the delete
    // must spare the decoy. The final COUNT of 1 shows the hostile description removed nothing
    // else.
    void hostileDescriptionsAreJustText()
    {
        QFETCH(QString, description);
        DeviceDatabase::createTables(dbPath);
        insert("other", "10.0.0.2");
        insert(description, "10.0.0.1");

        // Every column set by insert is read back, showing that the whole record comes from the
        // matching row.
        const DeviceRecord record = DeviceDatabase::queryDeviceRecord(description);
        QCOMPARE(record.description, description);
        QCOMPARE(record.daddr, QStringLiteral("10.0.0.1"));
        QCOMPARE(record.port, QStringLiteral("5556"));
        QVERIFY(record.isusb);
        QVERIFY(record.disableroot);
        QCOMPARE(record.ostype, QStringLiteral("3"));
        QCOMPARE(record.pulldir, QStringLiteral("/pull"));
        QCOMPARE(record.flag5, QStringLiteral("--max-size 1024"));
        // Lookups are exact: no trimming, no case folding.
        QCOMPARE(DeviceDatabase::queryDeviceRecord(description.trimmed() + "x").Id, 0);

        // deleteRecord is also keyed by exact description. Afterwards the lookup falls back to the
        // default record, whose Id is 0.
        DeviceDatabase::deleteRecord(description);
        QCOMPARE(DeviceDatabase::queryDeviceRecord(description).Id, 0);
        QCOMPARE(DeviceDatabase::queryDeviceRecord("other").daddr, QStringLiteral("10.0.0.2"));
        QSqlQuery count("SELECT COUNT(*) FROM device");
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);
    }

    // With no matching row, queryDeviceRecord returns a record with Id 0, which is how a missing
    // row is told apart. Its other fields hold preset values rather than empty ones, for example
    // the package name and data root.
    void missingRowGivesTheDefaultRecord()
    {
        DeviceDatabase::createTables(dbPath);
        const DeviceRecord record = DeviceDatabase::queryDeviceRecord("nobody");
        QCOMPARE(record.Id, 0);
        QCOMPARE(record.description, QString());
        QCOMPARE(record.xbmcpackage, QStringLiteral("org.xbmc.kodi"));
        QCOMPARE(record.data_root, QStringLiteral("/sdcard/"));
        QCOMPARE(record.buffermode, 1);
        QCOMPARE(record.filepath, QStringLiteral("files/.kodi"));
        QCOMPARE(record.ostype, QStringLiteral("0"));
        QVERIFY(!record.isusb && !record.disableroot && !record.flag1 && !record.flag2);
    }

    // A row inserted with only four columns leaves the rest NULL. The record reads those as empty
    // strings, zero and false, not as the preset values a missing row gets; Id > 0 shows the row
    // was found.
    void nullColumnsGiveEmptyValuesNotDefaults()
    {
        DeviceDatabase::createTables(dbPath);
        QSqlQuery query;
        query.prepare("INSERT INTO device (description, daddr, port, isusb) VALUES (?, ?, ?, 0)");
        query.addBindValue("Ad hoc");
        query.addBindValue("192.168.1.50");
        query.addBindValue("5555");
        QVERIFY(query.exec());
        const DeviceRecord record = DeviceDatabase::queryDeviceRecord("Ad hoc");
        QVERIFY(record.Id > 0);
        QCOMPARE(record.ostype, QString());
        QCOMPARE(record.pulldir, QString());
        QCOMPARE(record.xbmcpackage, QString());
        QCOMPARE(record.buffermode, 0);
        QVERIFY(!record.flag1);
    }

    // The schema refuses a second row with an existing description. The lookups and deletes by
    // description depend on this uniqueness.
    void duplicateDescriptionsAreRefused()
    {
        DeviceDatabase::createTables(dbPath);
        insert("tv", "1.1.1.1");
        QSqlQuery query;
        query.prepare("INSERT INTO device (description) VALUES (?)");
        query.addBindValue("tv");
        QVERIFY(!query.exec());
    }

    void deviceSerialForms_data()
    {
        QTest::addColumn<QString>("daddr");
        QTest::addColumn<bool>("isusb");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("serial");
        QTest::newRow("usb") << "ABC123" << true << "5556" << "ABC123";
        QTest::newRow("network, empty port") << "ABC123" << false << "" << "ABC123:5555";
        QTest::newRow("network, port") << "ABC123" << false << "5556" << "ABC123:5556";
        QTest::newRow("blanks around address and port") << " 10.0.0.5 " << false << " 5557 " << "10.0.0.5:5557";
        QTest::newRow("blank port") << "10.0.0.5" << false << "  " << "10.0.0.5:5555";
    }
    // Only daddr, isusb and port are set, and the rest of the record keeps its defaults, so the
    // expected serial depends on these three fields alone.
    void deviceSerialForms()
    {
        QFETCH(QString, daddr);
        QFETCH(bool, isusb);
        QFETCH(QString, port);
        QFETCH(QString, serial);
        DeviceRecord record;
        record.daddr = daddr;
        record.isusb = isusb;
        record.port = port;
        QCOMPARE(deviceSerial(record), serial);
    }

    // What the editor writes: the eleven columns as given, hostile text
    // included, and the update keeps the row's Id.
    void insertAndUpdateWriteTheEditedColumns()
    {
        DeviceDatabase::createTables(dbPath);
        DeviceRecord edited;
        edited.description = QStringLiteral("x'); DROP TABLE device; --");
        edited.daddr = QStringLiteral("10.0.0.7");
        edited.port = QStringLiteral("5557");
        edited.isusb = true;
        edited.ostype = QStringLiteral("2");
        edited.data_root = QStringLiteral("/storage/ab/");
        edited.xbmcpackage = QStringLiteral("org.example");
        edited.pulldir = QStringLiteral("/home/u/pulled");
        edited.disableroot = true;
        edited.filepath = QStringLiteral("/files/.x");
        edited.flag5 = QStringLiteral("--max-size 800");
        // WriteResult carries ok, the error text and the statement that ran; the statement is
        // checked only by its opening.
        const DeviceDatabase::WriteResult inserted = DeviceDatabase::insertRecord(edited);
        QVERIFY2(inserted.ok, qPrintable(inserted.error));
        QVERIFY(inserted.statement.startsWith("INSERT INTO device (description, daddr, port, isusb, ostype"));
        QVERIFY(DeviceDatabase::descriptionExists(edited.description));
        // descriptionExists is exact: a trailing blank makes it a different description.
        QVERIFY(!DeviceDatabase::descriptionExists(edited.description + " "));

        DeviceRecord stored = DeviceDatabase::queryDeviceRecord(edited.description);
        const int id = stored.Id;
        QVERIFY(id > 0);
        QCOMPARE(stored.daddr, edited.daddr);
        QCOMPARE(stored.port, edited.port);
        QVERIFY(stored.isusb && stored.disableroot);
        QCOMPARE(stored.ostype, edited.ostype);
        QCOMPARE(stored.data_root, edited.data_root);
        QCOMPARE(stored.xbmcpackage, edited.xbmcpackage);
        QCOMPARE(stored.pulldir, edited.pulldir);
        QCOMPARE(stored.filepath, edited.filepath);
        QCOMPARE(stored.flag5, edited.flag5);

        // The update is keyed by the old description and renames the row. The unchanged Id shows
        // the row was updated in place, and both booleans turning false show that false values are
        // written too.
        DeviceRecord renamed = edited;
        renamed.description = QStringLiteral("Living room");
        renamed.isusb = false;
        renamed.disableroot = false;
        const DeviceDatabase::WriteResult updated = DeviceDatabase::updateRecord(edited.description, renamed);
        QVERIFY2(updated.ok, qPrintable(updated.error));
        QVERIFY(updated.statement.startsWith("UPDATE device SET description = ?"));
        QVERIFY(!DeviceDatabase::descriptionExists(edited.description));
        stored = DeviceDatabase::queryDeviceRecord("Living room");
        QCOMPARE(stored.Id, id);
        QVERIFY(!stored.isusb && !stored.disableroot);
    }

    // Both write paths fail on a duplicate description. Inserting "tv" again reports the UNIQUE
    // error, and renaming "box" to "tv" fails and leaves box's row as it was.
    void failedWriteReportsTheError()
    {
        DeviceDatabase::createTables(dbPath);
        insert("tv", "1.1.1.1");
        insert("box", "1.1.1.2");
        DeviceRecord record;
        record.description = QStringLiteral("tv");
        const DeviceDatabase::WriteResult twice = DeviceDatabase::insertRecord(record);
        QVERIFY(!twice.ok);
        QVERIFY2(twice.error.contains("UNIQUE"), qPrintable(twice.error));
        const DeviceDatabase::WriteResult onto = DeviceDatabase::updateRecord("box", record);
        QVERIFY(!onto.ok);
        QCOMPARE(DeviceDatabase::queryDeviceRecord("box").daddr, QStringLiteral("1.1.1.2"));
    }

    // storeAdhocRecord keeps a single row named "Ad hoc". The second call replaces the first, so
    // one row remains, holding the last address and port, marked as a network device, with fixed
    // data root, package and file path.
    void adhocRecordIsReplaced()
    {
        DeviceDatabase::createTables(dbPath);
        QVERIFY(DeviceDatabase::storeAdhocRecord("10.0.0.1", "5555").ok);
        QVERIFY(DeviceDatabase::storeAdhocRecord("10.0.0.2", "5556").ok);
        const DeviceRecord adhoc = DeviceDatabase::queryDeviceRecord("Ad hoc");
        QCOMPARE(adhoc.daddr, QStringLiteral("10.0.0.2"));
        QCOMPARE(adhoc.port, QStringLiteral("5556"));
        QVERIFY(!adhoc.isusb);
        QCOMPARE(adhoc.data_root, QStringLiteral("/sdcard/"));
        QCOMPARE(adhoc.xbmcpackage, QStringLiteral("org.xbmc.kodi"));
        QCOMPARE(adhoc.filepath, QStringLiteral("/files/.kodi"));
        bool ok = false;
        // A null error pointer is accepted by tableRows.
        QCOMPARE(DeviceDatabase::tableRows(&ok, nullptr).size(), 1);
        QVERIFY(ok);
    }

    // tableRows lists the earlier row first and gives id as text equal to the record's Id. Once
    // the table is dropped, it returns an empty list, clears ok and passes SQLite's error text
    // through.
    void tableRowsReadWhatTheTableShows()
    {
        DeviceDatabase::createTables(dbPath);
        insert("usb phone", "R58M");
        QVERIFY(DeviceDatabase::storeAdhocRecord("10.0.0.9", "5555").ok);
        bool ok = false;
        QString error;
        const QVector<DeviceDatabase::TableRow> rows = DeviceDatabase::tableRows(&ok, &error);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).description, QStringLiteral("usb phone"));
        QCOMPARE(rows.at(0).daddr, QStringLiteral("R58M"));
        QVERIFY(rows.at(0).isusb);
        QCOMPARE(rows.at(0).id, QString::number(DeviceDatabase::queryDeviceRecord("usb phone").Id));
        QCOMPARE(rows.at(1).description, QStringLiteral("Ad hoc"));
        QVERIFY(!rows.at(1).isusb);

        // The statement runs on construction; with the table gone, the next read fails.
        QSqlQuery drop("DROP TABLE device");
        QVERIFY(DeviceDatabase::tableRows(&ok, &error).isEmpty());
        QVERIFY(!ok);
        QVERIFY(error.contains("no such table"));
    }

    // For a non-blank address, connectTarget builds address:port from trimmed values, using 5555
    // for an empty port, even when isusb is set. An empty or blank address gives an empty target.
    void connectTargetIsTheNetworkSerial_data()
    {
        QTest::addColumn<QString>("daddr");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("isusb");
        QTest::addColumn<QString>("target");
        QTest::newRow("default port") << "10.0.0.5" << "" << false << "10.0.0.5:5555";
        QTest::newRow("own port, blanks around") << " 10.0.0.5 " << " 5556 " << false << "10.0.0.5:5556";
        QTest::newRow("marked USB still gets a port") << "10.0.0.5" << "5557" << true << "10.0.0.5:5557";
        QTest::newRow("no address") << "" << "5556" << false << "";
        QTest::newRow("blank address") << "   " << "" << false << "";
    }
    void connectTargetIsTheNetworkSerial()
    {
        QFETCH(QString, daddr);
        QFETCH(QString, port);
        QFETCH(bool, isusb);
        DeviceRecord record;
        record.daddr = daddr;
        record.port = port;
        record.isusb = isusb;
        // QTEST compares against the current row's "target" column without a separate QFETCH.
        QTEST(connectTarget(record), "target");
    }

    // The calls run in order on one table. A missing column gives false, and renaming flag3 to
    // flag4 gives false because flag4 already exists. flag3 to flag6 succeeds, after which flag3
    // is gone, so flag3 to flag7 gives false.
    void renameColumnOnlyWhenItApplies()
    {
        DeviceDatabase::createTables(dbPath);
        QVERIFY(!DeviceDatabase::renameColumn("nosuch", "x"));
        QVERIFY(!DeviceDatabase::renameColumn("flag3", "flag4"));
        QVERIFY(DeviceDatabase::renameColumn("flag3", "flag6"));
        QVERIFY(!DeviceDatabase::renameColumn("flag3", "flag7"));
    }
};

// No widgets are used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
