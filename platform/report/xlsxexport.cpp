#include "xlsxexport.h"

#include "reporterror.h"

#include <QDate>
#include <QFile>
#include <xlsxwriter.h>

namespace report {

void XlsxExport::write(const QString& path, const QStringList& captions, const QVector<QVariantList>& rows,
                       const QString& sheetName) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        throw ReportError(ReportError::Kind::Output, QStringLiteral("The workbook %1 cannot be written").arg(path));
    const QByteArray sheetUtf8 = sheetName.left(31).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetUtf8.isEmpty() ? nullptr : sheetUtf8.constData());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "m/d/yyyy");

    lxw_row_t row = 0;
    if (!captions.isEmpty()) {
        for (int c = 0; c < captions.size(); ++c)
            worksheet_write_string(sheet, row, lxw_col_t(c), captions[c].toUtf8().constData(), bold);
        ++row;
    }
    for (const QVariantList& values : rows) {
        for (int c = 0; c < values.size(); ++c) {
            const QVariant& v = values[c];
            if (!v.isValid() || v.isNull()) continue;
            switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                case QMetaType::Double:
                case QMetaType::Float:
                    worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), nullptr);
                    break;
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
                    worksheet_write_datetime(sheet, row, lxw_col_t(c), &dt, dateFormat);
                    break;
                }
                case QMetaType::Bool:
                    worksheet_write_boolean(sheet, row, lxw_col_t(c), v.toBool(), nullptr);
                    break;
                default: {
                    const QString text = v.toString();
                    if (!text.isEmpty())
                        worksheet_write_string(sheet, row, lxw_col_t(c), text.toUtf8().constData(), nullptr);
                    break;
                }
            }
        }
        ++row;
    }
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw ReportError(
            ReportError::Kind::Output,
            QStringLiteral("The workbook %1 cannot be written: %2").arg(path, QString::fromUtf8(lxw_strerror(error))));
}

}  // namespace report
