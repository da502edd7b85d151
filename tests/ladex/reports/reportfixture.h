// A seeded data folder with two shippers whose bills cross a year end, equal bill numbers in both
// shippers, and lines with lots and product IDs; the rows are kept here too so that tests compute
// what a report must hold.
#pragma once

#include "ladex/startup/tdm.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/support/seededfolder.h"

#include <QDate>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace reportfixture {

// One row of the BOLH header table. SetUp writes each field to its H column and derives HPRO and
// HTrailerNo from no, so bill 1003 gets "PRO1003" and "TR1003".
struct Bill {
    const char* shipper;
    int no;
    QDate date;
    const char* consignee;
    const char* carrier;
    double pcs;
    double weight;
    const char* per;  // HShipperPer
};

// One row of the BOLD line table, tied to its bill by the pair of shipper and bill number. SetUp
// stores DWeight as qty times 10, so a line of 7 weighs 70.
struct Line {
    const char* shipper;
    int bill;
    double qty;
    const char* desc;
    const char* prodId;
    const char* lot;
};

// Six bills: shipper "1" holds 1001 to 1004 and shipper "2" holds 1003 and 1005, so number 1003
// exists twice on 2025-01-02 with different consignees. Dates run from 2024-12-30 to 2025-01-15
// across the year end, and bill 1002 has an empty carrier. The vector is a function-local static,
// so pointers into it stay valid for the whole run.
inline const QVector<Bill>& bills() {
    static const QVector<Bill> b{
        {"1", 1001, QDate(2024, 12, 30), "O'NEIL", "FAST LINES", 5, 100, "AL"},
        {"1", 1002, QDate(2024, 12, 31), "BAKER", "", 3, 60, "BO"},
        {"1", 1003, QDate(2025, 1, 2), "O'NEIL", "FAST LINES", 7, 140, "AL"},
        {"1", 1004, QDate(2025, 1, 15), "ZED", "SLOW CO", 2, 20, "BO"},
        {"2", 1003, QDate(2025, 1, 2), "BAKER", "FAST LINES", 4, 80, "CY"},
        {"2", 1005, QDate(2024, 12, 31), "O'NEIL", "SLOW CO", 1, 10, "AL"},
    };
    return b;
}

// Seven lines, at least one per bill. W1 is always WIDGETS and G1 always GADGETS, which gives W1 a
// quantity of 2+7+2+4 = 15 and G1 a quantity of 3+3+1 = 7. Lot L100 is on three lines, L200 on two
// and an empty lot on two.
inline const QVector<Line>& lines() {
    static const QVector<Line> l{
        {"1", 1001, 2, "WIDGETS", "W1", "L100"}, {"1", 1001, 3, "GADGETS", "G1", "L200"},
        {"1", 1002, 3, "GADGETS", "G1", ""},     {"1", 1003, 7, "WIDGETS", "W1", "L100"},
        {"1", 1004, 2, "WIDGETS", "W1", ""},     {"2", 1003, 4, "WIDGETS", "W1", "L100"},
        {"2", 1005, 1, "GADGETS", "G1", "L200"},
    };
    return l;
}

// Searches on both shipper and number because a number alone is ambiguous: billOf("1", 1003) finds
// O'NEIL while billOf("2", 1003) finds BAKER. It returns a pointer into the static vector, or
// nullptr when no bill matches.
inline const Bill* billOf(const QString& shipper, int no) {
    for (const Bill& b : bills())
        if (shipper == QLatin1String(b.shipper) && b.no == no) return &b;
    return nullptr;
}

