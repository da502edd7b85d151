/*
 * Opens one table file through the table layer and hands out its records as rows of text, each
 * value turned into the fixed format by fieldText. The file's folder is opened as the database and
 * its name as the table.
 */
#include "platform/exchange/tablefilereader.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"

#include <QFileInfo>

namespace exchange {

TableFileReader::TableFileReader(const QString& path, const ExchangeOptions&) {
    const QFileInfo file(path);
    if (!file.isFile()) throw ExchangeError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    try {
        db_ = std::make_unique<tables::Database>(file.absolutePath());
        // Example: /data/people.dbf opens the folder /data and the table people.
        records_ = std::make_unique<tables::Dataset>(*db_, file.completeBaseName());
        records_->open();
    } catch (const tables::TableError& e) {
        throw ExchangeError(QStringLiteral("\"%1\" cannot be read as a table: %2").arg(path, e.message()));
    }
    for (const tables::FieldDef& f : records_->fields()) columns_ << f.name;
}

TableFileReader::~TableFileReader() {
    // The dataset is released before the database it was opened on is disconnected.
    records_.reset();
    if (db_) db_->disconnect();
}

bool TableFileReader::next(QStringList& row) {
    try {
        // The first call moves to the first record, and every later call moves to the next one.
        const bool more = started_ ? records_->next() : records_->first();
        started_ = true;
        if (!more || records_->eof()) return false;
        row.clear();
        for (const tables::FieldDef& f : records_->fields()) row << fieldText(f, records_->value(f.name));
        return true;
    } catch (const tables::TableError& e) {
        throw ExchangeError(QStringLiteral("The table cannot be read: %1").arg(e.message()));
    }
}

}  // namespace exchange
