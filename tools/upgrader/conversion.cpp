/*
 * Converts a folder of version-5 tables to the current layout and puts them into another folder
 * that already holds current tables, replacing all of those tables in one step. convert checks
 * both folders and the source layouts, opens every target table exclusively, builds each table of
 * conversionPlan in a locked staging folder inside the target, then lets replaceTables move the
 * staged files in once the holds are released. Each refusal is thrown as a Stop carrying the
 * message, the field to focus and the table. Conversion::run turns Stop, TableError and any other
 * std::exception into an Outcome. The plan's order drives checking, holding, staging and progress
 * alike.
 */
#include "conversion.h"

#include "common/codes.h"
#include "common/switchdefaults.h"
#include "common/tablelayouts.h"
#include "common/userfields.h"
#include "platform/mail/passwordvault.h"
#include "platform/tables/dataset.h"
#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/tables/replacement.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace upgrader {

namespace {

using tables::TableError;

// The file in each staging folder whose flock shows that a live run owns the folder.
const char* const kOwnerFile = "owner.lck";

// A refusal or failure of the run: what the user is told and where the focus goes.
struct Stop {
    // The text for the user; focus names the folder field the form should point to, and table
    // names the table concerned, empty when there is none.
    QString message;
    Conversion::Focus focus = Conversion::Focus::None;
    QString table;
};

// Unwinds convert back to Conversion::run; on the way out, the held target tables and the staging
// folder are released by their destructors.
[[noreturn]] void stop(const QString& message, Conversion::Focus focus, const QString& table = {}) {
    throw Stop{message, focus, table};
}

QString shown(const QString& folder) {
    return QDir::toNativeSeparators(folder);
}

// The values that fields a version-5 table lacks are given, beyond the empty ones: those that the
// upgrade of an old folder by ladex would write, which the next start skips for version "10.00".
struct FixedValue {
    QString field;
    QVariant value;
};

// setFixedValues applies these to every record after the copy. CTRL gets ship flags 6 to 10 as No
// beside its two label switches, lbls gets false in the switch field of each pick list, and tables
// not listed get nothing.
QVector<FixedValue> fixedValues(const QString& table) {
    if (table == QLatin1String("CTRL")) {
        QVector<FixedValue> values{{QStringLiteral("cShowLblCarrier"), QString(common::kNo)},
                                   {QStringLiteral("cShowLblPieces"), QString(common::kYes)}};
        for (int n = 6; n <= 10; ++n) values.append({common::shipflag::numbered(n), QString(common::kNo)});
        return values;
    }
    if (table == QLatin1String("CARR"))
        return {{QStringLiteral("AUsePro"), false},
                {QStringLiteral("AUseMod7"), false},
                {QStringLiteral("ATrackStripDash"), true},
                {QStringLiteral("ATrackProPosition"), 1},
                {QStringLiteral("AUseMod11"), false}};
    if (table == QLatin1String("lbls")) {
        QVector<FixedValue> values;
        for (const common::UserField& f : common::pickLists()) values.append({QString(f.switchField), false});
        return values;
    }
    return {};
}

bool sameField(const tables::FieldDef& a, const tables::FieldDef& b) {
    // Names match regardless of case and types must be equal; widths count only for Char fields,
    // so two non-Char fields of different widths still match.
    return a.name.compare(b.name, Qt::CaseInsensitive) == 0 && a.type == b.type &&
           (a.type != tables::FieldType::Char || a.width == b.width);
}

// The same folder under two names: one path once links and separators are resolved, or one file.
bool sameFolder(const QString& a, const QString& b) {
    // A path that does not exist gives an empty canonical path, hence the empty check; the
    // device-and-inode comparison catches one folder reached by names that still resolve to
    // different paths.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && ca == cb) return true;
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The version-5 tables of the source, every one of its version-5 layout.
void checkSource(tables::Database& source) {
    // Runs before anything in the target is opened. Field count and each field in order must
    // match; BOLH gets its own message with both counts, so a BOLH of 70 fields is reported
    // against the 64 of version 5.
    const QString folder = shown(source.folder());
    for (const ConvertedTable& c : conversionPlan()) {
        if (!source.tableExists(c.table))
            stop(QStringLiteral("Table %1 does not exist in %2, so it holds no Version 5.xx files. Nothing has been "
                                "changed.")
                     .arg(c.table, folder),
                 Conversion::Focus::From, c.table);
        const tables::TableLayout have = source.layout(c.table);
        const tables::TableLayout want = version5Layout(c.table);
        bool same = have.fields.size() == want.fields.size();
        for (int i = 0; same && i < want.fields.size(); ++i) same = sameField(have.fields[i], want.fields[i]);
        if (same) continue;
        if (c.table == QLatin1String("BOLH"))
            stop(QStringLiteral("The folder %1 does not hold Version 5.xx files: its BOLH table has %2 fields, where "
                                "Version 5.xx has %3. Nothing has been changed.")
                     .arg(folder)
                     .arg(have.fields.size())
                     .arg(want.fields.size()),
                 Conversion::Focus::From, c.table);
        stop(QStringLiteral("Table %1 of %2 is not of the Version 5.xx layout. Nothing has been changed.")
                 .arg(c.table, folder),
             Conversion::Focus::From, c.table);
    }
}

// Every target table for exclusive use with the current layout; held while the staged tables are
// built, so that no program of this folder starts working on them meanwhile.
std::vector<std::unique_ptr<tables::Table>> holdTarget(tables::Database& target) {
    const QString folder = shown(target.folder());
    std::vector<std::unique_ptr<tables::Table>> held;
    for (const ConvertedTable& c : conversionPlan()) {
        auto table = std::make_unique<tables::Table>(target, c.table);
        try {
            // Opening with the current layout's fields turns a target still in an older layout
            // into a LayoutMismatch; every stop in the switch below never returns, so no case
            // falls through.
            table->open(tables::ShareMode::Exclusive, common::tableLayout(c.table).fields);
        } catch (const TableError& e) {
            switch (e.kind()) {
                case TableError::Kind::Locked:
                    stop(QStringLiteral("Table %1 of %2 is in use by another program or workstation.\n\nMake sure all "
                                        "Users are logged off the system, then click Convert again. Nothing has been "
                                        "changed.")
                             .arg(c.table, folder),
                         Conversion::Focus::To, c.table);
                case TableError::Kind::NotFound:
                    stop(
                        QStringLiteral("Table %1 does not exist in %2. Nothing has been changed.").arg(c.table, folder),
                        Conversion::Focus::To, c.table);
                case TableError::Kind::LayoutMismatch:
                    stop(QStringLiteral("Table %1 of %2 is not of the Version 10.xx layout: %3\n\nStart Varnel Bill of "
                                        "Lading on this folder once, then click Convert again. Nothing has been "
                                        "changed.")
                             .arg(c.table, folder, e.message()),
                         Conversion::Focus::To, c.table);
                default:
                    stop(QStringLiteral("Table %1 of %2 cannot be opened: %3\n\nNothing has been changed.")
                             .arg(c.table, folder, e.message()),
                         Conversion::Focus::To, c.table);
            }
        }
        // The tables are returned open and stay held until the vector is destroyed at the end of
        // the block in convert.
        held.push_back(std::move(table));
    }
    return held;
}

// A staging folder of this program is held by its run through a lock on its owner file, which
// goes with the process: one whose lock can be taken was left by a run that was killed.
class StagingFolder {
public:
    explicit StagingFolder(const QString& target)
        : dir_(QDir(target).filePath(QLatin1String(kStagingMark) + QStringLiteral("XXXXXX"))) {
        if (!dir_.isValid())
            stop(QStringLiteral("The folder %1 cannot be written: %2").arg(shown(target), dir_.errorString()),
                 Conversion::Focus::To);
        // The owner file is created and locked at once; the lock lasts as long as fd_ is open and
        // goes when the process ends, which is how removeAbandoned tells live runs from dead ones.
        fd_ = ::open(QFile::encodeName(QDir(dir_.path()).filePath(QLatin1String(kOwnerFile))).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0)
            stop(QStringLiteral("The folder %1 cannot be written").arg(shown(target)), Conversion::Focus::To);
    }
    ~StagingFolder() {
        // The destructor body runs before dir_ is destroyed, so the lock is released before
        // QTemporaryDir removes the folder.
        if (fd_ >= 0) ::close(fd_);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    QString path() const { return dir_.path(); }

    // Removes the staging folders of runs that are gone.
    static void removeAbandoned(const QString& target) {
        const QDir dir(target);
        for (const QString& name : dir.entryList({QLatin1String(kStagingMark) + QLatin1Char('*')},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString path = dir.filePath(name);
            const int fd = ::open(QFile::encodeName(QDir(path).filePath(QLatin1String(kOwnerFile))).constData(),
                                  O_RDWR | O_CLOEXEC);
            // Only a folder whose owner file opens and is locked by someone else is kept; one with
            // no openable owner file, or whose lock can be taken, is removed.
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;  // a run at work
            }
            QDir(path).removeRecursively();
            // The lock taken above is held while the folder is removed, then released.
            if (fd >= 0) ::close(fd);
        }
    }

private:
    QTemporaryDir dir_;
    int fd_ = -1;
};

// The records of the source table that a unique tag of the current layout refuses: their record
// numbers and the key they share.
QString duplicateKey(tables::Database& source, const QString& table) {
    // Explains a KeyViolation. For each unique tag of the current layout it asks the source table
    // for the first group of records sharing that key; group_concat lists their row ids, such as
    // "3, 17". The first tag with a clash gives the text, and an empty result makes the caller use
    // the error's own message.
    const tables::TableLayout& layout = common::tableLayout(table);
    for (const tables::IndexTag& tag : layout.tags) {
        if (!tag.unique) continue;
        QStringList columns;
        for (const QString& f : tag.fields) columns << QLatin1Char('"') + f + QLatin1Char('"');
        const QString keys = columns.join(QLatin1Char(','));
        tables::Query q(source, QStringLiteral("SELECT group_concat(rowid, ', '), %1 FROM %2 GROUP BY %1 HAVING "
                                               "count(*) > 1 ORDER BY min(rowid) LIMIT 1")
                                    .arg(keys, table));
        q.open();
        if (q.eof()) continue;
        QStringList values;
        // Column 0 is the row-id list; the key values start at column 1.
        for (int i = 1; i < q.columnNames().size(); ++i) values << QLatin1Char('"') + q.value(i).toString() + '"';
        return QStringLiteral("records %1 hold the same key %2, which the unique index %3 refuses")
            .arg(q.value(0).toString(), values.join(QStringLiteral(", ")), tag.name);
    }
    return {};
}

// The one system record: the version that ladex takes from, the numbering and the first switches
// of the old record, and every other switch as a new folder has it but the mail client, since a
// version-5 folder keeps sending by SMTP with the account it brings.
void writeSystemRecord(tables::Database& source, tables::Database& stage) {
    tables::Dataset old(source, QStringLiteral("sys"));
    old.open();
    // Only the first record of the old system table is used.
    if (!old.first())
        stop(QStringLiteral("The system table of %1 holds no record").arg(shown(source.folder())),
             Conversion::Focus::From, QStringLiteral("sys"));
    tables::Dataset fresh(stage, QStringLiteral("sys"));
    fresh.open();
    fresh.append();
    // Version 10.00 is the one that ladex's next start takes as already upgraded.
    fresh.setValue(QStringLiteral("qversion"), QStringLiteral("10.00"));
    const tables::TableLayout v5 = version5Layout(QStringLiteral("sys"));
    // Field 0 of the version-5 layout is not copied; with sys at 10 old fields, fields 1 to 9 are
    // copied by name.
    for (int i = 1; i < v5.fields.size(); ++i) fresh.setValue(v5.fields[i].name, old.value(v5.fields[i].name));
    // Switches 6 to 45 take a new folder's defaults, except the one equal to kMapiMail, which is
    // set false so that sending stays on SMTP.
    for (int n = 6; n <= 45; ++n)
        fresh.setValue(common::sysflag::numbered(n), common::sysflag::numbered(n) == common::sysflag::kMapiMail
                                                         ? QVariant(false)
                                                         : common::switchDefault(n));
    fresh.post();
    fresh.close();
    old.close();
}

void setFixedValues(tables::Database& stage, const QString& table) {
    const QVector<FixedValue> values = fixedValues(table);
    if (values.isEmpty()) return;
    QStringList sets;
    // One UPDATE with no WHERE sets each fixed field on every record, with values bound by
    // position; for CARR this gives "AUsePro" = :v0 through "AUseMod11" = :v4.
    for (int i = 0; i < values.size(); ++i) sets << QStringLiteral("\"%1\" = :v%2").arg(values[i].field).arg(i);
    tables::Query q(stage, QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))));
    for (int i = 0; i < values.size(); ++i) q.setParam(QStringLiteral("v%1").arg(i), values[i].value);
    q.execSql();
}