class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Settings are read and written under this test's temporary folder.
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        // The seeded control table must already hold shipper "1". It is renamed so that reports
        // print a known company name.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        dm.dbctrl.edit();
        dm.dbctrl.setValue("CoName", "FIRST SHIPPER");
        dm.dbctrl.post();
        testsupport::appendRecord(dm.dbctrl, {{"Cshpno", "2"}, {"CoName", "SECOND SHIPPER"}});
        tables::Dataset h(dm.AdsConnection1, "BOLH");
        h.open();
        for (const Bill& b : bills()) {
            h.append();
            h.setValue("HShipperNo", b.shipper);
            h.setValue("HBOLNO", b.no);
            h.setValue("HDate", b.date);
            h.setValue("HConsignedto", b.consignee);
            h.setValue("HCarrierName", b.carrier);
            h.setValue("HTotalPcs", b.pcs);
            h.setValue("HTotalWeight", b.weight);
            h.setValue("HShipperPer", b.per);
            h.setValue("HPRO", QStringLiteral("PRO%1").arg(b.no));
            h.setValue("HTrailerNo", QStringLiteral("TR%1").arg(b.no));
            h.post();
        }
        h.close();
        tables::Dataset d(dm.AdsConnection1, "BOLD");
        d.open();
        for (const Line& l : lines()) {
            d.append();
            d.setValue("DShipperNo", l.shipper);
            d.setValue("DBolNo", l.bill);
            d.setValue("DQty", l.qty);
            d.setValue("DDesc", l.desc);
            d.setValue("DProdID", l.prodId);
            d.setValue("DMCFC", l.lot);
            d.setValue("DWeight", l.qty * 10);
            d.post();
        }
        d.close();
        // Locates shipper "1" again so that the control dataset stands on the first shipper,
        // whatever record the append of shipper "2" left current.
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        state.CurrentShipperNo = "1";
        // The main bill dataset ends filtered to shipper "1" and on its last record. The
        // cancelled-save test expects bill 1004 to be current here after a run.
        dm.dbbolh.setFilter("HShipperNo = ?", {"1"});
        dm.dbbolh.last();
    }

    // The connection closes before the members are destroyed. dir is declared first, so it is
    // destroyed last, after dm.
    void TearDown() override { dm.disconnect(); }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    // Declared after state and messages, which it takes in its initializer, so both are
    // constructed before it.
    ladex::TDM dm{state, messages};
};

// Workbook tests skip when no unzip program is on the PATH.
inline bool haveUnzip() {
    return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
}

// Runs unzip -p, which writes one archive member to standard output, and decodes that output as
// UTF-8. A missing member or a failed start yields an empty string.
inline QString unzipped(const QString& file, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The cells of the first sheet of an .xlsx by reference ("A1"), shared strings resolved.
inline QHash<QString, QString> readCells(const QString& file) {
    // Shared strings are collected in document order, and a cell of type "s" holds an index into
    // this list.
    QStringList shared;
    QXmlStreamReader s(unzipped(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t"))
            shared << s.readElementText();
    QHash<QString, QString> cells;
    QXmlStreamReader x(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // ref and type are kept from the last cell start until its value element arrives. A cell with
    // no value element gets no entry.
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // For a B3 cell of type "s" whose value is 4, B3 maps to the fifth shared string. An
            // index past the list gives an empty string, and cells of other types keep their raw
            // text.
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
    }
    return cells;
}

// The rows of a sheet as lists of cell texts (column A first); empty cells are "".
inline QVector<QStringList> readRows(const QString& file) {
    const QHash<QString, QString> cells = readCells(file);
    // The grid's size comes from the largest row number and the widest column reference among the
    // filled cells.
    int rows = 0, cols = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QString& ref = it.key();
        int i = 0;
        while (i < ref.size() && ref[i].isLetter()) ++i;
        rows = std::max(rows, ref.mid(i).toInt());
        // Column letters count from one, and at most two letters are read: "C" gives 3 and "AB"
        // gives 26*1 + 2 = 28.
        cols = std::max(
            cols, i == 1 ? ref[0].unicode() - 'A' + 1 : 26 * (ref[0].unicode() - 'A' + 1) + ref[1].unicode() - 'A' + 1);
    }
    // Every row is padded to the full width with empty strings, and rows that have no cells stay
    // all empty.
    QVector<QStringList> out(rows, QStringList(cols));
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QString& ref = it.key();
        int i = 0;
        while (i < ref.size() && ref[i].isLetter()) ++i;
        // The same decoding, zero-based: "C5" lands at row index 4, column 2, and "AA" lands at
        // column 26.
        const int col = i == 1 ? ref[0].unicode() - 'A' : 26 * (ref[0].unicode() - 'A' + 1) + ref[1].unicode() - 'A';
        out[ref.mid(i).toInt() - 1][col] = it.value();
    }
    return out;
}

}  // namespace reportfixture
