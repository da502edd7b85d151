// The conversion of a version-5 folder into a seeded current folder, table by table; a second run;
// the next start of ladex on the result; and the refusals, each leaving the current folder's
// tables as they were.
#include "common/switchdefaults.h"
#include "common/tablelayouts.h"
#include "platform/mail/passwordvault.h"
#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/table.h"
#include "tests/ladex/startup/upgradefixtures.h"
#include "tests/support/seededfolder.h"
#include "tests/support/version5folder.h"
#include "tools/upgrader/conversion.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using upgrader::Conversion;
using upgrader::ConvertedTable;
using upgrader::Fill;
using Record = QVariantList;

// Every record of a table in physical order, every field in layout order.
QVector<Record> records(const QString& folder, const QString& table) {
    // Each record comes back as a list whose positions follow the layout's field order, so callers
    // can index a record with layout.fieldIndex or with a raw position taken from that layout.
    tables::Database db(folder);
    tables::Dataset ds(db, table);
    ds.open();
    const tables::TableLayout layout = db.layout(table);
    QVector<Record> all;
    // The loop ends when first or next reports false or when eof is set, so an empty table gives
    // an empty vector, not one blank record.
    for (bool more = ds.first(); more && !ds.eof(); more = ds.next()) {
        Record r;
        for (const tables::FieldDef& f : layout.fields) r << ds.value(f.name);
        all << r;
    }
    return all;
}

// A checksum of the contents of the converted tables and of those the conversion leaves alone.
QByteArray contents(const QString& folder) {
    // Two folders with equal table contents give equal hashes, so a rerun can be compared with an
    // earlier run by this single value.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList names;
    // The names are the planned tables first and then the three that the conversion must not
    // touch, so the checksum covers both what is rewritten and what must stay.
    for (const ConvertedTable& c : upgrader::conversionPlan()) names << c.table;
    names << "FLPW"
          << "legl"
          << "man";
    for (const QString& t : names) {
        // The name is hashed even when the table is missing, so a table that appears or disappears
        // between two hashes changes the result.
        hash.addData(t.toUtf8());
        if (!tables::tableExists(folder, t)) continue;
        for (const Record& r : records(folder, t))
            for (const QVariant& v : r) {
                // The value's type name is hashed next to its text, so an integer 1 and a string
                // "1" hash differently; a value with no type name counts as "null".
                hash.addData(QByteArray(v.typeName() ? v.typeName() : "null"));
                // A sealed password counts by what it opens to: each sealing draws a new nonce.
                const QString text = v.toString();
                // The vault is built for the same folder being hashed, so a password sealed twice
                // in that folder compares by its clear text.
                hash.addData(
                    (mail::PasswordVault::isSealed(text) ? mail::PasswordVault(folder).open(text).password : text)
                        .toUtf8());
            }
    }
    // The result is the Sha256 digest of everything added in table, record and field order.
    return hash.result();
}

// Adds one record: each listed field is set between append and post, and any field left out keeps
// whatever the table gives a new record.
void append(tables::Dataset& ds, std::initializer_list<std::pair<const char*, QVariant>> values) {
    ds.append();
    for (const auto& [field, value] : values) ds.setValue(QString::fromLatin1(field), value);
    ds.post();
}

