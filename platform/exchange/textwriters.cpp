#include "platform/exchange/textwriters.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"

#include <QIODevice>

namespace exchange {

void EncodedWriter::put(const QString& text) {
    const QByteArray bytes = encodeWindows1252(text, &replaced_);
    if (device_.write(bytes) != bytes.size())
        throw ExchangeError(QStringLiteral("The file cannot be written: %1").arg(device_.errorString()));
}

void DelimitedWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    if (!options_.titleRow) return;
    QStringList names;
    for (const tables::FieldDef& f : columns) names << f.name;
    line(names);
}

void DelimitedWriter::row(const QVariantList& values) {
    QStringList cells;
    for (qsizetype i = 0; i < columns_.size(); ++i) cells << fieldText(columns_[i], values.value(i));
    line(cells);
}

void DelimitedWriter::line(const QStringList& cells) {
    const QChar delimiter = QChar::fromLatin1(options_.delimiter);
    const QChar quote = QChar::fromLatin1(options_.quote);
    QString out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i) out += delimiter;
        const QString& c = cells[i];
        const bool quoted = c.contains(delimiter) || c.contains(quote) || c.contains(QLatin1Char('\n')) ||
                            c.contains(QLatin1Char('\r')) || c.startsWith(QLatin1Char(' ')) ||
                            c.endsWith(QLatin1Char(' '));
        if (quoted) {
            QString doubled = c;
            doubled.replace(quote, QString(quote) + quote);
            out += quote + doubled + quote;
        } else {
            out += c;
        }
    }
    out += QStringLiteral("\r\n");
    put(out);
}

}  // namespace exchange
