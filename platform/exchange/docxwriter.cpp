/*
 * Builds a Word document holding one table, entirely in memory, then zips it. begin stores the
 * columns and may add a bold title row; each row call appends one table row; tableRow turns cells
 * into row XML in body_. finish wraps body_ in the document, grid and section markup and writes
 * the three package parts with libzip. The calls must come in the order begin, rows, finish.
 */
#include "platform/exchange/docxwriter.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"

#include <QFile>
#include <zip.h>

#include <memory>

namespace exchange {

namespace {

// Declares the document part's type; its part name must match the one written in finish.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// Points the package at word/document.xml, the same name used when the part is added.
const char kRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// Text for a w:t element: escaped, without the control characters XML cannot carry.
QString wordText(const QString& text) {
    QString out;
    for (QChar c : text) {
        // Characters below 0x20 other than tab are dropped, so "a\x01b" becomes "ab". Line breaks
        // are split out in tableRow before this point.
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (c == u'"')
            out += QStringLiteral("&quot;");
        else if (c.unicode() >= 0x20 || c == u'\t')
            out += c;
    }
    return out;
}

}  // namespace

void DocxWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    body_.clear();
    // columns_ is set even without a title row, because row and finish rely on it.
    if (!options_.titleRow) return;
    QStringList names;
    for (const tables::FieldDef& f : columns) names << f.name;
    tableRow(names, true);
}

void DocxWriter::row(const QVariantList& values) {
    QStringList cells;
    // A short values list gives null values for the missing columns.
    for (qsizetype i = 0; i < columns_.size(); ++i) cells << fieldText(columns_[i], values.value(i));
    tableRow(cells, false);
}

void DocxWriter::tableRow(const QStringList& cells, bool bold) {
    QString out = QStringLiteral("<w:tr>");
    for (const QString& cell : cells) {
        out += QStringLiteral("<w:tc><w:p><w:r>");
        if (bold) out += QStringLiteral("<w:rPr><w:b/></w:rPr>");
        // Each line of the value in its own text, with a break between them.
        QString text = cell;
        // Without this, "a\r\nb" would keep a CR that wordText drops; now it becomes two texts
        // with one break between them. A lone CR is simply dropped.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype l = 0; l < lines.size(); ++l) {
            if (l) out += QStringLiteral("<w:br/>");
            // preserve keeps leading and trailing spaces of each line.
            out += QStringLiteral("<w:t xml:space=\"preserve\">") + wordText(lines[l]) + QStringLiteral("</w:t>");
        }
        out += QStringLiteral("</w:r></w:p></w:tc>");
    }
    out += QStringLiteral("</w:tr>");
    body_ += out.toUtf8();
}

void DocxWriter::finish() {
    QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
        "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
        "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders>"
        "</w:tblPr><w:tblGrid>";
    // One grid column per field.
    for (qsizetype i = 0; i < columns_.size(); ++i) document += "<w:gridCol/>";
    document += "</w:tblGrid>";
    // A table needs a row: a document of no records holds one empty row.
    if (body_.isEmpty()) {
        document += "<w:tr>";
        // At least one cell, so even a dataset with no fields gives a valid row.
        for (qsizetype i = 0; i < std::max<qsizetype>(1, columns_.size()); ++i) document += "<w:tc><w:p/></w:tc>";
        document += "</w:tr>";
    }
    document += body_;
    document +=
        "</w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/>"
        "<w:pgMar w:top=\"720\" w:right=\"720\" w:bottom=\"720\" w:left=\"720\" w:header=\"0\" "
        "w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    body_.clear();

    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw ExchangeError(QStringLiteral("The file \"%1\" cannot be created.").arg(path_));
    const struct {
        const char* name;
        const char* data;
        size_t size;
    } parts[] = {{"[Content_Types].xml", kContentTypes, sizeof kContentTypes - 1},
                 {"_rels/.rels", kRelationships, sizeof kRelationships - 1},
                 {"word/document.xml", document.constData(), size_t(document.size())}};
    for (const auto& part : parts) {
        // The parts stay in memory until zip_close reads them.
        zip_source_t* source = zip_source_buffer(archive, part.data, part.size, 0);
        // A source that was not added still belongs to us and is freed here; zip_discard abandons
        // the archive without writing it.
        if (!source || zip_file_add(archive, part.name, source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written.").arg(path_));
        }
    }
    if (zip_close(archive) < 0) {
        // The message is read before zip_discard frees the archive.
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path_, reason));
    }
}

}  // namespace exchange