// A version-5 folder with a few records in each table.
void fillVersion5(const QString& folder) {
    // Creates the empty version-5 tables first; every fill below then writes into one of them
    // through the same Database.
    testsupport::createVersion5Tables(folder);
    tables::Database db(folder);
    // Each table gets its own dataset, which is closed after writing so that no dataset stays open
    // on it once the next table is filled.
    auto fill = [&](const char* table, const std::function<void(tables::Dataset&)>& write) {
        tables::Dataset ds(db, QString::fromLatin1(table));
        ds.open();
        write(ds);
        ds.close();
    };
    fill("BOLH", [](tables::Dataset& ds) {
        // This bill fills many fields, among them the fractional weight 1234.5678 that the
        // conversion test later expects back unchanged in BOLH.
        append(ds, {{"HBOLNO", 1001},
                    {"HShipperNo", "1"},
                    {"HCarrierName", "OLD CARRIER"},
                    {"HDate", QDate(2020, 3, 4)},
                    {"HConsignedto", "ALPHA INC"},
                    {"HConsAddress1", "1 MAIN ST"},
                    {"HTotalWeight", 1234.5678},
                    {"HCODAmt", 50.25},
                    {"HFlag01", "P"},
                    {"HDept", "SHIPPING"}});
        // The second bill leaves carrier, address and weight unset, so the conversion also meets
        // fields with no value.
        append(ds, {{"HBOLNO", 1002},
                    {"HShipperNo", "1"},
                    {"HDate", QDate(2020, 3, 5)},
                    {"HConsignedto", "BETA CO"},
                    {"HFlag01", "A"}});
    });
    fill("BOLD", [](tables::Dataset& ds) {
        // Four lines, two for each bill; the bill number is written as text and turned into an
        // integer when appended.
        const char* lines[][2] = {{"1001", "LINE 1"}, {"1001", "LINE 2"}, {"1002", "GONE"}, {"1002", "LINE 5"}};
        for (const auto& l : lines)
            append(ds, {{"DBolNo", QString(l[0]).toInt()},
                        {"DShipperNo", "1"},
                        {"DQty", 2},
                        {"DUM", "PLT"},
                        {"DDesc", l[1]},
                        {"DWeight", 500.5},
                        {"DClass", "70"},
                        {"DProdID", "P-1"}});
        // The line numbers of the version-5 folder have a gap: 1, 2, 4.
        ds.first();
        ds.next();
        ds.next();
        ds.deleteRecord();
    });
    // Bill 900 and its single line below fill the PRGH and PRGD tables; the conversion test
    // expects that line to be numbered 1 afterwards.
    fill("PRGH", [](tables::Dataset& ds) {
        append(ds, {{"HBOLNO", 900},
                    {"HShipperNo", "1"},
                    {"HDate", QDate(2019, 1, 2)},
                    {"HConsignedto", "OLD CO"},
                    {"HFlag01", "P"}});
    });
    fill("PRGD", [](tables::Dataset& ds) {
        append(ds, {{"DBolNo", 900}, {"DShipperNo", "1"}, {"DQty", 1}, {"DDesc", "ARCHIVED LINE"}});
    });
    fill("CARR", [](tables::Dataset& ds) {
        // The three address lines are checked later as fields 1 to 3 of the converted carrier
        // record.
        append(ds, {{"ACarrier", "OLD CARRIER"},
                    {"AAddress1", "1 ROAD"},
                    {"AAddress2", "SUITE 2"},
                    {"AAddress3", "TOWN, ST 12345"},
                    {"ASCAC", "OLDC"},
                    {"ADOTHazmatRegNo", "R-9"}});
    });
    fill("cons", [](tables::Dataset& ds) {
        append(ds, {{"BConsigned", "ALPHA INC"}, {"BConsAdd1", "1 MAIN ST"}, {"BConsID", "A1"}});
    });
    fill("delt", [](tables::Dataset& ds) { append(ds, {{"mconsignedto", "ALPHA INC"}, {"mdelname", "ALPHA DOCK"}}); });
    // Two units are stored so that the table carries more than one record across.
    fill("um", [](tables::Dataset& ds) {
        append(ds, {{"UUM", "PLT"}});
        append(ds, {{"UUM", "CTN"}});
    });
    fill("clas", [](tables::Dataset& ds) { append(ds, {{"LClass", "70"}}); });
    // The second placard also sets pPlacardUM, so the two records differ in that field as well as
    // in pPlacard.
    fill("plac", [](tables::Dataset& ds) {
        append(ds, {{"pPlacard", "Flammable 3"}});
        append(ds, {{"pPlacard", "Toxic 6"}, {"pPlacardUM", "UN 1234"}});
    });
    fill("desc", [](tables::Dataset& ds) {
        append(ds, {{"DDesc", "WIDGETS"}, {"DProdId", "P-1"}, {"Dweight", 10.5}});
    });
    fill("DFT", [](tables::Dataset& ds) { append(ds, {{"vweightdesc", "KGS"}}); });
    // EPass is stored in clear here; after conversion it must be sealed under the current folder's
    // key and still open to "secret".
    fill("EACC", [](tables::Dataset& ds) {
        append(ds, {{"Eaccount", "MAIN"},
                    {"EMailFrom", "ship@example.com"},
                    {"Esmtp", "smtp.example.com"},
                    {"EPass", "secret"}});
    });
    fill("lbls", [](tables::Dataset& ds) { append(ds, {{"yCustOrderLabel", "PO#:"}, {"yLabel3", "Pallets"}}); });
    // CNxtBolNo equals the last bill number written to BOLH above.
    fill("CTRL", [](tables::Dataset& ds) {
        append(ds, {{"Cshpno", "1"},
                    {"CoName", "OLD SHIPPER INC"},
                    {"CNxtBolNo", 1002},
                    {"CDftShipper", "D"},
                    {"CShowPro", "Y"},
                    {"cShowEmerResp", "Y"}});
    });
    fill("thir", [](tables::Dataset& ds) { append(ds, {{"j3id", "T1"}, {"j3name", "THIRD CO"}}); });
    // The version and the first nine fields after it are compared later: the version must become
    // "10.00" and the other nine must be carried over as they are.
    fill("sys", [](tables::Dataset& ds) {
        append(ds, {{"qversion", "5.00"},
                    {"qusysbolno", "N"},
                    {"qsysbolno", 1500},
                    {"qmodbolno", "N"},
                    {"qprtondot", "Y"},
                    {"qflag1", "Y"},
                    {"qflag2", "N"},
                    {"qflag3", "Y"},
                    {"qflag4", "Y"},
                    {"qflag5", "N"}});
    });
}