// The mail account's password arrives sealed under the current folder's key, never in clear: a
// version-5 folder keeps it as typed.
void sealPasswords(tables::Database& source, tables::Database& stage, const QString& target) {
    const mail::PasswordVault from(source.folder());
    // The password is sealed for the target folder, where the table ends up, not for the staging
    // folder it is written in.
    const mail::PasswordVault to(target);
    const QString field = QStringLiteral("EPass");
    tables::Dataset accounts(stage, QStringLiteral("EACC"));
    accounts.open();
    for (bool more = accounts.first(); more && !accounts.eof(); more = accounts.next()) {
        const QString stored = accounts.asString(field);
        // The source vault reads what the version-5 record holds, whether it is in clear text or
        // opens under the source folder's key.
        const mail::PasswordVault::Opening opened = from.open(stored);
        const bool readable =
            opened.status == mail::PasswordVault::Status::Clear || opened.status == mail::PasswordVault::Status::Opened;
        if (stored.isEmpty() || !readable) continue;  // one that cannot be read is typed again in ladex
        accounts.edit();
        try {
            accounts.setValue(field, to.seal(opened.password));
        } catch (const std::runtime_error& e) {
            // The edit is cancelled before the stop, so the dataset is not left in edit state
            // while the stack unwinds.
            accounts.cancel();
            stop(QStringLiteral("The e-mail password cannot be sealed in %1: %2").arg(shown(target), e.what()),
                 Conversion::Focus::None, QStringLiteral("EACC"));
        }
        accounts.post();
    }
    accounts.close();
}

