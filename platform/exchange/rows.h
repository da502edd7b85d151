// Every reader and writer of an exchanged file works through one row interface: a reader gives
// the source's column names and then its rows as texts in the fixed format; a writer takes the
// columns (named and typed as the table holds them) and then the rows as stored values.
#pragma once

#include "platform/tables/layout.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace exchange {

class RowReader {
public:
    virtual ~RowReader() = default;
    // The names of the source's columns (its title row, or "Column 1", "Column 2", ...).
    virtual QStringList columns() const = 0;
    // The next row, its cells in the order of columns() (missing cells empty). False at the end.
    // ExchangeError when the source cannot be read.
    virtual bool next(QStringList& row) = 0;
};

class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual void begin(const QVector<tables::FieldDef>& columns) = 0;
    virtual void row(const QVariantList& values) = 0;
    // A row cell by cell instead of row(), for a writer that takes a text cell as the file holds
    // it (UTF-8, without a converted copy): cells in column order, then endRow().
    virtual bool takesCells() const { return false; }
    virtual void textCell(qsizetype, QByteArrayView) {}
    virtual void valueCell(qsizetype, const QVariant&) {}
    virtual void endRow() {}
    // Completes the output. ExchangeError when it cannot be written.
    virtual void finish() = 0;
    // Characters outside the output's character set, written as "?".
    virtual qint64 replacedCharacters() const { return 0; }
};

// "Column 1" ... "Column n".
QStringList numberedColumns(int count);

}  // namespace exchange
