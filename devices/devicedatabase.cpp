/*
 * Keeps the default SQLite connection on the device file and reads and writes the table "device"
 * through it. open() checks the file and records its path and identity in one static OpenedFile;
 * the identity is device and inode on Unix, birth time elsewhere. Before each read,
 * followBeforeReading compares the file now at the path with that identity; when another file has
 * taken its place, the new one is checked on a separate probe connection before the default
 * connection is reopened on it. Each write passes writeAllowed first, which refuses the write
 * whenever the file has changed, even after following the new file. followFile then reports each
 * replacement or refusal once, and closeAllConnections clears the recorded state along with the
 * connections.
 */
#include "devices/devicedatabase.h"

#include "core/programlog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace DeviceDatabase {

// IF NOT EXISTS makes the statement harmless on an existing table. Because description is UNIQUE,
// the INSERT OR REPLACE of the ad hoc row replaces any earlier "Ad hoc" row instead of adding a
// second one.
const QString createStatement = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS device (Id INTEGER PRIMARY KEY, daddr TEXT, description TEXT NOT NULL UNIQUE, "
    "pulldir TEXT, xbmcpackage TEXT, data_root TEXT, buffermode INTEGER, buffersize TEXT, bufferfactor TEXT, "
    "filepath TEXT, port TEXT, isusb INTEGER, ostype TEXT, logfilename TEXT, disableroot INTEGER, flag1 TEXT, "
    "flag2 TEXT, flag3 TEXT, flag4 TEXT, flag5 TEXT)");

