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
    const bool cells = writer.takesCells();
    for (bool more = dataset.first(); more && !dataset.eof(); more = dataset.next()) {
        if (cells) {
            // Text fields straight from the record as read, the others as values.
            QByteArrayView text;
            for (qsizetype i = 0; i < handles.size(); ++i) {
                if (dataset.textBytes(handles[i], &text))
                    writer.textCell(i, text);
                else
                    writer.valueCell(i, dataset.value(handles[i]));
            }
            writer.endRow();
        } else {
            for (qsizetype i = 0; i < handles.size(); ++i) values[i] = dataset.value(handles[i]);
            writer.row(values);
        }
        ++result.rowsWritten;
        if (progress) progress(result.rowsWritten);
    }
    writer.finish();
    result.replacedCharacters = writer.replacedCharacters();
    dataset.first();
    return result;
}

}  // namespace exchange
