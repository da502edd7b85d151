/*
 * Adapts a tables::Query to the Pipeline interface. The source steps move the query's cursor,
 * field reads come from its current record, and the record number serves as the bookmark. begin()
 * remembers the record number, and end() moves back to it only for Records::All. Each call checks
 * isOpen() first, so a closed query reads as empty and never moves.
 */
#include "querypipeline.h"

#include "platform/tables/query.h"

namespace report {

QueryPipeline::QueryPipeline(const QString& name, tables::Query& query, Records records)
    : Pipeline(name, records), query_(query) {}

QVariant QueryPipeline::value(const QString& field) const {
    // No current record or no such column gives an invalid QVariant.
    if (!query_.isOpen() || query_.eof() || !hasField(field)) return {};
    return query_.value(field);
}

bool QueryPipeline::hasField(const QString& field) const {
    // Column names match case-insensitively, so "qty" finds a column "QTY".
    for (const QString& c : query_.columnNames())
        if (c.compare(field, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QVariant QueryPipeline::bookmark() const {
    return query_.recNo();
}

void QueryPipeline::gotoBookmark(const QVariant& bookmark) {
    if (query_.isOpen()) query_.moveTo(bookmark.toLongLong());
}

void QueryPipeline::begin() {
    saved_ = query_.isOpen() ? query_.recNo() : 0;
}

void QueryPipeline::end() {
    if (query_.isOpen() && records() == Records::All) query_.moveTo(saved_);
}

bool QueryPipeline::sourceFirst() {
    return query_.isOpen() && query_.first();
}

bool QueryPipeline::sourceNext() {
    return query_.isOpen() && query_.next();
}

bool QueryPipeline::sourceHasRecord() const {
    return query_.isOpen() && !query_.eof();
}

}  // namespace report