namespace {
// SQLite's own words ("database is locked") without the driver's step
// ("Unable to fetch row").
QString reason(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// Yields one row when the table exists and none otherwise, so callers test next() rather than a
// count.
const QString tableQuery = QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name='device';");

QString nativeCode(const QSqlError& error)
{
    bool ok = false;
    // nativeErrorCode is a string; an empty or non-numeric one is logged as -1, so the log always
    // shows a number.
    const int code = error.nativeErrorCode().toInt(&ok);
    return QString::number(ok ? code : -1);
}

// The timeout is in milliseconds. Both open() and the probe in followTo use it, so neither waits
// more than a second for another program's lock.
const QString busyTimeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000");

// SQLite reads a file only when a statement needs it, so a damaged one
// would open and then show no devices. The check reads every page and
// writes nothing: the user may want to mend or recover the file. Empty when
// the file is whole.
QString damageOf(QSqlDatabase& db)
{
    QSqlQuery check(db);
    QStringList findings;
    // quick_check returns the single row "ok" for a whole file and lines of findings otherwise.
    // Only the first three findings are kept, which keeps the message short.
    if (check.exec(QStringLiteral("PRAGMA quick_check"))) {
        while (check.next() && findings.size() < 3)
            findings << check.value(0).toString();
    }
    QString problem;
    if (check.lastError().isValid())
        problem = reason(check.lastError());
    else if (findings != QStringList{QStringLiteral("ok")})
        problem = QStringLiteral("the database is damaged: ") + findings.join(QLatin1Char(' ')).simplified();
    // Releases the statement before openChecked may close the connection.
    check.finish();
    return problem;
}

// Opens db and checks the file; a file that cannot be used is closed again.
bool openChecked(QSqlDatabase& db, QString* error)
{
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    const QString problem = damageOf(db);
    if (problem.isEmpty())
        return true;
    // Closed so that the connection is not left open on a file that would show no devices.
    db.close();
    *error = problem;
    return false;
}

// Which file a path names: the same path may name another file later.
struct FileIdentity {
    bool exists = false;
    quint64 device = 0;
    quint64 node = 0;
    bool operator==(const FileIdentity& other) const
    {
        // Two absent files compare equal, since exists is false and both numbers are 0. So a
        // refused "gone" file still matches while the path stays empty, and is not tried again on
        // every read.
        return exists == other.exists && device == other.device && node == other.node;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

FileIdentity identityOf(const QString& path)
{
    FileIdentity identity;
#ifdef Q_OS_UNIX
    struct stat info;
    // A failed stat, as for a missing file, leaves exists false.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return identity;
    identity.device = quint64(info.st_dev);
    identity.node = quint64(info.st_ino);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return identity;
    // Here device stays 0, so two files differ only when their birth times differ.
    identity.node = quint64(info.birthTime().toMSecsSinceEpoch());
#endif
    identity.exists = true;
    return identity;
}

// The file that open() opened, and what became of it since.
struct OpenedFile {
    QString path; // empty: nothing opened through open()
    FileIdentity file;
    // The file at the path that was found unusable last, why, and whether
    // the user has heard it.
    bool refusedOne = false;
    FileIdentity refused;
    QString refusedWhy;
    bool refusalTold = false;
    // None: nothing to report. Untold: a replacement was followed but not yet reported. Told: a
    // refused write has already named the replacement, which followFile passes on through told.
    enum class Notice { None, Untold, Told } notice = Notice::None;
};

OpenedFile& openedFile()
{
    // One state for the whole process, and it belongs to the default connection only.
    static OpenedFile opened;
    return opened;
}

// The default connection, when it is the one open() opened.
bool following(QSqlDatabase* db)
{
    *db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    // The false argument keeps database() from opening the connection. The result is false before
    // any successful open(), after closeAllConnections, or when the connection now names another
    // file.
    return !openedFile().path.isEmpty() && db->isOpen() && db->databaseName() == openedFile().path;
}

// Puts the connection on the file now at the path. A file that is gone or
// cannot be used leaves the connection on the file it has, and is
// remembered, so that it is told once and not tried again for every read.
bool followTo(QSqlDatabase& db, const FileIdentity& now, QString* error)
{
    OpenedFile& opened = openedFile();
    // Records which file was refused so that replacedByANewFile skips it next time. It clears
    // refusalTold so that followFile reports the refusal once. It reads *error, so every path sets
    // *error before calling it.
    const auto refuse = [&opened, &now, error] {
        opened.refusedOne = true;
        opened.refused = now;
        opened.refusedWhy = *error;
        opened.refusalTold = false;
        return false;
    };
    if (!now.exists) {
        *error = QStringLiteral("the file is no longer there");
        return refuse();
    }
    // The new file is checked on its own connection, so an unusable one leaves the default
    // connection untouched on the file it has.
    const QString probeName = QStringLiteral("morvane-replaced-file");
    bool usable = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probeName);
        probe.setDatabaseName(opened.path);
        probe.setConnectOptions(busyTimeout);
        usable = openChecked(probe, error);
        probe.close();
    }
    // The probe handle went out of scope in the block above, so no copy is still using the
    // connection when it is removed.
    QSqlDatabase::removeDatabase(probeName);
    if (!usable)
        return refuse();
    // Closing and opening under the same name opens whatever file is now at the path.
    db.close();
    if (!db.open()) {
        *error = db.lastError().text();
        return refuse();
    }
    opened.file = identityOf(opened.path);
    logfile(QStringLiteral("The database file changed under morvane; opened the file now at ") + opened.path);
    // The new file may lack the table. createTables works on the default connection, which now has
    // that file open.
    if (!createTables(opened.path, error))
        return refuse();
    opened.refusedOne = false;
    // Makes the next followFile return Reopened.
    opened.notice = OpenedFile::Notice::Untold;
    return true;
}

// The file at the path, when it is another than the one open and not one
// found unusable before.
bool replacedByANewFile(const FileIdentity& now)
{
    const OpenedFile& opened = openedFile();
    // Example: file X replaced the one opened and was refused. While X stays at the path, now
    // equals refused and nothing is retried. A later file Y differs from both, so it is tried.
    return now != opened.file && !(opened.refusedOne && now == opened.refused);
}

// Before a statement that reads: a replaced file is followed, so that the
// rows are those of the file at the path.
void followBeforeReading()
{
    QSqlDatabase db;
    if (!following(&db))
        return;
    const FileIdentity now = identityOf(openedFile().path);
    QString error;
    // The error is dropped here; the refusal stays in OpenedFile and followFile reports it.
    if (replacedByANewFile(now))
        followTo(db, now, &error);
}

// Before a statement that writes: nothing goes to a file that is no longer
// the one at the path, nor, right after a replacement, to the new one, whose
// rows the user has not seen yet.
bool writeAllowed(QString* error)
{
    QSqlDatabase db;
    // Without a followed connection there is nothing to compare, so the write goes ahead
    // unchecked.
    if (!following(&db))
        return true;
    OpenedFile& opened = openedFile();
    const FileIdentity now = identityOf(opened.path);
    if (now == opened.file)
        return true;
    QString why;
    if (followTo(db, now, &why)) {
        // The message below names the replacement, so followFile will set told and the caller need
        // not tell the user again.
        opened.notice = OpenedFile::Notice::Told;
        *error = QStringLiteral("morvane.db changed under morvane: another file was put in its place. morvane has "
                                "opened that file now, so nothing was written; the table shows its devices.");
    } else {
        // This error already tells the user of the refusal, so followFile will not report it a
        // second time.
        opened.refusalTold = true;
        *error = QStringLiteral("morvane.db changed under morvane, and the file now at ") + opened.path
            + QStringLiteral(" cannot be used (") + why + QStringLiteral("), so nothing was written.");
    }
    return false;
}

} // namespace

bool open(const QString& dbPath, QString* error)
{
    // contains() with no argument asks for the default connection, which is reused when registered
    // instead of being added twice.
    QSqlDatabase db = QSqlDatabase::contains()
        ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(dbPath);
    // SQLite's wait for another program's lock blocks the window, so it is
    // kept short.
    db.setConnectOptions(busyTimeout);
    // Cleared before the open, so a failed open leaves path empty and following() false.
    openedFile() = OpenedFile();
    if (!openChecked(db, error))
        return false;
    // The path is recorded only after the file passed its check.
    openedFile().path = dbPath;
    openedFile().file = identityOf(dbPath);
    return true;
}

FileState followFile(QString* error, bool* told)
{
    QSqlDatabase db;
    if (!following(&db))
        return FileState::Same;
    OpenedFile& opened = openedFile();
    const FileIdentity now = identityOf(opened.path);
    QString why;
    // A read may already have followed the replacement. In that case now equals file, and only
    // notice remains set to Untold.
    if (replacedByANewFile(now))
        followTo(db, now, &why);
    // A refused file at the path wins over any pending notice of an earlier replacement.
    if (opened.refusedOne && now == opened.refused) {
        if (opened.refusalTold)
            return FileState::Same;
        opened.refusalTold = true;
        if (error)
            *error = opened.refusedWhy;
        return FileState::Unusable;
    }
    if (opened.notice == OpenedFile::Notice::None)
        return FileState::Same;
    if (told)
        *told = opened.notice == OpenedFile::Notice::Told;
    // Cleared so that each replacement is answered once.
    opened.notice = OpenedFile::Notice::None;
    return FileState::Reopened;
}

QString filePath()
{
    // Gives the name even when the connection is closed.
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
}

bool createTables(const QString& dbPath, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    logfile(QStringLiteral("Attempting to create tables for: ") + dbPath);
    // The default connection is used whatever dbPath says; dbPath only goes into the log.
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.isOpen()) {
        logfile(QStringLiteral("Error: Database not open"));
        return fail(QStringLiteral("the database is not open"));
    }
    logfile(QStringLiteral("Database opened successfully: ") + db.databaseName());

