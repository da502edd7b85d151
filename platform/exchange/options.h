// The choices of one import or export run beyond file and mapping, as a preset keeps them.
#pragma once

#include <QMap>
#include <QString>
#include <QVector>

namespace exchange {

struct ExchangeOptions {
    char delimiter = ',';   // delimited text
    char quote = '"';       // delimited text
    bool titleRow = false;  // the first row names the columns (import) / a title row is written (export)
    QVector<int> widths;    // fixed-width text: the width of each column in characters
    QString sheet;          // workbooks: the sheet to read (empty: the first)
    QString tableName;      // SQL script and similar outputs: the table named in the statements

    QMap<QString, QString> toMap() const;
    static ExchangeOptions fromMap(const QMap<QString, QString>& map);
    bool operator==(const ExchangeOptions&) const = default;
};

}  // namespace exchange
