// Changing fields of many records in one run: only records and fields that change are written,
// another program's edit lock and its changes since the read are respected, a refusal keeps what
// was written before it, and only the records the dataset shows are visited.
#include "testfolder.h"

#include "common/uppercasetexts.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/unitofwork.h"

#include <QProcess>
#include <functional>
#include <memory>
#include <ostream>

// Lists of records in the failure messages as the texts they hold.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

using namespace testing_tables;
using tables::Dataset;
using tables::FieldHandle;
using tables::TableError;

namespace {

// NAMES has three 20-character text fields and an integer. Index NAME on Name is marked true,
// which the key test relies on as unique. TOWN orders by Town and then Name, and the range test
// uses it.
TableLayout namesLayout() {
    return {"NAMES",
            {{"Name", FieldType::Char, 20},
             {"Town", FieldType::Char, 20},
             {"Note", FieldType::Char, 20},
             {"Count", FieldType::Integer}},
            {{"NAME", {"Name"}, true}, {"TOWN", {"Town", "Name"}, false}}};
}

// Upper case of every text it is given; whether any changed.
bool upperCase(QVector<QVariant>& values) {
    // Returns true only if some text differs from its upper case. For example {"ACME",
    // "SPRINGFIELD"} gives false, so that record is left unwritten, while {"beta", "city"} becomes
    // {"BETA", "CITY"} and gives true.
    bool changed = false;
    for (QVariant& v : values) {
        const QString upper = v.toString().toUpper();
        if (upper == v.toString()) continue;
        v = upper;
        changed = true;
    }
    return changed;
}

// A change of many records by a change of whole records, and by the engine text by text.
enum class Way { Records, Texts };
// Every test that loops over kWays checks both ways against the same expectations.
const Way kWays[] = {Way::Records, Way::Texts};
const char* wayName(Way way) {
    return way == Way::Records ? "records" : "texts";
}

class ChangeRecords : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // Table files are made before db connects and before names opens. names was bound to db
        // when it was constructed.
        create(namesLayout());
        db.connect(folder());
        names.open();
    }

    // Adds records of (name, town), numbered 1, 2, ... in that order.
    void add(std::initializer_list<std::pair<const char*, const char*>> rows) {
        for (const auto& [name, town] : rows) {
            // Each record is appended and posted on its own, so record numbers follow the order of
            // rows. holdInEdit and editableElsewhere rely on these numbers.
            names.append();
            names.setValue("Name", name);
            names.setValue("Town", town);
            names.post();
        }
    }

    // "name/town/note" of every record in record order, read afresh by another connection.
    QStringList stored() {
        // A separate Database on the same folder reads what is in the files, not what this
        // program's datasets hold. On an empty table first() returns false and the list stays
        // empty.
        tables::Database other(folder());
        Dataset d(other, "NAMES");
        d.open();
        QStringList out;
        for (bool more = d.first(); more && !d.eof(); more = d.next())
            out << d.asString("Name") + "/" + d.asString("Town") + "/" + d.asString("Note");
        return out;
    }

    qint64 upperCaseNames(int batch = 500) {
        // Returns the number of records written, not the number visited.
        return names.changeRecords({names.field("Name"), names.field("Town")}, upperCase, batch);
    }

    // The same change made by the engine, text by text.
    qint64 upperCaseNamesByTexts(int batch = 500) {
        return names.changeTexts({names.field("Name"), names.field("Town")}, common::upperCaseText, batch);
    }

    // An empty table again.
    void fresh() {
        // The dataset is closed before its table files are deleted, then the table is made again
        // empty and reopened.
        names.close();
        ASSERT_TRUE(tables::deleteTableFiles(folder(), "NAMES"));
        create(namesLayout());
        names.open();
    }

    qint64 upperCaseNames(Way way, int batch = 500) {
        return way == Way::Records ? upperCaseNames(batch) : upperCaseNamesByTexts(batch);
    }

    std::unique_ptr<QProcess> holdInEdit(qint64 record) {
        auto p = std::make_unique<QProcess>();
        // The probe holds the record in edit once it prints "ready". The tests release it by
        // closing its input and waiting for it to end.
        p->start(QStringLiteral(TABLES_PROBE), {"editrecord", folder(), "NAMES", QString::number(record)});
        EXPECT_TRUE(p->waitForStarted(10000));
        EXPECT_TRUE(p->waitForReadyRead(30000));
        EXPECT_EQ(QString::fromUtf8(p->readLine()).trimmed(), "ready") << p->readAllStandardError().toStdString();
        return p;
    }

    // Whether another program can put a record into edit now.
    bool editableElsewhere(qint64 record) {
        QProcess p;
        p.start(QStringLiteral(TABLES_PROBE), {"editrecord", folder(), "NAMES", QString::number(record)});
        EXPECT_TRUE(p.waitForStarted(10000));
        // No wait result is checked here: a probe that never prints "ready" simply makes the
        // answer false.
        p.waitForReadyRead(30000);
        const bool ready = QString::fromUtf8(p.readLine()).trimmed() == "ready";
        // Closing the probe's input lets it end, so a record it did lock is free again before this
        // returns.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        return ready;
    }

    // Runs the probe to its end; its first line.
    QString run(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TABLES_PROBE), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        // Only the first line of output counts. For example a "change" probe is expected to answer
        // "done".
        return QString::fromUtf8(p.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    }

    tables::Database db;
    // db is declared before names, so it exists when names is constructed with a reference to it.
    Dataset names{db, "NAMES"};
};

