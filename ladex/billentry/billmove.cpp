#include "ladex/billentry/billmove.h"

#include "common/codes.h"
#include "ladex/billentry/billnumbering.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/unitofwork.h"

#include <QVector>

namespace ladex {

using tables::Dataset;

namespace {

QVector<QVariant> valuesOf(const Dataset& ds) {
    QVector<QVariant> values;
    values.reserve(ds.fields().size());
    for (const tables::FieldDef& f : ds.fields()) values << ds.value(f.name);
    return values;
}

// Writes the values by position into the record being inserted; the engine numbers AutoInc
// fields itself.
void writeValues(Dataset& ds, const QVector<QVariant>& values) {
    const QVector<tables::FieldDef>& fields = ds.fields();
    for (int i = 0; i < fields.size() && i < values.size(); ++i)
        if (fields[i].type != tables::FieldType::AutoInc) ds.setValue(fields[i].name, values[i]);
}

}  // namespace

BillMove::BillMove(TDM& dm) : dm_(dm) {}

qint64 BillMove::move(qint64 bolNo, const QString& fromShipper) {
    const QString target = dm_.dbctrl.asString(QStringLiteral("Cshpno"));
    if (target.isEmpty() || target == fromShipper) return 0;

    tables::Database& db = dm_.AdsConnection1;
    const QString headerTable = dm_.dbbolh.tableName();
    const QString lineTable = dm_.dbbold.tableName();
    // Every field of the files, whatever the data module's datasets leave out.
    Dataset oldHeader(db, headerTable);
    oldHeader.setIndexName(QStringLiteral("HBOLNO"));
    Dataset oldLines(db, lineTable);
    oldLines.setIndexName(QStringLiteral("DBOLNO"));
    oldLines.setRange({bolNo, fromShipper});
    Dataset newHeader(db, headerTable);
    Dataset newLines(db, lineTable);
    for (Dataset* ds : {&oldHeader, &oldLines, &newHeader, &newLines}) ds->open();

    BillNumbering numbering(dm_);
    QStringList held = numbering.numberingTables();
    held << lineTable;
    qint64 n = 0;
    {
        tables::UnitOfWork work(db, held, {&oldHeader, &oldLines, &newHeader, &newLines, &dm_.dbctrl, &dm_.dbsys});
        // The bill as the tables hold it now, read while they are held: what is written is what
        // is deleted.
        if (!oldHeader.findKey({bolNo, fromShipper}))
            throw tables::TableError(
                tables::TableError::Kind::RecordDeleted, headerTable,
                QStringLiteral("Bill %1 of shipper %2 no longer exists").arg(bolNo).arg(fromShipper));
        const QVector<QVariant> header = valuesOf(oldHeader);
        QVector<QVector<QVariant>> lines;
        for (bool more = oldLines.first(); more; more = oldLines.next()) lines << valuesOf(oldLines);

        n = numbering.takeNext();

        newHeader.append();
        writeValues(newHeader, header);
        newHeader.setValue(QStringLiteral("HBOLNO"), n);
        newHeader.setValue(QStringLiteral("HShipperNo"), target);
        newHeader.setValue(QStringLiteral("HDate"), today());
        newHeader.setValue(common::field::kBillStatus, QString(common::status::kCopied));
        newHeader.post();
        if (afterHeader_) afterHeader_();

        // The lines in their order; the table numbers them again.
        for (const QVector<QVariant>& line : std::as_const(lines)) {
            newLines.append();
            writeValues(newLines, line);
            newLines.setValue(QStringLiteral("DBolNo"), n);
            newLines.setValue(QStringLiteral("DShipperNo"), target);
            newLines.post();
        }

        tables::Query deleteLines(
            db, QStringLiteral("DELETE FROM bold WHERE \"DBolNo\" = :bolno AND \"DShipperNo\" = :shipper"));
        deleteLines.setParam(QStringLiteral("bolno"), bolNo);
        deleteLines.setParam(QStringLiteral("shipper"), fromShipper);
        deleteLines.execSql();
        // Refused while another workstation holds the bill in edit.
        oldHeader.deleteRecord();
        work.commit();
    }
    // The counters as the move left them.
    for (Dataset* ds : {&dm_.dbctrl, &dm_.dbsys})
        if (ds->isOpen() && ds->bookmark() != 0 && ds->state() == Dataset::State::Browse) ds->refresh();
    return n;
}

}  // namespace ladex
