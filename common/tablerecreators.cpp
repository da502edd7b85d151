#include "common/tablerecreators.h"

#include "common/codes.h"
#include "common/passwords.h"
#include "common/tablecreators.h"
#include "common/tablelayouts.h"
#include "platform/tables/dataset.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

#include <QDir>
#include <stdexcept>

namespace common {

namespace {

// The layout with every tag made not unique: a re-created table takes its tags without options.
tables::TableLayout withPlainTags(tables::TableLayout layout) {
    for (tables::IndexTag& tag : layout.tags) tag.unique = false;
    return layout;
}

// Builds a table in the connection's folder. A file of the name that is still there (a table of
// an older layout that could not be opened) is kept as a backup when it holds records.
void buildTable(tables::Database& db, const tables::TableLayout& layout) {
    // The connection notices the new file by itself on the next open.
    detail::clearTableFiles(db.folder(), layout.name);
    tables::createTable(db.folder(), layout);
}

// Appends one record: every Logical field False, then the given values.
void writeDefaultRecord(tables::Database& db, const QString& table, const QVariantHash& values) {
    tables::Dataset ds(db, table);
    ds.open();
    ds.append();
    for (const tables::FieldDef& field : ds.fields())
        if (field.type == tables::FieldType::Logical) ds.setValue(field.name, false);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.setValue(it.key(), it.value());
    ds.post();
    ds.close();
}

}  // namespace

int hashClearPasswords(tables::Database& db) {
    if (!db.tableExists(QStringLiteral("FLPW"))) return 0;
    tables::Dataset users(db, QStringLiteral("FLPW"));
    users.open();
    if (!users.hasField(QStringLiteral("UPW"))) return 0;
    // Hashing takes a moment per user: only a table that holds a clear password is written.
    bool clear = false;
    for (bool more = users.first(); more && !clear; more = users.next())
        clear = !isPasswordHash(users.asString(QStringLiteral("UPW")));
    if (!clear) return 0;
    int hashed = 0;
    // Every user's password is hashed, or none is.
    tables::Transaction transaction(db, {QStringLiteral("FLPW")});
    for (bool more = users.first(); more; more = users.next()) {
        const QString stored = users.asString(QStringLiteral("UPW"));
        if (isPasswordHash(stored)) continue;
        users.edit();
        users.setValue(QStringLiteral("UPW"), hashPassword(stored));
        users.post();
        ++hashed;
    }
    transaction.commit();
    return hashed;
}

namespace {

// Adds the fields that older users tables lack and hashes their clear passwords, as one step:
// the table layer changes a copy of the table (widened, then hashed) while the original is held
// exclusively, and writes the copy back into the original's file. A crash or a failure at any
// point leaves the original as it was, so the next start runs the whole upgrade again; there is
// never a widened table that still holds passwords in clear.
void upgradeUsersTable(tables::Database& db) {
    const tables::TableLayout& current = tableLayout(QStringLiteral("FLPW"));
    const tables::FieldDef& password = current.fields[current.fieldIndex(QStringLiteral("UPW"))];

    tables::Table flpw(db, QStringLiteral("FLPW"));
    flpw.open(tables::ShareMode::Exclusive);
    QStringList changes;
    if (flpw.layout().fieldIndex(QStringLiteral("USHIPPERPER")) < 0) changes << QStringLiteral("USHIPPERPER,Char,30");
    // Older tables keep the password in a field too narrow for its hash.
    const int upw = flpw.layout().fieldIndex(QStringLiteral("UPW"));
    if (upw >= 0 && flpw.layout().fields[upw].type == tables::FieldType::Char &&
        flpw.layout().fields[upw].width < password.width)
        changes << QStringLiteral("UPW,UPW,Char,%1").arg(password.width);
    if (changes.isEmpty()) {
        flpw.close();
        hashClearPasswords(db);
        return;
    }
    // The copy that earlier versions of this upgrade made beside the table, left by a run cut short.
    QDir(QDir(db.folder()).filePath(QStringLiteral(".flpw-upgrade"))).removeRecursively();
    flpw.rewrite([&](const QString& copyFolder) {
        tables::Database upgraded(copyFolder);
        {
            tables::Table t(upgraded, QStringLiteral("FLPW"));
            t.open(tables::ShareMode::Exclusive);
            t.restructure(changes);
            t.close();
        }
        hashClearPasswords(upgraded);
    });
    flpw.close();
}

void createUsersTable(tables::Database& db, const QString& adminPasswordHash) {
    buildTable(db, withPlainTags(tableLayout(QStringLiteral("FLPW"))));
    QVariantHash admin{{"UNAME", "ADMIN"}, {"UPW", adminPasswordHash}, {"ULVL", QString(level::kAdministrator)}};
    for (int n = 1; n <= 10; ++n) {
        const QString number = QString::number(n).rightJustified(2, QLatin1Char('0'));
        admin.insert(QStringLiteral("UBFLAG") + number, n <= 5);
        admin.insert(QStringLiteral("USFLAG") + number, QString(n <= 5 ? kYes : kNo));
    }
    writeDefaultRecord(db, QStringLiteral("FLPW"), admin);
}

// Turns "Use Password Security for Users" off in the system record, when there is one.
void clearPasswordSecurity(tables::Database& db) {
    if (!db.tableExists(QStringLiteral("sys"))) return;
    tables::Dataset sys(db, QStringLiteral("sys"));
    sys.setFields({{sysflag::kPasswordSecurity, tables::FieldType::Logical}});
    sys.open();
    if (sys.first()) {
        sys.edit();
        sys.setValue(sysflag::kPasswordSecurity, false);
        sys.post();
    }
    sys.close();
}

}  // namespace

UsersRecreation recreateUsersTable(tables::Database& db, const QString& adminPasswordHash) {
    UsersRecreation result = UsersRecreation::Created;
    if (db.tableExists(QStringLiteral("FLPW"))) {
        upgradeUsersTable(db);
        result = UsersRecreation::Upgraded;
    } else {
        createUsersTable(db, adminPasswordHash);
    }
    clearPasswordSecurity(db);
    return result;
}

void recreateImportTable(tables::Database& db) {
    tables::TableLayout layout = tableLayout(QStringLiteral("IMPBOL"));
    layout.tags = {tables::IndexTag{QStringLiteral("SONO"), {QStringLiteral("Sono")}, false}};
    buildTable(db, layout);
}

bool recreatePickListTable(tables::Database& db, const QString& table) {
    if (!pickListTables().contains(table, Qt::CaseInsensitive))
        throw std::invalid_argument("not a pick-list table: " + table.toStdString());
    const tables::TableLayout& layout = tableLayout(table);
    if (db.tableExists(layout.name)) return false;
    buildTable(db, withPlainTags(layout));
    return true;
}

void recreateMandatoryTable(tables::Database& db) {
    tables::TableLayout layout = tableLayout(QStringLiteral("man"));
    layout.name = QStringLiteral("MAN");
    buildTable(db, layout);
    writeDefaultRecord(db, layout.name, {});
}

void recreateProcTable(tables::Database& db) {
    const tables::TableLayout& layout = recreatedProcLayout();
    buildTable(db, layout);
    writeDefaultRecord(db, layout.name, {{"arbeforeorafter", "A"}});
}

void recreateReportTables(tables::Database& db) {
    for (const char* table : {"RPTS", "rbField", "rbFolder", "rbItem", "rbJoin", "rbTable"}) {
        const tables::TableLayout& layout = tableLayout(QString::fromLatin1(table));
        if (!db.tableExists(layout.name)) buildTable(db, withPlainTags(layout));
    }
}

}  // namespace common
