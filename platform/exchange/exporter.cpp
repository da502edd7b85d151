#include "platform/exchange/exporter.h"

#include "platform/tables/dataset.h"

namespace exchange {

ExportResult exportRows(tables::Dataset& dataset, RowWriter& writer, const std::function<void(qint64)>& progress) {
    dataset.postPending();
    const QVector<tables::FieldDef> fields = dataset.fields();
    writer.begin(fields);
    QVector<tables::FieldHandle> handles;
    for (const tables::FieldDef& f : fields) handles << dataset.field(f.name);
    ExportResult result;
    // One list for every row: the writers take the values as they are and keep none of them.
    QVariantList values(fields.size());
    for (bool more = dataset.first(); more && !dataset.eof(); more = dataset.next()) {
        for (qsizetype i = 0; i < handles.size(); ++i) values[i] = dataset.value(handles[i]);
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
