/*
 * Reads one table of an Access database through mdbtools into rows of text. The constructor opens
 * the file, reads the catalog and takes the first user table whose name matches the options'
 * sheet, or the first user table when no sheet is given. It then binds a fixed-size buffer to each
 * column and fetches every row, turning yes/no and date columns into the fixed format. The first
 * row holds the column names, and the whole list goes to setRows.
 */
#include "platform/exchange/accessreader.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"

#include <QDate>
#include <QFile>
#include <mdbtools.h>

#include <memory>
#include <vector>

namespace exchange {

AccessReader::AccessReader(const QString& path, const ExchangeOptions& options) {
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        throw ExchangeError(QStringLiteral("The file \"%1\" is not an Access database that can be read.").arg(path));
    // From here the handle is closed on every exit, including each throw below.
    std::unique_ptr<MdbHandle, void (*)(MdbHandle*)> hold(mdb, mdb_close);
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        throw ExchangeError(QStringLiteral("The tables of \"%1\" cannot be read.").arg(path));
    QString name;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // System tables and other catalog objects are never chosen, even when their name matches
        // the sheet.
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
        const QString table = QString::fromUtf8(entry->object_name);
        if (options.sheet.isEmpty() || table.compare(options.sheet, Qt::CaseInsensitive) == 0) {
            name = table;
            break;
        }
    }
    if (name.isEmpty())
        throw ExchangeError(options.sheet.isEmpty()
                                ? QStringLiteral("The file \"%1\" holds no table.").arg(path)
                                : QStringLiteral("The file \"%1\" holds no table \"%2\".").arg(path, options.sheet));
    QByteArray tableName = name.toUtf8();
    MdbTableDef* table = mdb_read_table_by_name(mdb, tableName.data(), MDB_TABLE);
    if (!table) throw ExchangeError(QStringLiteral("The table \"%1\" cannot be read.").arg(name));
    // Declared after hold, so it is destroyed first: the table definition is freed before the
    // database it came from is closed.
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> holdTable(table, mdb_free_tabledef);
    // This format makes dates start with YYYY-MM-DD, which the ISO parse of the first ten
    // characters below depends on.
    mdb_set_date_fmt(mdb, "%Y-%m-%d");
    // Booleans come back as numbers, so the "0" test below tells false from true.
    mdb_set_boolean_fmt_numbers(mdb);
    mdb_read_columns(table);
    mdb_rewind_table(table);

    const int columns = int(table->num_cols);
    // Each data() call below detaches its element from the shared copy, so every column binds its
    // own buffer. Neither vector is resized afterwards, so the bound pointers stay valid.
    std::vector<QByteArray> bound(size_t(columns), QByteArray(MDB_BIND_SIZE, '\0'));
    std::vector<int> lengths(size_t(columns), 0);
    QStringList names;
    QVector<int> types;
    for (int c = 0; c < columns; ++c) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        names << QString::fromUtf8(column->name);
        types << column->col_type;
        mdb_bind_column(table, c + 1, bound[size_t(c)].data(), &lengths[size_t(c)]);
    }
    QVector<QStringList> rows;
    rows << names;
    while (mdb_fetch_row(table)) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            const QString text =
                decodeText(QByteArray(bound[size_t(c)].constData(), std::min(lengths[size_t(c)], MDB_BIND_SIZE)));
            // An empty value becomes a null cell whatever the column type, before the bool and
            // date handling.
            if (text.isEmpty()) {
                row << QString();
            } else if (types[c] == MDB_BOOL) {
                row << formatBool(text != QLatin1String("0"));
            } else if (types[c] == MDB_DATETIME) {
                const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
                // A date that does not parse is kept as the text mdbtools gave.
                row << (d.isValid() ? formatDate(d) : text);
            } else {
                row << text;
            }
        }
        rows << row;
    }
    setRows(std::move(rows), true);
}

}  // namespace exchange
