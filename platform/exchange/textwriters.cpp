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
        if (i) out_ += options_.delimiter;
        appendCell(fieldText(columns_[i], values.value(i)));
    }
    endLine();
}

void DelimitedWriter::line(const QStringList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i) out_ += options_.delimiter;
        appendCell(cells[i]);
    }
    endLine();
}

// Rows are handed to the device some 64 KB at a time.
void DelimitedWriter::endLine() {
    out_ += "\r\n";
    if (out_.size() < (1 << 16)) return;
    putBytes(out_);
    out_.clear();
}

void DelimitedWriter::finish() {
    putBytes(out_);
    out_.clear();
}

void DelimitedWriter::appendCell(const QString& c) {
    const char delimiter = options_.delimiter;
    const char quote = options_.quote;
    // Windows-1252 holds ASCII and U+00A0 to U+00FF at their own numbers: such a cell (nearly
    // every one) is copied character by character; any other goes through the converter.
    const qsizetype n = c.size();
    const char16_t* in = reinterpret_cast<const char16_t*>(c.constData());
    bool direct = true;
    bool quoted = n > 0 && (in[0] == u' ' || in[n - 1] == u' ');
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i];
        if (u > 0xFF || (u >= 0x80 && u < 0xA0)) {
            direct = false;
            break;
        }
        quoted = quoted || u == char16_t(delimiter) || u == char16_t(quote) || u == u'\n' || u == u'\r';
    }
    if (!direct) {
        const QByteArray bytes = encodeWindows1252(c, &replaced_);
        quoted = !bytes.isEmpty() && (bytes.front() == ' ' || bytes.back() == ' ');
        for (const char b : bytes) quoted = quoted || b == delimiter || b == quote || b == '\n' || b == '\r';
        if (quoted) out_ += quote;
        for (const char b : bytes) {
            if (quoted && b == quote) out_ += quote;
            out_ += b;
        }
        if (quoted) out_ += quote;
        return;
    }
    const qsizetype start = out_.size();
    if (!quoted) {
        out_.resize(start + n);
        char* o = out_.data() + start;
        for (qsizetype i = 0; i < n; ++i) o[i] = char(in[i]);
        return;
    }
    out_ += quote;
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] == char16_t(quote)) out_ += quote;
        out_ += char(in[i]);
    }
    out_ += quote;
}

}  // namespace exchange
