/*
 * Formats table rows as HTML, SQL insert statements, XML, SYLK, DIF, RTF and LDIF text. The
 * writers receive column definitions in begin, one value list per record in row, and close in
 * finish, sending all text through put. Values become text through fieldText; empty values and
 * numeric fields are handled per format. DIF keeps its tuples in memory until finish, because its
 * header states the tuple count.
 */
#include "platform/exchange/markupwriters.h"

#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"

namespace exchange {

namespace {

using tables::FieldType;

// Decides which fields go out unquoted: as bare SQL literals, as SYLK cells without quotes and as
// DIF numeric tuples.
bool isNumber(const tables::FieldDef& f) {
    switch (f.type) {
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
        case FieldType::Double:
        case FieldType::CurDouble:
        case FieldType::Numeric:
            return true;
        default:
            return false;
    }
}

// Invalid, null and empty-string values count as empty; zero and false do not. For empty values,
// SQL writes NULL, SYLK writes no cell and DIF writes a string.
bool empty(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// toHtmlEscaped covers &, <, > and the double quote. The apostrophe and CR are added, the CR as a
// character reference so that XML line-end handling does not drop it.
QString xmlEscaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    out.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
    return out;
}

// A tag name from a field name: letters, digits, "_", "-" and "."; never starting with a digit.
QString tagName(const QString& field) {
    QString t;
    // Non-ASCII letters also become "_": "Größe 1" gives "Gr__e_1". A leading digit or "-" gets a
    // "_" in front, so "1st" gives "_1st".
    for (QChar c : field) t += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'-' ? c : u'_';
    if (t.isEmpty() || t[0].isDigit() || t[0] == u'-') t.prepend(u'_');
    return t;
}

}  // namespace

// ---- HTML ----

void HtmlWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    put(
        QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"windows-1252\"><title>Export</title></head>"
                       "<body>\r\n<table border=\"1\">\r\n"));
    if (!options_.titleRow) return;
    QString line = QStringLiteral("<tr>");
    for (const tables::FieldDef& f : columns)
        line += QStringLiteral("<th>") + f.name.toHtmlEscaped() + QStringLiteral("</th>");
    put(line + QStringLiteral("</tr>\r\n"));
}

void HtmlWriter::row(const QVariantList& values) {
    QString line = QStringLiteral("<tr>");
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        // Escaping comes before <br> is inserted, so the breaks become markup while a "<" in the
        // data stays text. A row shorter than columns_ passes an invalid QVariant to fieldText for
        // the missing cells.
        QString text = fieldText(columns_[i], values.value(i)).toHtmlEscaped();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        line += QStringLiteral("<td>") + text + QStringLiteral("</td>");
    }
    put(line + QStringLiteral("</tr>\r\n"));
}

void HtmlWriter::finish() {
    put(QStringLiteral("</table>\r\n</body></html>\r\n"));
}

// ---- SQL script ----

QString SqlWriter::literal(const tables::FieldDef& field, const QVariant& value) {
    // Text is doubled-quote escaped: O"Neil becomes "O""Neil". A logical true gives 1, and numbers
    // go out as fieldText renders them.
    if (empty(value)) return QStringLiteral("NULL");
    if (field.type == FieldType::Logical) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isNumber(field)) return fieldText(field, value);
    QString text = fieldText(field, value);
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void SqlWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    QStringList names;
    // Field names enter the statement as they are. The prefix built below is reused for every row.
    for (const tables::FieldDef& f : columns) names << f.name;
    // Table and field names are names of this system: letters and digits only.
    insert_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (")
                  .arg(tagName(options_.tableName.isEmpty() ? QStringLiteral("Export") : options_.tableName),
                       names.join(QStringLiteral(", ")));
}

void SqlWriter::row(const QVariantList& values) {
    QStringList literals;
    for (qsizetype i = 0; i < columns_.size(); ++i) literals << literal(columns_[i], values.value(i));
    // One INSERT statement per row, with literals in column order.
    put(insert_ + literals.join(QStringLiteral(", ")) + QStringLiteral(");\r\n"));
}

