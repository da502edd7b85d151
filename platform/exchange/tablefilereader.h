// This system's own table files as a source: the records of one table file, read through the
// table layer from the folder it lies in, each value in the fixed format of exchanged files.
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

#include <memory>

namespace tables {
class Database;
class Dataset;
}  // namespace tables

namespace exchange {

class TableFileReader : public RowReader {
public:
    // ExchangeError when the file is no readable table.
    TableFileReader(const QString& path, const ExchangeOptions& options);
    ~TableFileReader() override;

    QStringList columns() const override { return columns_; }
    bool next(QStringList& row) override;

private:
    std::unique_ptr<tables::Database> db_;
    std::unique_ptr<tables::Dataset> records_;
    QStringList columns_;
    bool started_ = false;
};

}  // namespace exchange
