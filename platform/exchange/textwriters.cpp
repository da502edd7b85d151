#include "platform/exchange/textwriters.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"

#include <QIODevice>

namespace exchange {

void EncodedWriter::put(const QString& text) {
    // Windows-1252 holds ASCII and U+00A0 to U+00FF at their own numbers: such text (nearly every
    // piece) is copied byte by byte into a buffer kept between pieces; anything else goes through
    // the converter.
    const qsizetype n = text.size();
    encoded_.resize(n);
    char* out = encoded_.data();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t u = in[i];
        if (u > 0xFF || (u >= 0x80 && u < 0xA0)) break;
        out[i] = char(u);
    }
    const QByteArray& bytes = i == n ? encoded_ : (encoded_ = encodeWindows1252(text, &replaced_));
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
    const QChar delimiter = QChar::fromLatin1(options_.delimiter);
    line_.clear();
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (i) line_ += delimiter;
        appendCell(fieldText(columns_[i], values.value(i)));
    }
    line_ += QLatin1String("\r\n");
    put(line_);
}

void DelimitedWriter::line(const QStringList& cells) {
    const QChar delimiter = QChar::fromLatin1(options_.delimiter);
    line_.clear();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i) line_ += delimiter;
        appendCell(cells[i]);
    }
    line_ += QLatin1String("\r\n");
    put(line_);
}

void DelimitedWriter::appendCell(const QString& c) {
    const QChar delimiter = QChar::fromLatin1(options_.delimiter);
    const QChar quote = QChar::fromLatin1(options_.quote);
    bool quoted = !c.isEmpty() && (c.front() == QLatin1Char(' ') || c.back() == QLatin1Char(' '));
    for (qsizetype i = 0; i < c.size() && !quoted; ++i) {
        const QChar ch = c[i];
        quoted = ch == delimiter || ch == quote || ch == QLatin1Char('\n') || ch == QLatin1Char('\r');
    }
    if (!quoted) {
        line_ += c;
        return;
    }
    line_ += quote;
    for (const QChar ch : c) {
        if (ch == quote) line_ += quote;
        line_ += ch;
    }
    line_ += quote;
}

}  // namespace exchange