// Builds the program's data module on a fresh state and a scripted message service, seeds the
// folder as a new one, and closes dbsys so that the seeded tables are released before the test
// uses the folder.
void seedCurrent(const QString& folder) {
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(state, messages);
    testsupport::seedFolder(dm, folder);
    dm.dbsys.close();
}

// Every test starts with a filled version-5 folder and a freshly seeded current folder, both
// inside one temporary directory that lives as long as the fixture.
class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        // Asserting first stops the setup when no temporary directory could be made, before any
        // folder is created.
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("v5");
        QDir(dir.path()).mkpath("current");
        fillVersion5(v5());
        seedCurrent(current());
    }
    QString v5() const { return dir.filePath("v5"); }
    QString current() const { return dir.filePath("current"); }

    QTemporaryDir dir;
};

// The values the conversion gives fields that a version-5 table lacks, other than empty.
QVariant fixedValue(const QString& table, const QString& field) {
    // Keys are "table.field"; for any other pair value() returns an invalid QVariant, which the
    // caller reads as "expect empty".
    static const QHash<QString, QVariant> values{
        {"CTRL.cShowLblCarrier", "N"},  {"CTRL.cShowLblPieces", "Y"},  {"CTRL.CFlag06", "N"},
        {"CTRL.CFlag07", "N"},          {"CTRL.CFlag08", "N"},         {"CTRL.CFlag09", "N"},
        {"CTRL.CFlag10", "N"},          {"CARR.AUsePro", false},       {"CARR.AUseMod7", false},
        {"CARR.ATrackStripDash", true}, {"CARR.ATrackProPosition", 1}, {"CARR.AUseMod11", false},
        {"lbls.yusedb01", false},       {"lbls.yusedb02", false},      {"lbls.yusedb03", false},
        {"lbls.yusedb04", false},       {"lbls.yusedb05", false},      {"lbls.yusedb06", false},
        {"lbls.yusedb07", false},       {"lbls.yusedb08", false},      {"lbls.yusedb09", false},
        {"lbls.yusedb11", false}};
    return values.value(table + "." + field);
}