void SqlWriter::finish() {
    put(QStringLiteral("COMMIT;\r\n"));
}

// ---- XML ----

void XmlWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    put(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<RECORDS>\r\n"));
}

void XmlWriter::row(const QVariantList& values) {
    QString out = QStringLiteral("  <RECORD>\r\n");
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const QString tag = tagName(columns_[i].name);
        // Each value sits in an element named from its field through tagName, with the text
        // escaped for XML.
        out += QStringLiteral("    <%1>%2</%1>\r\n").arg(tag, xmlEscaped(fieldText(columns_[i], values.value(i))));
    }
    put(out + QStringLiteral("  </RECORD>\r\n"));
}

void XmlWriter::finish() {
    put(QStringLiteral("</RECORDS>\r\n"));
}

// ---- SYLK ----

void SylkWriter::cell(int column, const QString& content) {
    // Y is the row and X the column, both counted from 1. K carries the value, in quotes when it
    // is text.
    put(QStringLiteral("C;Y%1;X%2;K%3\r\n").arg(row_).arg(column).arg(content));
}

void SylkWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    put(QStringLiteral("ID;PBOL\r\n"));
    if (!options_.titleRow) return;
    // row_ is advanced before the cells of the title row as well, so the data rows come after it.
    ++row_;
    for (int c = 0; c < columns.size(); ++c) cell(c + 1, QLatin1Char('"') + columns[c].name + QLatin1Char('"'));
}

void SylkWriter::row(const QVariantList& values) {
    ++row_;
    for (int c = 0; c < columns_.size(); ++c) {
        const QVariant v = values.value(c);
        // An empty value writes no cell at all, leaving that spreadsheet cell blank.
        if (empty(v)) continue;
        if (isNumber(columns_[c])) {
            cell(c + 1, fieldText(columns_[c], v));
            continue;
        }
        // In a text cell ";" is doubled; a line break cannot stand in a record and becomes a space.
        QString text = fieldText(columns_[c], v);
        text.replace(QLatin1Char(';'), QStringLiteral(";;"));
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        cell(c + 1, QLatin1Char('"') + text + QLatin1Char('"'));
    }
}

void SylkWriter::finish() {
    put(QStringLiteral("E\r\n"));
}

// ---- DIF ----

namespace {

// A DIF string runs to the last quote of its line, so a quote inside stands as it is.
QString difString(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("1,0\r\n\"") + text + QStringLiteral("\"\r\n");
}

}  // namespace

void DifWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    if (!options_.titleRow) return;
    QString tuple = QStringLiteral("-1,0\r\nBOT\r\n");
    for (const tables::FieldDef& f : columns) tuple += difString(f.name);
    tuples_ << tuple;
}

void DifWriter::row(const QVariantList& values) {
    QString tuple = QStringLiteral("-1,0\r\nBOT\r\n");
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const QVariant v = values.value(i);
        // A numeric value becomes a "0,value" line followed by V. An empty numeric value goes out
        // as an empty string.
        if (!empty(v) && isNumber(columns_[i]))
            tuple += QStringLiteral("0,%1\r\nV\r\n").arg(fieldText(columns_[i], v));
        else
            tuple += difString(fieldText(columns_[i], v));
    }
    tuples_ << tuple;
}

void DifWriter::finish() {
    // The title tuple counts among the tuples: 3 columns, a title row and 10 rows give VECTORS 0,3
    // and TUPLES 0,11.
    QString head = QStringLiteral(
                       "TABLE\r\n0,1\r\n\"EXPORT\"\r\nVECTORS\r\n0,%1\r\n\"\"\r\nTUPLES\r\n0,%2\r\n\"\"\r\n"
                       "DATA\r\n0,0\r\n\"\"\r\n")
                       .arg(columns_.size())
                       .arg(tuples_.size());
    put(head);
    for (const QString& t : std::as_const(tuples_)) put(t);
    put(QStringLiteral("-1,0\r\nEOD\r\n"));
}

// ---- RTF ----