TEST_F(ChangeRecords, OnlyRecordsThatChangeAreWrittenSoAnotherProgramsEditOfAnUnchangedOneDoesNotStopTheRun) {
    for (Way way : kWays) {
        SCOPED_TRACE(wayName(way));
        fresh();
        add({{"ACME", "SPRINGFIELD"}, {"beta", "city"}, {"GAMMA", "town"}});
        // Record 1 is locked elsewhere, but upperCase returns false for it, so no write touches
        // it. Only records 2 and 3 are written.
        auto holder = holdInEdit(1);  // already upper case: no write reaches it
        EXPECT_EQ(upperCaseNames(way), 2);
        EXPECT_EQ(stored(), QStringList({"ACME/SPRINGFIELD/", "BETA/CITY/", "GAMMA/TOWN/"}));
        // After the run the dataset is back on the first record.
        EXPECT_TRUE(names.bof() && !names.eof()) << "the dataset ends on its first record";
        // Every name is upper case now, so no record is written.
        EXPECT_EQ(upperCaseNames(way), 0) << "a second run finds nothing to write";
        holder->closeWriteChannel();
        holder->waitForFinished();
    }
}

TEST_F(ChangeRecords, ARecordAnotherProgramHoldsInEditEndsTheRunAndTheRecordsWrittenBeforeItStay) {
    for (Way way : kWays)
        for (int batch : {2, 500}) {
            SCOPED_TRACE(wayName(way));
            SCOPED_TRACE(batch);
            fresh();
            add({{"a", "x"}, {"b", "x"}, {"c", "x"}, {"d", "x"}, {"e", "x"}});
            auto holder = holdInEdit(3);
            try {
                upperCaseNames(way, batch);
                ADD_FAILURE() << "a record held in edit elsewhere was written";
            } catch (const TableError& e) {
                EXPECT_EQ(e.kind(), TableError::Kind::RecordLocked);
            }
            EXPECT_EQ(stored(), QStringList({"A/X/", "B/X/", "c/x/", "d/x/", "e/x/"}));
            holder->closeWriteChannel();
            holder->waitForFinished();
            // Records 1 and 2 are already upper case and are passed over, so only c, d and e are
            // written: 3.
            EXPECT_EQ(upperCaseNames(way, batch), 3) << "the run goes on once the lock is gone";
        }
}

TEST_F(ChangeRecords, TheRunLeavesThisProgramsOwnEditLocksHeldAndFreesTheOthers) {
    for (Way way : kWays) {
        SCOPED_TRACE(wayName(way));
        fresh();
        add({{"a", "x"}, {"b", "x"}, {"c", "x"}, {"d", "x"}});
        // A second dataset of the same program holds record 2 in edit. Its lock must neither stop
        // the run nor be freed by it.
        Dataset editing(db, "NAMES");  // another dataset of this program, holding record 2 in edit
        editing.open();
        ASSERT_TRUE(editing.gotoBookmark(2));
        editing.edit();
        EXPECT_EQ(upperCaseNames(way), 4) << "this program's own edit does not stop its run";
        EXPECT_FALSE(editableElsewhere(2)) << "the edit's lock outlives the run";
        // The run must free the locks it took on records 1, 3 and 4.
        for (qint64 record : {1, 3, 4}) EXPECT_TRUE(editableElsewhere(record)) << record;
        editing.cancel();
        EXPECT_TRUE(editableElsewhere(2));
    }
}

