/*
 * Writes rows of variants to a single-sheet workbook through libxlsxwriter. It writes into a
 * sys::SaveFile's temporary file, which replaces the target only after the workbook closes without
 * error. An optional bold caption row comes first, then one sheet row per list. Each cell is
 * written by its variant type: number, date, boolean or text. Every failure, from the save file to
 * any single cell, becomes ReportError(Output).
 */
#include "xlsxexport.h"

#include "platform/system/savefile.h"
#include "reporterror.h"

#include <QDate>
#include <QFile>
#include <memory>
#include <stdexcept>
#include <xlsxwriter.h>

namespace report {

void XlsxExport::write(const QString& path, const QStringList& captions, const QVector<QVariantList>& rows,
                       const QString& sheetName) {
    // Written whole or not at all: the workbook goes to a temporary file beside the target, which
    // takes its place only once the workbook is closed without an error.
    std::unique_ptr<sys::SaveFile> save;
    try {
        save = std::make_unique<sys::SaveFile>(path);
    } catch (const std::runtime_error&) {
        throw ReportError(ReportError::Kind::Output, QStringLiteral("The workbook %1 cannot be written").arg(path));
    }
    // encodeName converts the path to the file system's encoding for the C library.
    const QByteArray file = QFile::encodeName(save->temporaryPath());
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        throw ReportError(ReportError::Kind::Output, QStringLiteral("The workbook %1 cannot be written").arg(path));
    // A cell that cannot be written spoils the workbook: it is closed and dropped, and the error
    // names the cell.
    auto check = [&](lxw_error error, lxw_row_t row, int column) {
        // The workbook is closed before throwing so the library's handle is not left open; the
        // save file is never committed.
        if (error == LXW_NO_ERROR) return;
        workbook_close(workbook);
        // Row and column are given 1-based, as a spreadsheet shows them.
        throw ReportError(ReportError::Kind::Output, QStringLiteral("The workbook %1 cannot be written: row %2, "
                                                                    "column %3: %4")
                                                         .arg(path)
                                                         .arg(row + 1)
                                                         .arg(column + 1)
                                                         .arg(QString::fromUtf8(lxw_strerror(error))));
    };
    // Excel allows sheet names of at most 31 characters. An empty name passes nullptr, which lets
    // libxlsxwriter choose its default sheet name.
    const QByteArray sheetUtf8 = sheetName.left(31).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetUtf8.isEmpty() ? nullptr : sheetUtf8.constData());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(workbook);
    // Dates are shown in month/day/year form.
    format_set_num_format(dateFormat, "m/d/yyyy");

    lxw_row_t row = 0;
    // With captions, the data rows start one row lower.
    if (!captions.isEmpty()) {
        for (int c = 0; c < captions.size(); ++c)
            check(worksheet_write_string(sheet, row, lxw_col_t(c), captions[c].toUtf8().constData(), bold), row, c);
        ++row;
    }
    for (const QVariantList& values : rows) {
        for (int c = 0; c < values.size(); ++c) {
            const QVariant& v = values[c];
            // Skipped cells stay blank, but the column index still advances, so the values keep
            // their columns.
            if (!v.isValid() || v.isNull()) continue;
            switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                case QMetaType::Double:
                case QMetaType::Float:
                    // Every numeric type is written as a double, so 64-bit integers beyond 2^53
                    // lose precision.
                    check(worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), nullptr), row, c);
                    break;
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    // A date-only value is written at midnight.
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
                    check(worksheet_write_datetime(sheet, row, lxw_col_t(c), &dt, dateFormat), row, c);
                    break;
                }
                case QMetaType::Bool:
                    check(worksheet_write_boolean(sheet, row, lxw_col_t(c), v.toBool(), nullptr), row, c);
                    break;
                default: {
                    const QString text = v.toString();
                    // Empty strings are not written, leaving the cell blank.
                    if (!text.isEmpty())
                        check(worksheet_write_string(sheet, row, lxw_col_t(c), text.toUtf8().constData(), nullptr), row,
                              c);
                    break;
                }
            }
        }
        // The row advances even when every cell was skipped, so an empty list gives a blank row.
        ++row;
    }
    // Closing writes the file, so errors in writing it surface only here.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw ReportError(
            ReportError::Kind::Output,
            QStringLiteral("The workbook %1 cannot be written: %2").arg(path, QString::fromUtf8(lxw_strerror(error))));
    QString reason;
    // The reason for a failed commit comes from SaveFile and is passed on as the error message.
    if (!save->commit(&reason)) throw ReportError(ReportError::Kind::Output, reason);
}

}  // namespace report