    QSqlQuery check(db);
    if (check.exec(tableQuery) && check.next())
        return true;
    // Tells a failed check apart from a table that is merely absent, so a locked or unreadable
    // file is not met with a CREATE.
    if (check.lastError().isValid()) {
        logfile(QStringLiteral("Error checking for device table: ") + check.lastError().text());
        return fail(reason(check.lastError()));
    }

    QSqlQuery create(db);
    if (!create.exec(createStatement)) {
        logfile(QStringLiteral("SQL statement: ") + createStatement);
        logfile(QStringLiteral("SQLite error: ") + create.lastError().text());
        logfile(QStringLiteral("SQLite error code: ") + nativeCode(create.lastError()));
        logfile(QStringLiteral("Database file path: ") + db.databaseName());
        return fail(reason(create.lastError()));
    }
    logfile(QStringLiteral("Successfully created new device table"));
    QSqlQuery confirm(db);
    if (confirm.exec(tableQuery) && confirm.next()) {
        logfile(QStringLiteral("Device table creation confirmed"));
        return true;
    }
    logfile(QStringLiteral("Error: Device table not found after creation attempt"));
    return fail(QStringLiteral("the device table is not there after it was made"));
}

DeviceRecord queryDeviceRecord(const QString& description)
{
    followBeforeReading();
    DeviceRecord record;
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral(
        "SELECT Id, daddr, pulldir, xbmcpackage, data_root, buffermode, buffersize, bufferfactor, description, "
        "filepath, port, isusb, disableroot, flag1, flag2, ostype, flag5 FROM device WHERE description = ?"));
    query.addBindValue(description);
    query.exec();
    // Since description is UNIQUE, at most one row matches. With no row or a failed query the
    // default record is returned, and errors only go to the log.
    while (query.next()) {
        const QSqlRecord row = query.record();
        const auto value = [&](const char* column) { return row.value(QLatin1String(column)); };
        record.Id = value("Id").toInt();
        record.daddr = value("daddr").toString();
        record.pulldir = value("pulldir").toString();
        record.xbmcpackage = value("xbmcpackage").toString();
        record.data_root = value("data_root").toString();
        record.buffermode = value("buffermode").toInt();
        record.buffersize = value("buffersize").toString();
        record.bufferfactor = value("bufferfactor").toString();
        record.description = value("description").toString();
        record.filepath = value("filepath").toString();
        record.port = value("port").toString();
        record.isusb = value("isusb").toBool();
        record.disableroot = value("disableroot").toBool();
        record.flag1 = value("flag1").toBool();
        record.flag2 = value("flag2").toBool();
        record.ostype = value("ostype").toString();
        record.flag5 = value("flag5").toString();
    }
    if (query.lastError().isValid()) {
        logfile(query.lastQuery());
        logfile(QStringLiteral("SqLite error:") + query.lastError().text());
        logfile(QStringLiteral("SqLite error code:") + nativeCode(query.lastError()));
    }
    return record;
}