TEST_F(ChangeRecords, WhatAnotherProgramWroteBetweenTheReadAndTheWriteIsNotLost) {
    const struct Case {
        const char* name;
        // probe[1] is empty here and is filled with the test folder at run time, since the folder
        // is known only then.
        QStringList probe;  // run while the first record is being changed
        qint64 written;
        QStringList expected;
    } cases[] = {
        {"a field the run changes: read again and changed again",
         {"change", "", "NAMES", "Town", "changed town"},
         2,
         {"ALPHA/CHANGED TOWN/", "BETA/CITY/"}},
        {"a field the run leaves alone: kept",
         {"change", "", "NAMES", "Note", "noted"},
         2,
         {"ALPHA/OLD/noted", "BETA/CITY/"}},
        {"the record deleted: passed over", {"delete", "", "NAMES"}, 1, {"BETA/CITY/"}},
    };
    // Each case starts from two records, alpha/old and beta/city.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        names.close();
        ASSERT_TRUE(tables::deleteTableFiles(folder(), "NAMES"));
        create(namesLayout());
        names.open();
        add({{"alpha", "old"}, {"beta", "city"}});
        QStringList probe = c.probe;
        probe[1] = folder();
        int calls = 0;
        const qint64 written =
            names.changeRecords({names.field("Name"), names.field("Town")}, [&](QVector<QVariant>& values) {
                // The probe runs only on the first call. When the record is read again because
                // Town changed, the callback runs once more without starting the probe again.
                if (calls++ == 0) {
                    EXPECT_EQ(run(probe), "done");
                }
                // In the first case the re-read record has "changed town", which is upper cased to
                // "CHANGED TOWN". In the second the Note "noted" is kept. In the third the deleted
                // record is passed over, so only beta is written.
                return upperCase(values);
            });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(stored(), c.expected);
    }
}

TEST_F(ChangeRecords, OnlyTheRecordsTheDatasetShowsAreVisited) {
    add({{"a", "one"}, {"b", "two"}, {"c", "one"}});
    const struct Case {
        const char* name;
        std::function<void(Dataset&)> shape;
    } cases[] = {
        {"a filter", [](Dataset& d) { d.setFilter("Town = ?", {"one"}); }},
        {"a range",
         [](Dataset& d) {
             // The range on TOWN limits the dataset to Town "one", as the filter does, so records
             // a and c are shown.
             d.setIndexName("TOWN");
             d.setRange({"one"});
         }},
    };
    for (Way way : kWays)
        for (const Case& c : cases) {
            SCOPED_TRACE(wayName(way));
            SCOPED_TRACE(c.name);
            Dataset shown(db, "NAMES");
            c.shape(shown);
            shown.open();
            // Only a and c are visited and written, 2 in all, and b keeps its lower case.
            EXPECT_EQ(way == Way::Records ? shown.changeRecords({shown.field("Name")}, upperCase)
                                          : shown.changeTexts({shown.field("Name")}, common::upperCaseText),
                      2);
            EXPECT_EQ(stored(), QStringList({"A/one/", "b/two/", "C/one/"}));
            // Lower cases the shown names again and always returns true, so the next loop starts
            // from "a", "b", "c" again.
            shown.changeRecords({shown.field("Name")}, [](QVector<QVariant>& v) {
                v[0] = v[0].toString().toLower();
                return true;
            });
        }
}

TEST_F(ChangeRecords, AKeyThatWouldRepeatAUniqueKeyIsRefusedAndTheRecordsBeforeItStay) {
    for (Way way : kWays)
        for (int batch : {1, 500}) {
            SCOPED_TRACE(wayName(way));
            SCOPED_TRACE(batch);
            fresh();
            // ACME is unchanged and not written, bolt becomes BOLT, and acme would become ACME.
            // That repeats ACME in the unique NAME index, so the run stops with BOLT kept and zed
            // never reached.
            add({{"ACME", "x"}, {"bolt", "x"}, {"acme", "x"}, {"zed", "x"}});
            try {
                if (way == Way::Records)
                    names.changeRecords({names.field("Name")}, upperCase, batch);
                else
                    names.changeTexts({names.field("Name")}, common::upperCaseText, batch);
                ADD_FAILURE() << "a repeated unique key was written";
            } catch (const TableError& e) {
                EXPECT_EQ(e.kind(), TableError::Kind::KeyViolation);
            }
            EXPECT_EQ(stored(), QStringList({"ACME/x/", "BOLT/x/", "acme/x/", "zed/x/"}));
        }
}

