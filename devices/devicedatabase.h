#pragma once

#include "core/devicerecord.h"

#include <QString>

// Access to the table "device" of the default database connection. A row is
// identified by its description; every value goes in as a bound value.
namespace DeviceDatabase {

extern const QString createStatement;

// Makes sure the table exists, logging each step.
void createTables(const QString& dbPath);

// The row whose description equals description exactly, or the default
// record when there is none.
DeviceRecord queryDeviceRecord(const QString& description);

void deleteRecord(const QString& description);

// Renames a column when the old name exists and the new one does not.
bool renameColumn(const QString& oldColumnName, const QString& newColumnName);

} // namespace DeviceDatabase