bool descriptionExists(const QString& description)
{
    followBeforeReading();
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM device WHERE description = ?"));
    query.addBindValue(description);
    // A failed query reads as "no such description".
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

namespace {

const QString insertStatement = QStringLiteral(
    "INSERT INTO device (description, daddr, port, isusb, ostype, data_root, xbmcpackage, pulldir, disableroot, "
    "filepath, flag5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Twelve placeholders: the first eleven in the same order as the insert, the last in WHERE, which
// writeEdited binds to oldDescription.
const QString updateStatement = QStringLiteral(
    "UPDATE device SET description = ?, daddr = ?, port = ?, isusb = ?, ostype = ?, data_root = ?, "
    "xbmcpackage = ?, pulldir = ?, disableroot = ?, filepath = ?, flag5 = ? WHERE description = ?");
// Columns not named here, such as pulldir, ostype and flag5, are NULL in the new row. A replaced
// row also gets a new Id.
const QString adhocStatement = QStringLiteral(
    "INSERT OR REPLACE INTO device (description, daddr, port, isusb, data_root, xbmcpackage, filepath) "
    "VALUES (:description, :daddr, :port, :isusb, :data_root, :xbmcpackage, :filepath)");

WriteResult run(QSqlQuery& query, const QString& statement)
{
    WriteResult result;
    result.statement = statement;
    result.ok = query.exec();
    if (!result.ok)
        result.error = reason(query.lastError());
    return result;
}

// A write refused before it ran, with the reason.
bool stoppedBeforeWriting(const QString& statement, WriteResult* result)
{
    // The statement is stored even when the write is refused, so the caller can show it with the
    // reason.
    result->statement = statement;
    return !writeAllowed(&result->error);
}

WriteResult writeEdited(const QString& statement, const DeviceRecord& record, const QString* oldDescription)
{
    WriteResult result;
    if (stoppedBeforeWriting(statement, &result))
        return result;
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(statement);
    query.addBindValue(record.description);
    query.addBindValue(record.daddr);
    query.addBindValue(record.port);
    query.addBindValue(record.isusb);
    query.addBindValue(record.ostype);
    query.addBindValue(record.data_root);
    query.addBindValue(record.xbmcpackage);
    query.addBindValue(record.pulldir);
    query.addBindValue(record.disableroot ? 1 : 0);
    query.addBindValue(record.filepath);
    query.addBindValue(record.flag5);
    // Only updateRecord passes oldDescription, and it fills the twelfth placeholder.
    if (oldDescription)
        query.addBindValue(*oldDescription);
    return run(query, statement);
}

} // namespace

WriteResult deleteRecord(const QString& description)
{
    const QString statement = QStringLiteral("DELETE FROM device WHERE description = ?");
    WriteResult result;
    if (stoppedBeforeWriting(statement, &result))
        return result;
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(statement);
    query.addBindValue(description);
    return run(query, statement);
}

WriteResult insertRecord(const DeviceRecord& record)
{
    return writeEdited(insertStatement, record, nullptr);
}

WriteResult updateRecord(const QString& oldDescription, const DeviceRecord& record)
{
    return writeEdited(updateStatement, record, &oldDescription);
}

WriteResult storeAdhocRecord(const QString& address, const QString& port)
{
    WriteResult result;
    if (stoppedBeforeWriting(adhocStatement, &result))
        return result;
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(adhocStatement);
    query.bindValue(QStringLiteral(":description"), QStringLiteral("Ad hoc"));
    query.bindValue(QStringLiteral(":daddr"), address);
    query.bindValue(QStringLiteral(":port"), port);
    // isusb 0 makes the ad hoc row a network device in the table.
    query.bindValue(QStringLiteral(":isusb"), 0);
    query.bindValue(QStringLiteral(":data_root"), QStringLiteral("/sdcard/"));
    query.bindValue(QStringLiteral(":xbmcpackage"), QStringLiteral("org.xbmc.kodi"));
    query.bindValue(QStringLiteral(":filepath"), QStringLiteral("/files/.kodi"));
    return run(query, adhocStatement);
}

QVector<TableRow> tableRows(bool* ok, QString* error)
{
    followBeforeReading();
    QVector<TableRow> rows;
    QSqlQuery query(QSqlDatabase::database());
    // No ORDER BY, so the order is whatever SQLite returns.
    const bool ran = query.exec(QStringLiteral("SELECT id, description, daddr, isusb FROM device"));
    if (ok)
        *ok = ran;
    if (!ran) {
        if (error)
            *error = reason(query.lastError());
        return rows;
    }
    while (query.next()) {
        TableRow row;
        row.id = query.value(0).toString();
        row.description = query.value(1).toString();
        row.daddr = query.value(2).toString();
        row.isusb = query.value(3).toBool();
        rows.append(row);
    }
    // A page that cannot be read stops the rows part way.
    if (query.lastError().isValid()) {
        if (ok)
            *ok = false;
        if (error)
            *error = reason(query.lastError());
        // Rows read before the failure are dropped. DeviceTable::load then keeps the rows it
        // already shows, rather than a part list.
        return {};
    }
    return rows;
}

void closeAllConnections()
{
    const QStringList connections = QSqlDatabase::connectionNames();
    for (const QString& name : connections) {
        {
            // The inner block ends this handle before removeDatabase is called.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen()) {
                // Clearing the state makes following() false, so no later read or write tries to
                // follow a file on a closed connection.
                if (name == QLatin1String(QSqlDatabase::defaultConnection))
                    openedFile() = OpenedFile();
                db.transaction();
                db.commit();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
}

bool renameColumn(const QString& oldColumnName, const QString& newColumnName)
{
    QString why;
    // A write refused because the file changed returns false, and the reason is not passed on.
    if (!writeAllowed(&why))
        return false;
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery info(db);
    // Column 1 of table_info is the column name.
    if (!info.exec(QStringLiteral("PRAGMA table_info(device)")))
        return false;
    bool hasOld = false;
    bool hasNew = false;
    while (info.next()) {
        const QString name = info.value(1).toString();
        hasOld = hasOld || name == oldColumnName;
        hasNew = hasNew || name == newColumnName;
    }
    // Example: renaming flag5 to a name already in the table, or renaming a column that is not
    // there, returns false without running any statement.
    if (!hasOld || hasNew)
        return false;
    // Column names cannot be bound; the old one is known to exist and the new
    // one is quoted as an identifier.
    QString quotedNew = newColumnName;
    // Doubling each double quote keeps the name a single quoted identifier.
    quotedNew.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QString quotedOld = oldColumnName;
    quotedOld.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QSqlQuery rename(db);
    return rename.exec(QStringLiteral("ALTER TABLE device RENAME COLUMN \"%1\" TO \"%2\"").arg(quotedOld, quotedNew));
}

} // namespace DeviceDatabase
