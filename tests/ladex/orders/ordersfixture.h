// A seeded data folder with the order import over it: the data module, the bill commands and
// their numbers for orders (the keyed-number form scripted), and helpers that write order files
// and rows of the import file.
#pragma once

#include "tests/support/seededfolder.h"
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/ordernumbering.h"
#include "ladex/orders/orderimport.h"
#include "ladex/startup/tdm.h"
#include "platform/exchange/importer.h"
#include "platform/exchange/mapping.h"
#include "platform/exchange/textreaders.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

inline const QDate kOrdersToday(2026, 4, 7);

class OrdersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath("data");
        ASSERT_TRUE(QDir().mkpath(folder));
        seedFolder(dm, folder);
        for (tables::Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbflpw, &dm.dbimpbol}) ds->open();
        dm.dbimpbol.setIndexName("SONO");
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        ASSERT_TRUE(dm.dbflpw.first());
        commands.setClock([] { return kOrdersToday; });
        numbers = std::make_unique<ladex::BillOrderNumbers>(commands, [this] { return keyed ? keyed() : 0; });
    }

    std::unique_ptr<ladex::OrderImport> makeImport() {
        auto import = std::make_unique<ladex::OrderImport>(dm, state, messages, *numbers);
        import->setClock([] { return kOrdersToday;
    });
    return import;
}

    // The keyed-number form, scripted: it makes the bill of the number given, as OK does.
    void keyIn(const QString& number) {
    keyed = [this, number] { return commands.enterKeyedNumber(number); };
}

void setSwitch(tables::Dataset& ds, const QString& field, const QVariant& value) {
    ds.edit();
    ds.setValue(field, value);
    ds.post();
}

// A delimited file with a title row.
QString writeFile(const QString& name, const QStringList& lines) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines.join("\n").toUtf8() + "\n");
    return path;
}

// The file into the import file as the wizard runs it: its columns by name, then the pass.
ladex::OrderImport::FileOutcome importCsv(const QString& path) {
    auto import = makeImport();
    const auto outcome = import->importFile([&](tables::Dataset& rows) -> std::optional<exchange::ImportResult> {
        exchange::ExchangeOptions options;
        options.titleRow = true;
        exchange::DelimitedReader reader(path, options);
        return exchange::importRows(reader, exchange::mappingByName(reader.columns(), rows.fields()), rows);
    });
    import->upperCasePass();
    return outcome;
}

// Rows straight into the import file.
void addRow(const QVariantMap& values) {
    tables::Dataset rows(dm.AdsConnection1, "IMPBOL");
    rows.open();
    rows.append();
    for (auto it = values.begin(); it != values.end(); ++it) rows.setValue(it.key(), it.value());
    rows.post();
}
// An order of `lines` rows of quantity 1 and weight 10.
void addOrder(const QString& sono, int lines = 1, const QVariantMap& extra = {}) {
    for (int i = 0; i < lines; ++i) {
        QVariantMap row{{"Sono", sono},
                        {"Name", "CONSIGNEE " + sono},
                        {"Qty", 1.0},
                        {"Weight", 10.0},
                        {"ItemDesc", QString("ITEM %1").arg(i + 1)}};
        for (auto it = extra.begin(); it != extra.end(); ++it) row.insert(it.key(), it.value());
        addRow(row);
    }
}

qint64 count(const QString& sql, const QVariantMap& params = {}) {
    tables::Query q(dm.AdsConnection1, sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    const qint64 n = q.first() ? q.value(0).toLongLong() : -1;
    q.close();
    return n;
}
qint64 importRows() {
    return count("SELECT count(*) FROM impbol");
}
qint64 bills() {
    return count("SELECT count(*) FROM bolh");
}
// The bill of a sales order: its number, 0 when there is none; fails on two.
qint64 billOf(const QString& sono) {
    tables::Query q(dm.AdsConnection1, "SELECT \"HBOLNO\" FROM bolh WHERE \"HOurOrderNo\" = :sono");
    q.setParam("sono", sono);
    q.open();
    qint64 n = 0, found = 0;
    for (bool more = q.first(); more; more = q.next()) {
        n = q.value(0).toLongLong();
        ++found;
    }
    q.close();
    EXPECT_LE(found, 1) << sono.toStdString();
    return n;
}
QVariantMap bill(qint64 bolNo, const QString& shipper = "1") {
    tables::Dataset h(dm.AdsConnection1, "BOLH");
    h.setIndexName("HBOLNO");
    h.open();
    if (!h.findKey({bolNo, shipper})) return {};
    return ladex::recordOf(h);
}
QList<QVariantMap> lines(qint64 bolNo, const QString& shipper = "1") {
    tables::Dataset d(dm.AdsConnection1, "BOLD");
    d.setIndexName("DBOLNO");
    d.setRange({bolNo, shipper});
    d.open();
    QList<QVariantMap> out;
    for (bool more = d.first(); more; more = d.next()) out << ladex::recordOf(d);
    return out;
}

QTemporaryDir dir;
QString folder;
ladex::ProgramState state;
ui::ScriptedMessageService messages;
ladex::TDM dm{state, messages};
ladex::BillCommands commands{dm, state, messages};
std::function<qint64()> keyed;
std::unique_ptr<ladex::BillOrderNumbers> numbers;
};  // namespace testsupport

}  // namespace testsupport