// Builds one table of the current layout in the staging folder from its version-5 table; its
// index tags are made once the records are in.
void stageTable(const ConvertedTable& c, tables::Database& source, tables::Database& stage, const QString& target) {
    // The table is created without its tags, so the copy runs without index upkeep and a
    // unique-key clash shows only when the tags are added after every record is in.
    tables::TableLayout bare = common::tableLayout(c.table);
    const QVector<tables::IndexTag> tags = bare.tags;
    bare.tags.clear();
    tables::createTable(stage.folder(), bare);
    switch (c.fill) {
        case Fill::ByPosition:
            tables::copyContents(source, c.table, stage, c.table, tables::CopyMode::ByPosition);
            break;
        case Fill::ByName:
            tables::copyContents(source, c.table, stage, c.table, tables::CopyMode::ByName);
            break;
        case Fill::SystemRecord:
            writeSystemRecord(source, stage);
            break;
    }
    // Fixed values follow the fill, so they overwrite whatever the copy left in those fields.
    setFixedValues(stage, c.table);
    if (c.table == QLatin1String("EACC")) sealPasswords(source, stage, target);
    if (tags.isEmpty()) return;
    tables::Table table(stage, c.table);
    table.open(tables::ShareMode::Exclusive);
    for (const tables::IndexTag& tag : tags) table.addIndex(tag);
    table.close();
}

