#pragma once

#include "core/devicerecord.h"

#include <QString>
#include <QVector>

// Access to the table "device" of the default database connection. A row is
// identified by its description; every value goes in as a bound value.
namespace DeviceDatabase {

extern const QString createStatement;

// Opens the default connection on the database file (SQLite makes a missing
// one). Another program's lock is waited for about a second, not longer. A
// file that SQLite cannot read as a whole (damaged, cut short, or no
// database at all) is not used: the connection is closed again, nothing is
// written to the file, and error gets SQLite's reason.
bool open(const QString& dbPath, QString* error);

// The file of the default connection.
QString filePath();

// Makes sure the table exists, logging each step. False when it is not
// there and cannot be made (a full disk, a read-only file, another
// program's lock); error then gets SQLite's reason ("database or disk is
// full").
bool createTables(const QString& dbPath, QString* error = nullptr);

// What became of the file that the connection has open.
enum class FileState {
    Same,
    // Another file was put at the path (a copy moved over it) and the
    // connection now has that one open.
    Reopened,
    // The file at the path is gone or cannot be used; error says why. The
    // connection stays on the file it has, and every write is refused.
    Unusable,
};
// Whether the file at the path is still the one that open() opened. SQLite
// would go on reading a file that was replaced, which no longer has a name,
// and refuse every write to it; so a replacement is followed: the file at
// the path is opened, checked as open() checks it. Each replacement is
// answered once, also when a read followed it first. told is set when a
// refused write has already named the replacement to the user.
FileState followFile(QString* error, bool* told = nullptr);

// The row whose description equals description exactly, or the default
// record when there is none.
DeviceRecord queryDeviceRecord(const QString& description);


// Whether a row with exactly this description exists.
bool descriptionExists(const QString& description);

// What a write reports: the statement that ran and, when it failed, the
// database's reason ("database is locked"). A write that finds another file
// at the path writes nothing: the user acted on the rows of the old one.
struct WriteResult {
    bool ok = false;
    QString statement;
    QString error;
};

// Deletes the row with exactly this description.
WriteResult deleteRecord(const QString& description);

// The eleven columns that the device-record editor edits: description,
// daddr, port, isusb, ostype, data_root, xbmcpackage, pulldir, disableroot,
// filepath and flag5. The update rewrites the row whose description is
// oldDescription, which keeps its Id.
WriteResult insertRecord(const DeviceRecord& record);
WriteResult updateRecord(const QString& oldDescription, const DeviceRecord& record);

// The row "Ad hoc" at this address and port, made or replaced.
WriteResult storeAdhocRecord(const QString& address, const QString& port);

// What the device table shows of a row.
struct TableRow {
    QString id;
    QString description;
    QString daddr;
    bool isusb = false;
};
// Every row, in the database's order. ok is false (and error set) when the
// query failed.
QVector<TableRow> tableRows(bool* ok, QString* error);

// Commits and closes every open connection and removes them all, so that
// the database file can go.
void closeAllConnections();

// Renames a column when the old name exists and the new one does not.
bool renameColumn(const QString& oldColumnName, const QString& newColumnName);

} // namespace DeviceDatabase