TEST_F(Folders, carriesEveryTableAcrossAsItsRowSays) {
    // The three tables that must not be touched are read before the run and compared with their
    // contents after it.
    QVector<Record> keptBefore[3];
    const char* kept[] = {"FLPW", "legl", "man"};
    for (int i = 0; i < 3; ++i) keptBefore[i] = records(current(), kept[i]);
    QStringList statuses;
    QList<int> positions;
    // The progress callback records each status text with its position, giving one entry per
    // converted step.
    const Conversion::Outcome outcome = Conversion().run(v5(), current(), [&](const QString& s, int p) {
        statuses << s;
        positions << p;
    });
    ASSERT_TRUE(outcome.completed) << outcome.message.toStdString();
    EXPECT_EQ(statuses.size(), 17);
    EXPECT_EQ(statuses.value(0), "BOLH File Converted");
    EXPECT_EQ(statuses.value(16), "Third Party Billing File Converted");
    // The positions are compared as one whole list, so a step that is dropped, added or reordered
    // fails here.
    EXPECT_EQ(positions, (QList<int>{10, 20, 30, 35, 40, 50, 55, 60, 70, 75, 80, 85, 87, 90, 95, 96, 99}));

    // Tables filled as a system record are built differently and are checked separately below.
    for (const ConvertedTable& c : upgrader::conversionPlan()) {
        if (c.fill == Fill::SystemRecord) continue;
        SCOPED_TRACE(c.table.toStdString());
        const QVector<Record> from = records(v5(), c.table);
        const QVector<Record> to = records(current(), c.table);
        // Equal row counts plus a non-empty result keep the field loop from passing on a table
        // that carried no records.
        ASSERT_EQ(to.size(), from.size());
        ASSERT_FALSE(to.isEmpty());
        const tables::TableLayout now = common::tableLayout(c.table);
        const tables::TableLayout old = upgrader::version5Layout(c.table);
        for (int r = 0; r < to.size(); ++r) {
            for (int i = 0; i < now.fields.size(); ++i) {
                const tables::FieldDef& f = now.fields[i];
                SCOPED_TRACE(f.name.toStdString());
                // AutoInc fields are numbered by the table itself, so they are not compared with
                // the source.
                if (f.type == tables::FieldType::AutoInc) continue;
                if (c.table == "EACC" && f.name == "EPass") {
                    // Sealed under the current folder's key, no longer in clear.
                    EXPECT_TRUE(mail::PasswordVault::isSealed(to[r][i].toString()));
                    EXPECT_EQ(mail::PasswordVault(current()).open(to[r][i].toString()).password, "secret");
                    continue;
                }
                // With ByPosition the field at index i takes the old field at the same index, or
                // none when the old layout is shorter; for example index 70 against a 64-field
                // layout gives -1. Otherwise the old field of the same name is used, and a
                // negative index counts as absent.
                const int source =
                    c.fill == Fill::ByPosition ? (i < old.fields.size() ? i : -1) : old.fieldIndex(f.name);
                const QVariant fixed = fixedValue(c.table, f.name);
                // The checks go in this order: a copied source value, then a fixed value, then an
                // empty string for Char fields, and null for every other type.
                if (source >= 0)
                    EXPECT_EQ(to[r][i], from[r][source]);
                else if (fixed.isValid())
                    EXPECT_EQ(to[r][i], fixed);
                else if (f.type == tables::FieldType::Char)
                    EXPECT_EQ(to[r][i].toString(), QString());
                else
                    EXPECT_TRUE(to[r][i].isNull()) << to[r][i].toString().toStdString();
            }
        }
    }

    // Bills keep their numbers and exact values; lines are numbered anew in both line tables.
    const QVector<Record> bills = records(current(), "BOLH");
    // The bill number is the first field, and the weight must match exactly, with no rounding.
    EXPECT_EQ(bills[0][0], QVariant(1001));
    EXPECT_EQ(bills[0][common::tableLayout("BOLH").fieldIndex("HTotalWeight")], QVariant(1234.5678));
    const int lineNo = common::tableLayout("BOLD").fieldIndex("DLno");
    const QVector<Record> lines = records(current(), "BOLD");
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i][lineNo].toInt(), i + 1);
    EXPECT_EQ(lines[2][5], QVariant("LINE 5"));
    EXPECT_EQ(records(current(), "PRGD")[0][lineNo].toInt(), 1);
    const QVector<Record> carriers = records(current(), "CARR");
    // Fields 1 to 3 of the carrier record hold the three address lines in their original order.
    EXPECT_EQ(carriers[0].mid(1, 3), (Record{"1 ROAD", "SUITE 2", "TOWN, ST 12345"}));

    // The system record: "10.00", numbering and the first switches from the old one, the rest as a
    // new folder has them but the mail client.
    const QVector<Record> sys = records(current(), "sys");
    ASSERT_EQ(sys.size(), 1);
    const tables::TableLayout sysLayout = common::tableLayout("sys");
    EXPECT_EQ(sys[0][0], QVariant("10.00"));
    EXPECT_EQ(sys[0].mid(1, 9), records(v5(), "sys")[0].mid(1, 9));
    // Switches 6 to 45 must equal the defaults of a new folder, with switch 27 as the one
    // exception, which must be false.
    for (int n = 6; n <= 45; ++n) {
        SCOPED_TRACE(n);
        const QVariant value = sys[0][sysLayout.fieldIndex(QStringLiteral("qflag%1").arg(n))];
        EXPECT_EQ(value, n == 27 ? QVariant(false) : common::switchDefault(n));
    }

    for (int i = 0; i < 3; ++i) EXPECT_EQ(records(current(), kept[i]), keptBefore[i]) << kept[i];
    // No staging directory may stay in the current folder after a completed run.
    EXPECT_TRUE(QDir(current()).entryList({".upgrader-stage-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
}

// A second run over the same folders must give the same checksum; ladex then starts on the result
// without any message, run() returns false, and the stored version moves to "10.10".
TEST_F(Folders, aSecondRunGivesTheSameFolderAndLadexOpensIt) {
    ASSERT_TRUE(Conversion().run(v5(), current()).completed);
    const QByteArray once = contents(current());
    ASSERT_TRUE(Conversion().run(v5(), current()).completed);
    EXPECT_EQ(contents(current()), once);

    upgradetest::StartUp startUp(current());
    EXPECT_FALSE(startUp.run());
    EXPECT_TRUE(startUp.messages.texts().isEmpty()) << startUp.messages.texts().join("|").toStdString();
    EXPECT_EQ(records(current(), "sys")[0][0], QVariant("10.10"));
}

TEST_F(Folders, aStagingFolderOfAKilledRunGoesWithTheNextRun) {
    // Imitates a run that was killed: a staging directory holding a lock file and a table file,
    // which the next completed run must remove.
    const QString left = QDir(current()).filePath(".upgrader-stage-AbCdEf");
    QDir().mkpath(left);
    QFile(QDir(left).filePath("owner.lck")).open(QIODevice::WriteOnly);
    QFile(QDir(left).filePath("bolh.adt")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(Conversion().run(v5(), current()).completed);
    EXPECT_FALSE(QFileInfo::exists(left));
}

// ---------------------------------------------------------------- refusals

struct Refusal {
    // The name is also used as the test's name once every character that is not a letter or digit
    // becomes an underscore.
    const char* name;
    // Makes the case; returns the source and target folders to give.
    std::function<std::pair<QString, QString>(const QString& v5, const QString& current, const QString& spare)> make;
    // Which folder the outcome points to as the cause of the refusal.
    Conversion::Focus focus;
    const char* says;            // a part of the message
    const char* failedTable;     // empty: none named
    int converted;               // tables staged before the refusal
    const char* held = nullptr;  // a table of the target that a second program holds open meanwhile
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

// No shared setup: each case makes its own directories, so its make function can change them
// freely.
class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, changeNothing) {
    const Refusal& c = GetParam();
    QTemporaryDir dir;
    // The spare folder starts empty; some cases use it as a target, a link holder or a second
    // seeded folder.
    const QString v5 = dir.filePath("v5"), current = dir.filePath("current"), spare = dir.filePath("spare");
    for (const QString& f : {v5, current, spare}) QDir().mkpath(f);
    fillVersion5(v5);
    seedCurrent(current);
    // The checksum is taken before anything runs and compared after the refusal to show the
    // current folder's tables are unchanged.
    const QByteArray before = contents(current);

    QProcess holder;
    if (c.held) {
        // The helper program opens the named table of the current folder in shared mode and prints
        // "ready"; waiting for that line, for up to ten seconds, makes sure the table is held
        // before the conversion starts.
        holder.start(HOLD_PROBE, {current, c.held, "shared"});
        ASSERT_TRUE(holder.waitForReadyRead(10000));
        ASSERT_EQ(holder.readLine().trimmed(), "ready");
    }
    const std::pair<QString, QString> folders = c.make(v5, current, spare);
    int converted = 0;
    const Conversion::Outcome outcome =
        Conversion().run(folders.first, folders.second, [&](const QString&, int) { ++converted; });
    // The helper is released by closing its input and is waited for, but only while it is still
    // running.
    if (holder.state() != QProcess::NotRunning) {
        holder.closeWriteChannel();
        holder.waitForFinished(10000);
    }

    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.focus, c.focus);
    EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.says))) << outcome.message.toStdString();
    EXPECT_EQ(outcome.failedTable, QString::fromLatin1(c.failedTable));
    // The callback count shows how many tables were staged before the refusal came.
    EXPECT_EQ(converted, c.converted);
    EXPECT_EQ(contents(current), before);
    // A refusal must leave no staging or replacement directory behind in the current folder.
    EXPECT_TRUE(
        QDir(current).entryList({".upgrader-stage-*", "tables.replace-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
}

using F = Conversion::Focus;

INSTANTIATE_TEST_SUITE_P(Upgrader, Refusals,
                         ::testing::Values(Refusal{"same path",
                                                   [](auto&, auto& cur, auto&) {
                                                       // The same folder as both source and target is
                                                       // refused before any table is read.
                                                       return std::pair{cur, cur};
                                                   },
                                                   F::From, "same folder", "", 0},
                                           Refusal{"trailing separator",
                                                   [](auto&, auto& cur, auto&) {
                                                       // A trailing separator names the same folder, and
                                                       // the refusal must still catch it.
                                                       return std::pair{cur + "/", cur};
                                                   },
                                                   F::From, "same folder", "", 0},
                                           Refusal{"symbolic link",
                                                   [](auto&, auto& cur, auto& spare) {
                                                       const QString link = spare + "/link";
                                                       // A link in the spare folder that points to the
                                                       // current folder must also count as the same folder.
                                                       QFile::link(cur, link);
                                                       return std::pair{link, cur};
                                                   },
                                                   F::From, "same folder", "", 0},
                                           Refusal{"source without bill headers",
                                                   [](auto& v5, auto& cur, auto&) {
                                                       // Without the bill header table the source is
                                                       // refused, with the focus on the source folder.
                                                       tables::deleteTableFiles(v5, "BOLH");
                                                       return std::pair{v5, cur};
                                                   },
                                                   F::From, upgrader::kNoFiles, "", 0},
                                           Refusal{"target without bill headers",
                                                   [](auto& v5, auto&, auto& spare) {
                                                       // The empty spare folder as the target fails with
                                                       // the same message, but with the focus on the
                                                       // target.
                                                       return std::pair{v5, spare};
                                                   },
                                                   F::To, upgrader::kNoFiles, "", 0},
                                           Refusal{"a current folder as the source",
                                                   [](auto&, auto& cur, auto& spare) {
                                                       // A seeded current folder used as the source is
                                                       // refused at BOLH because its field count differs
                                                       // from the version-5 layout, with nothing staged.
                                                       seedCurrent(spare);
                                                       return std::pair{spare, cur};
                                                   },
                                                   F::From, "has 92 fields, where Version 5.xx has 64", "BOLH", 0},
                                           Refusal{"target table held by another program",
                                                   [](auto& v5, auto& cur, auto&) {
                                                       // With the desc table held by the helper, the
                                                       // refusal names desc and points to the target, and
                                                       // no table is counted as staged.
                                                       return std::pair{v5, cur};
                                                   },
                                                   F::To, "desc of", "desc", 0, "desc"},
                                           Refusal{"two equal placards",
                                                   [](auto& v5, auto& cur, auto&) {
                                                       // An old placard table without its unique index, holding one
                                                       // placard twice.
                                                       tables::deleteTableFiles(v5, "plac");
                                                       // Clearing the layout's tags creates the placard
                                                       // table without its index, so the same key can be
                                                       // stored twice.
                                                       tables::TableLayout plain = upgrader::version5Layout("plac");
                                                       plain.tags.clear();
                                                       tables::createTable(v5, plain);
                                                       tables::Database db(v5);
                                                       tables::Dataset ds(db, "plac");
                                                       ds.open();
                                                       // Records 1 and 3 share "Toxic 6" and "UN 1"; the
                                                       // refusal comes after 11 tables have been staged and
                                                       // names plac.
                                                       for (const char* um : {"UN 1", "UN 2", "UN 1"})
                                                           append(ds, {{"pPlacard", "Toxic 6"}, {"pPlacardUM", um}});
                                                       ds.close();
                                                       return std::pair{v5, cur};
                                                   },
                                                   F::None, "records 1, 3 hold the same key \"Toxic 6\", \"UN 1\"",
                                                   "plac", 11}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             // Every character that is not a letter or digit becomes an
                             // underscore, for example "same path" becomes "same_path".
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

}  // namespace
