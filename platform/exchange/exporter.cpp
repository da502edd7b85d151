#include "platform/exchange/exporter.h"

#include "platform/tables/dataset.h"

namespace exchange {

ExportResult exportRows(tables::Dataset& dataset, RowWriter& writer, const std::function<void(qint64)>& progress) {
    dataset.postPending();
    const QVector<tables::FieldDef> fields = dataset.fields();
    writer.begin(fields);
    ExportResult result;
    QVariantList values;
    for (bool more = dataset.first(); more && !dataset.eof(); more = dataset.next()) {
        values.clear();
        for (const tables::FieldDef& f : fields) values << dataset.value(f.name);
        writer.row(values);
        ++result.rowsWritten;
        if (progress) progress(result.rowsWritten);
    }
    writer.finish();
    result.replacedCharacters = writer.replacedCharacters();
    dataset.first();
    return result;
}

}  // namespace exchange
