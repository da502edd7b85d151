// The tables the table benchmarks work on, cut down from the program's own: the bill header with
// 20 fields and three tags, and the shippers' counter.
#pragma once

#include "platform/tables/layout.h"

namespace benchlayouts {

using tables::FieldDef;
using tables::FieldType;
using tables::TableLayout;

// Width stays 0 for the types that take none (Integer, Date, Double and the rest); only Char
// fields pass one.
inline FieldDef field(const char* name, FieldType type, int width = 0) {
    return FieldDef{QString::fromLatin1(name), type, width, 0};
}

// The field order is the order of the values in the benchmarks' rows and of their plain INSERT
// columns, so a field added or moved here must be added or moved there too.
inline TableLayout headerLayout() {
    TableLayout l;
    l.name = QStringLiteral("BOLH");
    l.fields = {
        field("HBOLNO", FieldType::Integer),
        field("HShipperNo", FieldType::Char, 10),
        field("HDate", FieldType::Date),
        field("HConsignedto", FieldType::Char, 40),
        field("HConsAddr1", FieldType::Char, 40),
        field("HConsAddr2", FieldType::Char, 40),
        field("HConsCity", FieldType::Char, 25),
        field("HConsState", FieldType::Char, 2),
        field("HConsZip", FieldType::Char, 10),
        field("HShipName", FieldType::Char, 40),
        field("HShipAddr1", FieldType::Char, 40),
        field("HCarrierNo", FieldType::Char, 10),
        field("HCarrierName", FieldType::Char, 40),
        field("HProNo", FieldType::Char, 20),
        field("HFlag01", FieldType::Char, 1),
        field("HTotQty", FieldType::Double),
        field("HTotWeight", FieldType::Double),
        field("HFreight", FieldType::CurDouble),
        field("HCODAmt", FieldType::CurDouble),
        field("HPrepaid", FieldType::Logical),
    };
    // The four fields of HBOLNO are the ORDER BY of the plain side's header reads, so both sides
    // step the headers in the same order.
    l.tags = {
        {QStringLiteral("HBOLNO"), {"HBOLNO", "HShipperNo", "HDate", "HConsignedto"}, true},
        {QStringLiteral("HDATE"), {"HDate"}, false},
        {QStringLiteral("CONSANDDATE"), {"HConsignedto", "HDate"}, false},
    };
    return l;
}

// The counter table holds one record per shipper, found by Cshpno; the counter figures read
// CNxtBolNo and raise it by one.
inline TableLayout controlLayout() {
    TableLayout l;
    l.name = QStringLiteral("CTRL");
    l.fields = {field("Cshpno", FieldType::Char, 10), field("CNxtBolNo", FieldType::Integer)};
    l.tags = {{QStringLiteral("CSHPNO"), {"Cshpno"}, true}};
    return l;
}

}  // namespace benchlayouts
