// The reads of one screen update (a grid's window, a navigator's buttons, a filter applied and
// shown) share one read transaction of the dataset's file: one lock of the file instead of one per
// statement. Nothing is begun when a transaction already runs on the dataset's connection or
// covers its table; a read transaction has nothing to keep, so ending it never fails.
#pragma once

#include "platform/tables/dataset.h"

namespace ui {

class ReadingScope {
public:
    explicit ReadingScope(tables::Dataset* dataset) {
        if (!dataset || !dataset->isOpen()) return;
        try {
            if (dataset->database().beginReading(dataset->tableName())) {
                db_ = &dataset->database();
                table_ = dataset->tableName();
            }
        } catch (...) {
            // Without a shared transaction every read takes its own lock, as it always may.
        }
    }
    ~ReadingScope() {
        if (db_) db_->endReading(table_);
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    tables::Database* db_ = nullptr;
    QString table_;
};

}  // namespace ui
