/*
 * Reads a whole XML file of records into rows. The bytes are decoded to text, the leading XML
 * declaration is dropped, and a stream reader walks the elements. A nesting-depth counter finds
 * the record elements and their direct children. Each distinct child name becomes a column in
 * order of first appearance, and each record becomes a row with empty text where it lacks a field.
 * The rows go to the buffered reader with the column names as the first row.
 */
#include "platform/exchange/xmlreader.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/textcodec.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace exchange {

XmlRecordReader::XmlRecordReader(const QString& path, const ExchangeOptions&) {
    parse(readWholeFile(path));
}

XmlRecordReader::XmlRecordReader(const QByteArray& bytes) {
    parse(bytes);
}

void XmlRecordReader::parse(const QByteArray& bytes) {
    QString text = decodeText(bytes);
    // The text is decoded already: the declaration's encoding no longer applies.
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^?]*\\?>"));
    text.remove(declaration);
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);

    QStringList columns;
    QHash<QString, int> columnOf;
    QVector<QHash<int, QString>> records;
    int depthInRecord = 0;  // 1: directly inside a record
    QHash<int, QString> current;
    QString field;
    QString value;
    auto isRecord = [](QStringView name) {
        return name.compare(u"RECORD", Qt::CaseInsensitive) == 0 || name.compare(u"ROW", Qt::CaseInsensitive) == 0;
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::DTD:
                throw ExchangeError(QStringLiteral("XML files with a document type definition are not read."));
            case QXmlStreamReader::EntityReference:
                throw ExchangeError(
                    QStringLiteral("The XML file uses an entity that is not defined: %1").arg(xml.name().toString()));
            case QXmlStreamReader::StartElement:
                // At depth 0 only a RECORD or ROW element opens a record; any other element, such
                // as an enclosing RECORDS, is passed over.
                if (depthInRecord == 0) {
                    if (isRecord(xml.name())) {
                        depthInRecord = 1;
                        current.clear();
                    }
                } else {
                    // Deeper elements only raise the count, and their text is added to the field
                    // at depth 2, so <NAME><B>Ann</B></NAME> gives NAME the value "Ann".
                    ++depthInRecord;
                    if (depthInRecord == 2) {
                        field = xml.name().toString();
                        value.clear();
                    }
                }
                break;
            case QXmlStreamReader::Characters:
                if (depthInRecord >= 2) value += xml.text();
                break;
            case QXmlStreamReader::EndElement:
                if (depthInRecord == 2) {
                    // Example: a record <NAME>Ann</NAME><CITY>Oslo</CITY> followed by
                    // <CITY>Rome</CITY><ZIP>1</ZIP> gives the columns NAME, CITY, ZIP and the rows
                    // (Ann, Oslo, "") and ("", Rome, 1). Names are matched with their exact letter
                    // case.
                    int c = columnOf.value(field, -1);
                    if (c < 0) {
                        c = int(columns.size());
                        columns << field;
                        columnOf.insert(field, c);
                    }
                    // A field given twice in one record keeps its last value.
                    current.insert(c, value);
                }
                // An end element at depth 1 closes the record itself.
                if (depthInRecord == 1) records << current;
                if (depthInRecord > 0) --depthInRecord;
                break;
            default:
                break;
        }
    }
    // On a parse error nothing is kept: the records gathered so far are dropped along with the
    // exception.
    if (xml.hasError())
        throw ExchangeError(
            QStringLiteral("The XML file cannot be read at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    QVector<QStringList> rows;
    rows << columns;
    for (const QHash<int, QString>& r : std::as_const(records)) {
        QStringList row;
        // A record lacking a column gets an empty string in that place.
        for (int c = 0; c < columns.size(); ++c) row << r.value(c);
        rows << row;
    }
    setRows(std::move(rows), true);
}

}  // namespace exchange