Conversion::Outcome convert(const QString& fromText, const QString& toText, const Conversion::Progress& progress) {
    const QString from = QDir::cleanPath(fromText.trimmed());
    const QString to = QDir::cleanPath(toText.trimmed());
    // Both folders must hold a BOLH table, so the target must already be a folder of current
    // tables, not an empty one.
    if (fromText.trimmed().isEmpty() || !holdsBillHeader(from))
        stop(QString::fromLatin1(kNoFiles), Conversion::Focus::From);
    if (toText.trimmed().isEmpty() || !holdsBillHeader(to)) stop(QString::fromLatin1(kNoFiles), Conversion::Focus::To);
    // The same-folder test comes after both folders are known to exist, since sameFolder compares
    // existing paths.
    if (sameFolder(from, to))
        stop(QStringLiteral("The Version 5.xx files and the Version 10.xx files are in the same folder, %1.\n\nSelect "
                            "the folder where the Version 5.xx files exist. Nothing has been changed.")
                 .arg(shown(to)),
             Conversion::Focus::From);

    tables::Database source(from);
    // A source that fails its check stops the run before any target table is opened.
    checkSource(source);

    QStringList files;
    QString staging;
    std::unique_ptr<StagingFolder> stagingFolder;
    {
        tables::Database target(to);
        auto held = holdTarget(target);
        // Left-over staging folders are cleared only while this run holds every target table.
        StagingFolder::removeAbandoned(to);
        stagingFolder = std::make_unique<StagingFolder>(to);
        staging = stagingFolder->path();
        tables::Database stage(staging);
        for (const ConvertedTable& c : conversionPlan()) {
            try {
                stageTable(c, source, stage, to);
            } catch (const TableError& e) {
                // For a key violation, duplicateKey names the clashing source records; otherwise,
                // or when it finds none, the error's own message is used.
                QString why = e.kind() == TableError::Kind::KeyViolation ? duplicateKey(source, c.table) : QString();
                if (why.isEmpty()) why = e.message();
                stop(QStringLiteral("Table %1 cannot be converted: %2.\n\nNothing has been changed in %3.")
                         .arg(c.table, why, shown(to)),
                     Conversion::Focus::None, c.table);
            }
            // Collects each staged table's file name, in plan order, for replaceTables.
            files << QFileInfo(stage.tableFile(c.table)).fileName();
            // The callback gets the plan's status text and percentage, such as 10 after BOLH and
            // 99 after thir; it may be empty.
            if (progress) progress(c.status, c.progress);
        }
    }
    source.disconnect();
    // The holds go: the replacement takes every table for itself, all or none.
    try {
        tables::replaceTables(to, staging, files);
    } catch (const TableError& e) {
        // A table another program locks in the gap after the holds are released is reported as in
        // holdTarget, naming the table the error carries.
        if (e.kind() == TableError::Kind::Locked)
            stop(QStringLiteral("Table %1 of %2 is in use by another program or workstation.\n\nMake sure all Users "
                                "are logged off the system, then click Convert again. Nothing has been changed.")
                     .arg(e.table(), shown(to)),
                 Conversion::Focus::To, e.table());
        stop(QStringLiteral("The converted tables cannot be written into %1: %2\n\nNothing has been changed.")
                 .arg(shown(to), e.message()),
             Conversion::Focus::None, e.table());
    }
    Conversion::Outcome outcome;
    // Only this path sets completed.
    outcome.completed = true;
    return outcome;
}

}  // namespace

