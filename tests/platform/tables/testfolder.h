// A temporary data folder with small tables for the table-layer tests.
#pragma once

#include "platform/tables/database.h"
#include "platform/tables/layout.h"
#include "platform/tables/table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testing_tables {

using tables::FieldDef;
using tables::FieldType;
using tables::IndexTag;
using tables::TableLayout;

// A bill header and its lines, cut down to what the tests need.
inline TableLayout headerLayout() {
    // Eight fields, and three tags: HBOLNO leads with the bill number and goes on with shipper,
    // date and consignee, which is why a key search gives the number first and the shipper second;
    // HDATE and "CARRIER NO" each cover one field. The tag name with a space is what setIndexName
    // is given as it stands.
    return {"BOLH",
            {{"HBOLNO", FieldType::Integer},
             {"HShipperNo", FieldType::Char, 10},
             {"HDate", FieldType::Date},
             {"HConsignedto", FieldType::Char, 40},
             {"HFlag01", FieldType::Char, 1},
             {"HTotalWeight", FieldType::Double},
             {"HB01", FieldType::Logical},
             {"HCarrierNo", FieldType::Char, 10}},
            {{"HBOLNO", {"HBOLNO", "HShipperNo", "HDate", "HConsignedto"}, true},
             {"HDATE", {"HDate"}, false},
             {"CARRIER NO", {"HCarrierNo"}, false}}};
}

inline TableLayout linesLayout() {
    // DLno is the only AutoInc field; both tags start with bill number and shipper, and DBOLNO
    // adds the line number after them.
    return {"BOLD",
            {{"DBolNo", FieldType::Integer},
             {"DShipperNo", FieldType::Char, 10},
             {"DLno", FieldType::AutoInc},
             {"DQty", FieldType::Double},
             {"DUM", FieldType::Char, 4},
             {"DDesc", FieldType::Char, 75},
             {"DWeight", FieldType::Double}},
            {{"DBOLNO1", {"DBolNo", "DShipperNo"}, false}, {"DBOLNO", {"DBolNo", "DShipperNo", "DLno"}, false}}};
}

inline TableLayout counterLayout() {
    // One row per shipper, found through the SDFT tag on Cshpno; CNxtBolNo is the counter the
    // tests seed and read back.
    return {"CTRL",
            {{"Cshpno", FieldType::Char, 10}, {"CoName", FieldType::Char, 40}, {"CNxtBolNo", FieldType::Integer}},
            {{"SDFT", {"Cshpno"}, false}}};
}

// Each test gets a fresh QTemporaryDir, which is removed with its contents when the fixture is
// destroyed, so no table file carries over from one test to the next.
class TablesTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the test before a subclass's SetUp goes on to create tables in a
    // folder that does not exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString folder() const { return dir.path(); }
    // Writes the table files straight into the test folder, the same path the fixtures later
    // connect a Database to.
    void create(const TableLayout& layout) { tables::createTable(folder(), layout); }

    QTemporaryDir dir;
};

}  // namespace testing_tables
