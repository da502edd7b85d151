// Re-creation of the optional tables through the program's own connection to the data folder,
// for a table that could not be opened. Each builds the table, adds its one index tag without the
// unique option and writes the record of defaults where the table needs one; opening the data
// module's dataset afterwards is the caller's part.
#pragma once

#include "platform/tables/database.h"

#include <QString>

namespace common {

enum class UsersRecreation { Upgraded, Created };

// Users table: an existing file of an older layout gains "USHIPPERPER,Char,30" and a password
// field wide enough for a hash, and its clear passwords are hashed; a missing one is
// created with the tag UNAME and the default administrator "ADMIN", level "A", whose UPW holds
// `adminPasswordHash`. Either way the system switch qflag37 is set to False.
UsersRecreation recreateUsersTable(tables::Database& db, const QString& adminPasswordHash);
// Hashes every password of the users table that is still in clear (tables of older releases), all
// in one transaction; returns how many. Run by the users-table upgrade right after the password
// field is widened, and at every start, so that an upgrade cut short between the two is completed
// before anyone logs in.
int hashClearPasswords(tables::Database& db);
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
