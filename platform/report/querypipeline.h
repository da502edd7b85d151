// A pipeline over an open tables::Query (the productivity and product queries).
#pragma once

#include "pipeline.h"

namespace tables {
class Query;
}

namespace report {

// Holds the query by reference, so the query must outlive the pipeline; the pipeline neither opens
// nor closes it.
class QueryPipeline : public Pipeline {
public:
    QueryPipeline(const QString& name, tables::Query& query, Records records = Records::All);

    // The same query the pipeline steps, so moving it moves the pipeline's current record.
    tables::Query& query() const { return query_; }

    QVariant value(const QString& field) const override;
    bool hasField(const QString& field) const override;
    QVariant bookmark() const override;
    void gotoBookmark(const QVariant& bookmark) override;
    void begin() override;
    void end() override;

protected:
    bool sourceFirst() override;
    bool sourceNext() override;
    bool sourceHasRecord() const override;

private:
    tables::Query& query_;
    // The record number taken by begin() and put back by end(); 0 when the query was closed at
    // begin().
    qint64 saved_ = 0;
};

}  // namespace report
