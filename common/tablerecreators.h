// Re-creation of the optional tables through the program's own connection to the data folder,
// for a table that could not be opened. Each builds the table, adds its one index tag without the
// unique option and writes the record of defaults where the table needs one; opening the data
// module's dataset afterwards is the caller's part.
#pragma once

#include "platform/tables/database.h"

#include <QString>

namespace common {

enum class UsersRecreation { Upgraded, Created };

// Users table: an existing file of an older layout gains "USHIPPERPER,Char,30"; a missing one is
// created with the tag UNAME and the default administrator "ADMIN", level "A", whose UPW holds
// `adminPasswordHash`. Either way the system switch qflag37 is set to False.
UsersRecreation recreateUsersTable(tables::Database& db, const QString& adminPasswordHash);
// IMPBOL with the tag SONO only.
void recreateImportTable(tables::Database& db);
// One pick-list table (USER01 ... USER09, USER11), only when its file is missing; tag not unique.
// Returns whether it created the table.
bool recreatePickListTable(tables::Database& db, const QString& table);
// MAN with one record of 41 False switches.
void recreateMandatoryTable(tables::Database& db);
// PROC in its 97-field layout with one record: every Logical False, arbeforeorafter "A".
void recreateProcTable(tables::Database& db);
// RPTS (tag RPTNAME) and rbField, rbFolder, rbItem, rbJoin, rbTable, each only when missing.
void recreateReportTables(tables::Database& db);

}  // namespace common