TEST_F(ChangeRecords, WithinAUnitOfWorkTheChangesGoWithIt) {
    for (Way way : kWays) {
        SCOPED_TRACE(wayName(way));
        fresh();
        add({{"a", "x"}, {"b", "y"}});
        Dataset other(db, "NAMES");  // another dataset of this program on the table
        other.open();
        ASSERT_EQ(other.asString("Name"), "a");
        for (bool commit : {false, true}) {
            SCOPED_TRACE(commit);
            {
                // The unit of work covers NAMES through the names dataset. Leaving the block
                // without commit undoes the run, so the commit=true round starts again from a/x
                // and b/y and again writes 2.
                tables::UnitOfWork work(db, {"NAMES"}, {&names});
                EXPECT_EQ(upperCaseNames(way, 1), 2);
                // The other dataset sees the change before any commit, since both belong to this
                // program.
                EXPECT_EQ(other.asString("Name"), "A") << "seen by the program's other datasets at once";
                if (commit) work.commit();
            }
            // Only a commit makes the upper case reach the files. Without one the stored text is
            // unchanged.
            EXPECT_EQ(stored(), commit ? QStringList({"A/X/", "B/Y/"}) : QStringList({"a/x/", "b/y/"}));
        }
    }
}

TEST_F(ChangeRecords, TextsTheEngineChangesAreStoredAsAPostStoresThemInEveryScript) {
    const struct Case {
        const char* name;
        const char* before;
        const char* after;  // as stored, and as upperCaseTexts and a post would store it
    } cases[] = {
        {"ASCII", "acme freight co", "ACME FREIGHT CO"},
        {"Latin letters beyond ASCII", "café müller", "CAFÉ MÜLLER"},
        {"Greek and Cyrillic", "αβγ москва", "ΑΒΓ МОСКВА"},
        {"a text the change makes longer than its field", "straße straße strß", "STRASSE STRASSE STRS"},
        {"a text cut before a blank", "abcdefghijklmnopqß x", "ABCDEFGHIJKLMNOPQSS"},
        {"digits and signs only", "42-17 #9", "42-17 #9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        names.append();
        names.setValue("Name", QString::fromUtf8(c.before));
        names.post();
        // Works out what a post would store: upper case by upperCaseTexts, set into the edit
        // buffer and read back, then cancelled so that nothing is written.
        QVector<QVariant> values{names.value("Name")};
        common::upperCaseTexts(values);
        names.edit();
        names.setValue("Name", values[0]);
        const QString posted = names.asString("Name");
        names.cancel();
        // "straße straße strß" becomes "STRASSE STRASSE STRSS" at 21 characters and is cut to 20,
        // "STRASSE STRASSE STRS". In the next case the 20th character is a blank, and the expected
        // text ends without it.
        EXPECT_EQ(posted, QString::fromUtf8(c.after)) << "a post stores it so";
        // When upper case leaves the bytes alone, as for "42-17 #9", no record is written and the
        // count is 0.
        const bool changes = qstrcmp(c.before, c.after) != 0;
        EXPECT_EQ(names.changeTexts({names.field("Name")}, common::upperCaseText), changes ? 1 : 0);
        // Town and Note are empty, so the stored line is the text followed by "//".
        EXPECT_EQ(stored(), QStringList({QString::fromUtf8(c.after) + "//"}));
    }
    // Count is an integer field, and changeTexts throws TableError for it.
    EXPECT_THROW(names.changeTexts({names.field("Count")}, common::upperCaseText), TableError)
        << "a field that holds no text";
}

TEST_F(ChangeRecords, ValuesAreStoredAsAPostStoresThem) {
    add({{"a", "x"}});
    names.changeRecords({names.field("Name"), names.field("Count")}, [](QVector<QVariant>& v) {
        // Texts are cut to the field's 20 characters as a post cuts them: "a name longer than t".
        v[0] = QStringLiteral("a name longer than twenty characters   ");
        v[1] = 42;
        return true;
    });
    EXPECT_EQ(names.asString("Name"), "a name longer than t");
    EXPECT_EQ(names.asInt("Count"), 42);
    // A text that is not a number for the integer field throws TableError, and Count keeps its 42.
    EXPECT_THROW(names.changeRecords({names.field("Count")},
                                     [](QVector<QVariant>& v) {
                                         v[0] = QStringLiteral("no number");
                                         return true;
                                     }),
                 TableError);
    EXPECT_EQ(names.asInt("Count"), 42);
}

}  // namespace
