// The rebuild of one table file: its records copied into a fresh file beside it, in physical order
// and without using any index, every value kept (AutoInc numbers and the next number to give
// too); the index tags created after the copy; the record counts compared; then the fresh file
// takes the old one's name. Any failure leaves the old file as it was, with its indexes.
#pragma once

#include "platform/tables/layout.h"

#include <QString>
#include <stdexcept>

namespace reindexer {

class RebuildError : public std::runtime_error {
public:
    explicit RebuildError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Rebuilds the table file `tableFile` of `folder`, whose stored layout is `stored`, with the index
// tags `tags`. The caller holds the table exclusively and keeps no connection to the file open.
// Throws RebuildError (or the table layer's TableError) and then leaves the file untouched.
void rebuildTableFile(const QString& folder, const QString& tableFile, const tables::TableLayout& stored,
                      const QVector<tables::IndexTag>& tags);

// Deletes index files (".adi", any letter case) of a table left in the folder by older versions.
void deleteStaleIndexFiles(const QString& folder, const QString& table);

}  // namespace reindexer