// Each entry gives the table, its version-5 field count, how it is filled, the status text and the
// percentage reached; the list's order is the order of every step of the run.
const QVector<ConvertedTable>& conversionPlan() {
    static const QVector<ConvertedTable> plan{
        {"BOLH", 64, Fill::ByPosition, "BOLH File Converted", 10},
        {"cons", 11, Fill::ByPosition, "Consigned To File Converted", 20},
        {"delt", 7, Fill::ByName, "Deliver To File Converted", 30},
        {"um", 1, Fill::ByName, "UM File Converted", 35},
        {"DFT", 12, Fill::ByName, "Defaults File Converted", 40},
        {"CTRL", 55, Fill::ByPosition, "Control File Converted", 50},
        {"lbls", 26, Fill::ByName, "Labels File Converted", 55},
        {"desc", 10, Fill::ByPosition, "Descriptions File Converted", 60},
        {"BOLD", 13, Fill::ByPosition, "BOL Detail File Converted", 70},
        {"CARR", 9, Fill::ByPosition, "Carrier File Converted", 75},
        {"clas", 1, Fill::ByName, "Class File Converted", 80},
        {"plac", 2, Fill::ByName, "Placards File Converted", 85},
        {"EACC", 7, Fill::ByName, "Email System File Converted", 87},
        {"PRGD", 13, Fill::ByPosition, "Purge Detail File Converted", 90},
        {"PRGH", 64, Fill::ByPosition, "Purge Header File Converted", 95},
        {"sys", 10, Fill::SystemRecord, "System File Converted", 96},
        {"thir", 5, Fill::ByName, "Third Party Billing File Converted", 99},
    };
    return plan;
}

