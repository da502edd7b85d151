/*
 * Keeps the two static tables of import and export formats, plus the functions that look them up
 * and run an export. Each import entry carries a factory that builds a RowReader for a path. Each
 * export entry carries either a factory for a RowWriter onto an open device or a writeFile
 * function that produces the whole file from a path; the clipboard entry carries neither.
 * exportFile finds the entry and sends clipboard exports elsewhere. For every other format it
 * writes into the SaveFile's temporary path and commits it as the last step, and lookup and file
 * errors reach the caller as ExchangeError.
 */
#include "platform/exchange/formats.h"

#include "platform/exchange/accessreader.h"
#include "platform/exchange/dbasefiles.h"
#include "platform/exchange/docxwriter.h"
#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/markupwriters.h"
#include "platform/exchange/otherwriters.h"
#include "platform/exchange/paradoxfiles.h"
#include "platform/exchange/savwriter.h"
#include "platform/exchange/spreadsheetreader.h"
#include "platform/exchange/tablefilereader.h"
#include "platform/exchange/textreaders.h"
#include "platform/exchange/textwriters.h"
#include "platform/exchange/wk1writer.h"
#include "platform/exchange/xlsxwriter.h"
#include "platform/exchange/xmlreader.h"
#include "platform/system/savefile.h"

#include <QFile>

