// Excel workbooks (.xlsx, written with libxlsxwriter): a caption row and data rows on one sheet.
// Numbers are written as numbers, dates as dates (m/d/yyyy), everything else as text.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

class XlsxExport {
public:
    // Writes the workbook; throws ReportError(Output) when the file cannot be written. Captions
    // go to row 1 (skipped when empty), rows below them.
    static void write(const QString& path, const QStringList& captions, const QVector<QVariantList>& rows,
                      const QString& sheetName = QStringLiteral("Sheet1"));
};

}  // namespace report