namespace {

// Text as RTF: "\", "{" and "}" escaped, characters beyond ASCII by their Windows-1252 byte,
// characters outside Windows-1252 as "?" (counted by the caller's encoding).
QString rtfText(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += QLatin1Char('\\') + c;
        else if (c == u'\n')
            out += QStringLiteral("\\line ");
        else if (c == u'\r')
            continue;
        else if (c.unicode() > 127) {
            qint64 none = 0;
            const QByteArray b = encodeWindows1252(QString(c), &none);
            out += none ? QString(c) : QStringLiteral("\\'%1").arg(quint8(b.at(0)), 2, 16, QLatin1Char('0'));
        } else
            out += c;
    }
    return out;
}

}  // namespace

void RtfWriter::tableRow(const QStringList& cells) {
    QString out = QStringLiteral("\\trowd\\trgaph70");
    // Cell right edges advance in fixed 1800-twip steps: three cells end at 1800, 3600 and 5400.
    for (int c = 1; c <= cells.size(); ++c) out += QStringLiteral("\\cellx%1").arg(c * 1800);
    out += QStringLiteral("\r\n");
    for (const QString& cell : cells)
        out += QStringLiteral("\\pard\\intbl ") + rtfText(cell) + QStringLiteral("\\cell\r\n");
    put(out + QStringLiteral("\\row\r\n"));
}

void RtfWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    put(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\r\n"));
    if (!options_.titleRow) return;
    QStringList names;
    for (const tables::FieldDef& f : columns) names << f.name;
    tableRow(names);
}

void RtfWriter::row(const QVariantList& values) {
    QStringList cells;
    for (qsizetype i = 0; i < columns_.size(); ++i) cells << fieldText(columns_[i], values.value(i));
    tableRow(cells);
}

void RtfWriter::finish() {
    put(QStringLiteral("}\r\n"));
}

// ---- LDIF ----

namespace {

// A value LDIF can carry as it stands: printable ASCII, not starting with a space, ":" or "<",
// not ending with a space.
bool safeLdif(const QString& v) {
    // An empty value counts as safe; row never writes an empty attribute value, and the dn value
    // is never empty.
    if (v.isEmpty()) return true;
    if (v.startsWith(QLatin1Char(' ')) || v.startsWith(QLatin1Char(':')) || v.startsWith(QLatin1Char('<')) ||
        v.endsWith(QLatin1Char(' ')))
        return false;
    for (QChar c : v)
        if (c.unicode() < 32 || c.unicode() > 126) return false;
    return true;
}

// A value for a distinguished name: the characters with a meaning there escaped with "\".
QString dnValue(const QString& v) {
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (QStringLiteral(",+\"\\<>;=").contains(c) || (i == 0 && (c == u' ' || c == u'#')) ||
            (i == v.size() - 1 && c == u' '))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace

void LdifWriter::row(const QVariantList& values) {
    QString out;
    // A value that is not safe is written with "::" as Base64 of its Windows-1252 bytes.
    auto line = [this, &out](const QString& attribute, const QString& value) {
        if (safeLdif(value)) {
            out += attribute + QStringLiteral(": ") + value + QStringLiteral("\r\n");
        } else {
            qint64 replaced = 0;
            out += attribute + QStringLiteral(":: ") +
                   QString::fromLatin1(encodeWindows1252(value, &replaced).toBase64()) + QStringLiteral("\r\n");
        }
    };
    // The dn is built from the first column's text; with no columns it is just "cn=".
    const QString first = columns_.isEmpty() ? QString() : fieldText(columns_[0], values.value(0));
    line(QStringLiteral("dn"), QStringLiteral("cn=") + dnValue(first));
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const QString v = fieldText(columns_[i], values.value(i));
        // Empty values produce no line. Attribute names go through tagName, like XML tags.
        if (!v.isEmpty()) line(tagName(columns_[i].name), v);
    }
    // The blank line ends the entry, separating it from the next.
    put(out + QStringLiteral("\r\n"));
}

}  // namespace exchange