namespace exchange {

namespace {

// Turns a reader class that can be built from a path and options into the function that
// ImportFormat::open expects; each call makes a new reader.
template <class Reader>
std::unique_ptr<RowReader> openWith(const QString& path, const ExchangeOptions& options) {
    return std::make_unique<Reader>(path, options);
}

// Does the same for writers built on a device, matching ExportFormat::writer; the device is passed
// straight to the writer's constructor.
template <class Writer>
std::unique_ptr<RowWriter> writerOf(QIODevice& device, const ExchangeOptions& options) {
    return std::make_unique<Writer>(device, options);
}

}  // namespace

const QVector<ImportFormat>& importFormats() {
    // Built once on the first call as a function-local static and never changed, so the pointers
    // findImportFormat returns stay valid. Excel, Lotus and Quattro Pro all use the same
    // spreadsheet reader and differ only in id, caption and filter.
    static const QVector<ImportFormat> formats{
        {QStringLiteral("text"), QStringLiteral("Text (delimited)"),
         QStringLiteral("Text files (*.txt *.csv *.tab);;All files (*)"), openWith<DelimitedReader>},
        {QStringLiteral("fixed"), QStringLiteral("Text (fixed width)"),
         QStringLiteral("Text files (*.txt *.prn *.dat);;All files (*)"), openWith<FixedWidthReader>},
        {QStringLiteral("excel"), QStringLiteral("Excel"),
         QStringLiteral("Excel workbooks (*.xls *.xlsx);;All files (*)"), openWith<SpreadsheetReader>},
        {QStringLiteral("lotus"), QStringLiteral("Lotus 1-2-3"),
         QStringLiteral("Lotus 1-2-3 files (*.wk1 *.wks *.wk3 *.wk4 *.123);;All files (*)"),
         openWith<SpreadsheetReader>},
        {QStringLiteral("quattro"), QStringLiteral("Quattro Pro"),
         QStringLiteral("Quattro Pro files (*.wb1 *.wb2 *.wb3 *.wq1 *.wq2 *.qpw);;All files (*)"),
         openWith<SpreadsheetReader>},
        {QStringLiteral("xml"), QStringLiteral("XML"), QStringLiteral("XML files (*.xml);;All files (*)"),
         openWith<XmlRecordReader>},
        {QStringLiteral("dbase"), QStringLiteral("dBase"), QStringLiteral("dBase tables (*.dbf);;All files (*)"),
         openWith<DbaseReader>},
        {QStringLiteral("paradox"), QStringLiteral("Paradox"), QStringLiteral("Paradox tables (*.db);;All files (*)"),
         openWith<ParadoxReader>},
        {QStringLiteral("access"), QStringLiteral("Access"),
         QStringLiteral("Access databases (*.mdb *.accdb);;All files (*)"), openWith<AccessReader>},
        {QStringLiteral("table"), QStringLiteral("Table file (.adt)"), QStringLiteral("Table files (*.adt);;All files (*)"),
         openWith<TableFileReader>},
    };
    return formats;
}

const QVector<ExportFormat>& exportFormats() {
    // Entries with a writer stream rows onto the temporary file that exportFile opens. Entries
    // with writeFile (xlsx, xls, dBase, PDF, Word, SPSS, Paradox) receive the temporary path and
    // create the file themselves.
    static const QVector<ExportFormat> formats{
        {QStringLiteral("text"),
         QStringLiteral("Text (delimited)"),
         QStringLiteral("Text files (*.txt *.csv)"),
         QStringLiteral("TXT"),
         [](QIODevice& d, const ExchangeOptions& o) -> std::unique_ptr<RowWriter> {
             return std::make_unique<DelimitedWriter>(d, o);
         },
         {}},
        {QStringLiteral("xlsx"),
         QStringLiteral("Excel 2007 and later (.xlsx)"),
         QStringLiteral("Excel workbooks (*.xlsx)"),
         QStringLiteral("xlsx"),
         {},
         [](tables::Dataset& ds, const QString& path, const ExchangeOptions& o) {
             // The writeFile functions call exportRows without a progress callback, so the
             // callback given to exportFile reaches only the device writers and the clipboard.
             XlsxWriter writer(path, o);
             return exportRows(ds, writer);
         }},
        {QStringLiteral("xls"),
         QStringLiteral("Excel 97 (.xls)"),
         QStringLiteral("Excel workbooks (*.xls)"),
         QStringLiteral("xls"),
         {},
         [](tables::Dataset& ds, const QString& path, const ExchangeOptions& o) { return exportXls(ds, path, o); }},
        {QStringLiteral("html"),
         QStringLiteral("HTML"),
         QStringLiteral("HTML files (*.htm *.html)"),
         QStringLiteral("htm"),
         writerOf<HtmlWriter>,
         {}},
        {QStringLiteral("sylk"),
         QStringLiteral("SYLK"),
         QStringLiteral("SYLK files (*.slk)"),
         QStringLiteral("slk"),
         writerOf<SylkWriter>,
         {}},
        {QStringLiteral("dif"),
         QStringLiteral("DIF"),
         QStringLiteral("DIF files (*.dif)"),
         QStringLiteral("dif"),
         writerOf<DifWriter>,
         {}},
        {QStringLiteral("sql"),
         QStringLiteral("SQL script"),
         QStringLiteral("SQL scripts (*.sql)"),
         QStringLiteral("sql"),
         writerOf<SqlWriter>,
         {}},
        {QStringLiteral("xml"),
         QStringLiteral("XML"),
         QStringLiteral("XML files (*.xml)"),
         QStringLiteral("xml"),
         writerOf<XmlWriter>,
         {}},
        {QStringLiteral("rtf"),
         QStringLiteral("Rich text (RTF)"),
         QStringLiteral("RTF files (*.rtf)"),
         QStringLiteral("rtf"),
         writerOf<RtfWriter>,
         {}},
        {QStringLiteral("ldif"),
         QStringLiteral("LDIF"),
         QStringLiteral("LDIF files (*.ldif)"),
         QStringLiteral("ldif"),
         writerOf<LdifWriter>,
         {}},
        {QStringLiteral("dbase"),
         QStringLiteral("dBase"),
         QStringLiteral("dBase tables (*.dbf)"),
         QStringLiteral("dbf"),
         {},
         [](tables::Dataset& ds, const QString& path, const ExchangeOptions& o) {
             DbaseWriter writer(path, o);
             return exportRows(ds, writer);
         }},
        {QStringLiteral("pdf"),
         QStringLiteral("PDF"),
         QStringLiteral("PDF files (*.pdf)"),
         QStringLiteral("pdf"),
         {},
         [](tables::Dataset& ds, const QString& path, const ExchangeOptions& o) {
             PdfWriter writer(path, o);
             return exportRows(ds, writer);
         }},
        {QStringLiteral("docx"),
         QStringLiteral("Word (.docx)"),
         QStringLiteral("Word documents (*.docx)"),
         QStringLiteral("docx"),
         {},
         [](tables::Dataset& ds, const QString& path, const ExchangeOptions& o) {
             DocxWriter writer(path, o);
             return exportRows(ds, writer);
         }},
        {QStringLiteral("spss"),
         QStringLiteral("SPSS (.sav)"),
         QStringLiteral("SPSS data files (*.sav)"),
         QStringLiteral("sav"),
         {},
         [](tables::Dataset& ds, const QString& path, const ExchangeOptions& o) {
             SavWriter writer(path, o);
             return exportRows(ds, writer);
         }},
        {QStringLiteral("paradox"),
         QStringLiteral("Paradox"),
         QStringLiteral("Paradox tables (*.db)"),
         QStringLiteral("db"),
         {},
         [](tables::Dataset& ds, const QString& path, const ExchangeOptions& o) {
             ParadoxWriter writer(path, o);
             return exportRows(ds, writer);
         }},
        {QStringLiteral("lotus"),
         QStringLiteral("Lotus 1-2-3 (.wk1)"),
         QStringLiteral("Lotus 1-2-3 files (*.wk1)"),
         QStringLiteral("wk1"),
         writerOf<Wk1Writer>,
         {}},
        // Needs no file: exportFile puts the rows on the clipboard.
        {QStringLiteral("clipboard"), QStringLiteral("Clipboard"), {}, {}, {}, {}},
    };
    return formats;
}

// A linear, case-sensitive match on id. An unknown id gives nullptr, which openReader and
// exportFile turn into an ExchangeError.
const ImportFormat* findImportFormat(const QString& id) {
    for (const ImportFormat& f : importFormats())
        if (f.id == id) return &f;
    return nullptr;
}

const ExportFormat* findExportFormat(const QString& id) {
    for (const ExportFormat& f : exportFormats())
        if (f.id == id) return &f;
    return nullptr;
}

// Matches the id of the clipboard entry, the only one with neither a writer nor writeFile.
bool writesNoFile(const QString& formatId) {
    return formatId == QLatin1String("clipboard");
}

std::unique_ptr<RowReader> openReader(const QString& formatId, const QString& path, const ExchangeOptions& options) {
    const ImportFormat* f = findImportFormat(formatId);
    if (!f) throw ExchangeError(QStringLiteral("The import format \"%1\" is not known.").arg(formatId));
    return f->open(path, options);
}

ExportResult exportFile(tables::Dataset& dataset, const QString& formatId, const QString& path,
                        const ExchangeOptions& options, const std::function<void(qint64)>& progress) {
    const ExportFormat* f = findExportFormat(formatId);
    if (!f) throw ExchangeError(QStringLiteral("The export format \"%1\" is not known.").arg(formatId));
    // Checked after the lookup, so a misspelt id still fails. The clipboard entry is found like
    // any other and then skips both the path and the file handling.
    if (writesNoFile(formatId)) return exportToClipboard(dataset, options, progress);
    std::unique_ptr<sys::SaveFile> save;
    try {
        // SaveFile's constructor reports failure as std::runtime_error; it is rethrown as
        // ExchangeError with the same message, so callers catch the same type as for the other
        // export failures.
        save = std::make_unique<sys::SaveFile>(path);
    } catch (const std::runtime_error& e) {
        throw ExchangeError(QString::fromUtf8(e.what()));
    }
    ExportResult result;
    if (f->writer) {
        // The writer streams into the temporary file, never into path itself; Truncate empties the
        // temporary file if it already holds data.
        QFile file(save->temporaryPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString()));
        std::unique_ptr<RowWriter> writer = f->writer(file, options);
        result = exportRows(dataset, *writer, progress);
        // A failed flush means buffered rows did not reach the file, so the export throws before
        // commit and the target is not replaced.
        if (!file.flush()) throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written.").arg(path));
        // Closed before commit so that no handle stays open on the temporary file while it is
        // committed.
        file.close();
    } else {
        result = f->writeFile(dataset, save->temporaryPath(), options);
    }
    QString error;
    // Commit is the only step that replaces the target, and any earlier failure throws before
    // reaching it. A failed commit is thrown with SaveFile's own message.
    if (!save->commit(&error)) throw ExchangeError(error);
    return result;
}

}  // namespace exchange