// The version-5 layout is the current layout cut to its first oldFields fields, keeping only tags
// whose fields all remain; BOLH, for example, keeps its first 64 fields. Names match regardless of
// case, and a table outside the plan throws std::out_of_range.
tables::TableLayout version5Layout(const QString& table) {
    for (const ConvertedTable& c : conversionPlan()) {
        if (c.table.compare(table, Qt::CaseInsensitive) != 0) continue;
        tables::TableLayout layout = common::tableLayout(c.table);
        layout.fields.resize(c.oldFields);
        QVector<tables::IndexTag> tags;
        for (const tables::IndexTag& t : std::as_const(layout.tags)) {
            bool inside = true;
            for (const QString& f : t.fields) inside = inside && layout.fieldIndex(f) >= 0;
            if (inside) tags.append(t);
        }
        layout.tags = tags;
        return layout;
    }
    throw std::out_of_range("not a table of the conversion: " + table.toStdString());
}

bool holdsBillHeader(const QString& folder) {
    // A folder counts only when it is a directory holding a BOLH table; a blank name never does.
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) return false;
    return tables::tableExists(folder, QStringLiteral("BOLH"));
}

Conversion::Outcome Conversion::run(const QString& from, const QString& to, const Progress& progress) {
    // A Stop keeps its focus and table; a TableError keeps only its table; any other
    // std::exception gives only a message, with no focus.
    try {
        return convert(from, to, progress);
    } catch (const Stop& s) {
        Outcome outcome;
        outcome.message = s.message;
        outcome.focus = s.focus;
        outcome.failedTable = s.table;
        return outcome;
    } catch (const TableError& e) {
        Outcome outcome;
        outcome.message = QStringLiteral("%1\n\nNothing has been changed.").arg(e.message());
        outcome.failedTable = e.table();
        return outcome;
    } catch (const std::exception& e) {
        Outcome outcome;
        outcome.message = QStringLiteral("%1\n\nNothing has been changed.").arg(QString::fromLocal8Bit(e.what()));
        return outcome;
    }
}

}  // namespace upgrader
