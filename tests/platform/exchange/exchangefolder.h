// A temporary folder with one small table of every field type the exchanged files carry.
#pragma once

#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/table.h"
#include "tests/support/qtprinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace exchangetest {

using tables::FieldType;

// Layout of the ITEM table with one field for each type the exports handle. Length 10 and 40 are
// given for the two Char fields, and 19 for IPro, which the tests fill with 19-digit values. The
// last list holds one index, named INAME, over IName.
inline tables::TableLayout itemLayout() {
    return {"ITEM",
            {{"IName", FieldType::Char, 10},
             {"IShipped", FieldType::Date},
             {"IPro", FieldType::Numeric, 19},
             {"IHazmat", FieldType::Logical},
             {"IWeight", FieldType::Double},
             {"ICount", FieldType::Integer},
             {"INote", FieldType::Char, 40}},
            {{"INAME", {"IName"}, true}}};
}

class ExchangeTest : public ::testing::Test {
protected:
    // The table is created on disk before the database connects and the dataset opens, so items
    // can be used as soon as each test starts. An invalid temporary folder ends SetUp before any
    // file is written.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tables::createTable(dir.path(), itemLayout());
        db.connect(dir.path());
        items.open();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // ASSERT_TRUE in a void helper returns only from this helper, so a caller goes on after a
    // failed open.
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(path(name));
        // A file that cannot be opened reads as an empty array, so a missing file and an empty one
        // compare alike.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Removes every item.
    void emptyItems() {
        // The dataset is closed before the table is opened Exclusive. The inner scope ends the
        // Table's life before items is opened again.
        items.close();
        {
            tables::Table table(db, "ITEM");
            table.open(tables::ShareMode::Exclusive);
            table.empty();
        }
        items.open();
    }
    // Appends an item with its name and the given values.
    void addItem(const QString& name, const QVariantList& rest = {}) {
        items.append();
        items.setValue("IName", name);
        // The values in rest fill these fields in order, so a shorter list leaves the later fields
        // unset; IName always comes from name.
        const QStringList fields{"IShipped", "IPro", "IHazmat", "IWeight", "ICount", "INote"};
        for (int i = 0; i < rest.size(); ++i) items.setValue(fields[i], rest[i]);
        items.post();
    }

    QTemporaryDir dir;
    tables::Database db;
    // items is built from db, and members are initialized in declaration order, so db must stay
    // declared above it.
    tables::Dataset items{db, "ITEM"};
};

}  // namespace exchangetest
