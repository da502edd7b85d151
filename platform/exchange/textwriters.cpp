#include "platform/exchange/textwriters.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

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
    putBytes(i == n ? encoded_ : (encoded_ = encodeWindows1252(text, &replaced_)));
}

void EncodedWriter::putBytes(const QByteArray& bytes) {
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
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (i) *room(1) = options_.delimiter, ++used_;
        appendCell(fieldText(columns_[i], values.value(i)));
    }
    endLine();
}

void DelimitedWriter::valueCell(qsizetype column, const QVariant& value) {
    if (column) *room(1) = options_.delimiter, ++used_;
    appendCell(fieldText(columns_.value(column), value));
}

// Text as the file holds it: ASCII that needs no quotes (nearly every cell) is copied as it is;
// anything else is written as appendCell writes it.
void DelimitedWriter::textCell(qsizetype column, QByteArrayView utf8) {
    if (column) *room(1) = options_.delimiter, ++used_;
    const qsizetype n = utf8.size();
    const char* in = utf8.data();
    bool plain = n == 0 || (in[0] != ' ' && in[n - 1] != ' ');
    for (qsizetype i = 0; i < n && plain; ++i) {
        const char b = in[i];
        plain = static_cast<unsigned char>(b) < 0x80 && b != options_.delimiter && b != options_.quote && b != '\n' &&
                b != '\r';
    }
    if (!plain) return appendCell(QString::fromUtf8(utf8));
    if (n) std::memcpy(room(n), in, std::size_t(n));
    used_ += n;
}

void DelimitedWriter::line(const QStringList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i) *room(1) = options_.delimiter, ++used_;
        appendCell(cells[i]);
    }
    endLine();
}

char* DelimitedWriter::room(qsizetype n) {
    if (used_ + n > out_.size())
        out_.resize(std::max<qsizetype>(2 * out_.size(), std::max<qsizetype>(used_ + n, 1 << 17)));
    return out_.data() + used_;
}

// Rows are handed to the device some 64 KB at a time.
void DelimitedWriter::endLine() {
    char* o = room(2);
    o[0] = '\r';
    o[1] = '\n';
    used_ += 2;
    if (used_ < (1 << 16)) return;
    finish();
}

void DelimitedWriter::finish() {
    if (used_ == 0) return;
    if (device_.write(out_.constData(), used_) != used_)
        throw ExchangeError(QStringLiteral("The file cannot be written: %1").arg(device_.errorString()));
    used_ = 0;
}

void DelimitedWriter::appendCell(const QString& c) {
    const char delimiter = options_.delimiter;
    const char quote = options_.quote;
    // Windows-1252 holds ASCII and U+00A0 to U+00FF at their own numbers: such a cell (nearly
    // every one) is copied character by character; any other goes through the converter.
    const qsizetype n = c.size();
    const char16_t* in = reinterpret_cast<const char16_t*>(c.constData());
    QByteArray converted;
    if (n > 0) {
        // Room for every character doubled and the two quotes, written straight in.
        char* o = room(2 * n + 2);
        bool quoted = in[0] == u' ' || in[n - 1] == u' ';
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t u = in[i];
            if (u > 0xFF || (u >= 0x80 && u < 0xA0)) break;
            quoted = quoted || u == char16_t(delimiter) || u == char16_t(quote) || u == u'\n' || u == u'\r';
            o[i] = char(u);
        }
        if (i == n && !quoted) {
            used_ += n;
            return;
        }
        if (i < n) converted = encodeWindows1252(c, &replaced_);
    }
    const QByteArray bytes = converted.isNull() ? QByteArray(out_.constData() + used_, n) : converted;
    bool quoted = !bytes.isEmpty() && (bytes.front() == ' ' || bytes.back() == ' ');
    for (const char b : bytes) quoted = quoted || b == delimiter || b == quote || b == '\n' || b == '\r';
    char* o = room(2 * bytes.size() + 2);
    qsizetype k = 0;
    if (quoted) o[k++] = quote;
    for (const char b : bytes) {
        if (quoted && b == quote) o[k++] = quote;
        o[k++] = b;
    }
    if (quoted) o[k++] = quote;
    used_ += k;
}

}  // namespace exchange
