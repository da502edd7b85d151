/*
 * Writes one worksheet with libxlsxwriter. The constructor opens the workbook and its date format,
 * begin() writes the optional title row, row() writes one row per call with a cell type chosen by
 * the column's field type, and finish() closes the workbook, which is when the file is produced.
 * row_ only moves forward, as the library's constant-memory mode requires. exportXls builds such a
 * workbook in a temporary folder and converts it to .xls with ssconvert.
 */
#include "platform/exchange/xlsxwriter.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/exporter.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/spreadsheetreader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace exchange {

// Holds the library's handles; workbook is null once the workbook has been closed.
struct XlsxWriter::Book {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* date = nullptr;
    ~Book() {
        // A workbook not closed by finish() is closed here; its file is then removed by the caller.
        if (workbook) workbook_close(workbook);
    }
};

XlsxWriter::XlsxWriter(const QString& path, const ExchangeOptions& options)
    : book_(std::make_unique<Book>()), options_(options) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options wo{};
    // In constant-memory mode the library keeps only the current row in memory and puts the rest
    // in temporary files, which go in the target file's own folder.
    wo.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(QFileInfo(path).absolutePath());
    wo.tmpdir = const_cast<char*>(tmp.constData());
    book_->workbook = workbook_new_opt(file.constData(), &wo);
    if (!book_->workbook) throw ExchangeError(QStringLiteral("The workbook \"%1\" cannot be created.").arg(path));
    book_->sheet = workbook_add_worksheet(book_->workbook, "Sheet1");
    book_->date = workbook_add_format(book_->workbook);
    // Only date cells use this format; every other cell is written with the default format
    // (nullptr).
    format_set_num_format(book_->date, "m/d/yyyy");
}

XlsxWriter::~XlsxWriter() = default;

void XlsxWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    if (!options_.titleRow) return;
    for (qsizetype c = 0; c < columns.size(); ++c)
        worksheet_write_string(book_->sheet, row_, lxw_col_t(c), columns[c].name.toUtf8().constData(), nullptr);
    ++row_;
}

void XlsxWriter::row(const QVariantList& values) {
    using tables::FieldType;
    for (qsizetype c = 0; c < columns_.size(); ++c) {
        const QVariant v = values.value(c);
        const lxw_col_t col = lxw_col_t(c);
        // A null or invalid value leaves its cell empty.
        if (!v.isValid() || v.isNull()) continue;
        switch (columns_[c].type) {
            case FieldType::Integer:
            case FieldType::ShortInt:
            case FieldType::AutoInc:
            case FieldType::Double:
            case FieldType::CurDouble:
                worksheet_write_number(book_->sheet, row_, col, v.toDouble(), nullptr);
                break;
            case FieldType::Numeric:
                // A whole number of more digits than a spreadsheet keeps exactly stays text.
                if (columns_[c].decimals == 0 && std::llabs(v.toLongLong()) >= (1LL << 53))
                    worksheet_write_string(book_->sheet, row_, col, QByteArray::number(v.toLongLong()).constData(),
                                           nullptr);
                else
                    worksheet_write_number(book_->sheet, row_, col, v.toDouble(), nullptr);
                break;
            case FieldType::Logical:
                worksheet_write_boolean(book_->sheet, row_, col, v.toBool(), nullptr);
                break;
            case FieldType::Date: {
                const QDate d =
                    v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                if (d.isValid()) worksheet_write_datetime(book_->sheet, row_, col, &dt, book_->date);
                break;
            }
            default:
                worksheet_write_string(book_->sheet, row_, col, fieldText(columns_[c], v).toUtf8().constData(),
                                       nullptr);
        }
    }
    ++row_;
}

void XlsxWriter::finish() {
    const lxw_error e = workbook_close(book_->workbook);
    // Cleared before the error check so that the Book destructor does not close the workbook a
    // second time after a failed close.
    book_->workbook = nullptr;
    if (e != LXW_NO_ERROR)
        throw ExchangeError(
            QStringLiteral("The workbook cannot be written: %1").arg(QString::fromUtf8(lxw_strerror(e))));
}

ExportResult exportXls(tables::Dataset& dataset, const QString& path, const ExchangeOptions& options,
                       const std::function<void(qint64)>& progress) {
    // The temporary folder and both files in it are removed when the function returns, both on
    // success and on an exception.
    QTemporaryDir work;
    if (!work.isValid()) throw ExchangeError(QStringLiteral("No temporary folder can be made for the conversion."));
    const QString xlsx = work.filePath(QStringLiteral("book.xlsx"));
    const QString xls = work.filePath(QStringLiteral("book.xls"));
    ExportResult result;
    {
        XlsxWriter writer(xlsx, options);
        result = exportRows(dataset, writer, progress);
    }
    runSpreadsheetConverter({QStringLiteral("--export-type=Gnumeric_Excel:excel_biff8"), xlsx, xls}, work.path());
    // QFile::copy does not overwrite an existing file, so the old one is removed first.
    QFile::remove(path);
    if (!QFile::copy(xls, path)) throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written.").arg(path));
    return result;
}

}  // namespace exchange
