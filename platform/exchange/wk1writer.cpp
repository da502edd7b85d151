/*
 * Writes a Lotus worksheet as a series of records, each a 16-bit opcode, a 16-bit length and its
 * data, all little-endian, sent to the device as soon as it is made. begin() writes the beginning
 * record and a blank range record whose position it keeps, then the optional title row. row()
 * turns each value into one integer, number or label cell, chosen by the column's field type.
 * finish() writes the end record, then seeks back and overwrites the blank range with the columns
 * and rows in use, so the device must allow seeking.
 */
#include "platform/exchange/wk1writer.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"

#include <QDate>
#include <QHash>
#include <QIODevice>
#include <QtEndian>

#include <iconv.h>

#include <cstring>
#include <limits>

namespace exchange {

namespace {

constexpr quint16 kBof = 0x0000;
constexpr quint16 kEof = 0x0001;
constexpr quint16 kRange = 0x0006;
constexpr quint16 kInteger = 0x000D;
constexpr quint16 kNumber = 0x000E;
constexpr quint16 kLabel = 0x000F;
constexpr quint16 kVersion = 0x0406;  // 1-2-3 release 2
constexpr int kMaxRows = 8192;
constexpr int kMaxColumns = 256;
constexpr int kMaxLabel = 240;
// Cell formats: unprotected; "general", and the special date format day-month-year.
constexpr quint8 kGeneral = 0x71;
constexpr quint8 kDate = 0x72;
constexpr quint8 kFixedTwo = 0x02;  // fixed, two decimals

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// Labels are read as the DOS code page of the format's character set (code page 850): each of its
// upper 128 bytes as the character it stands for, learnt from glibc's iconv.
const QHash<char16_t, char>& dosBytes() {
    // Built once, on first use; when iconv cannot open the conversion the table stays empty, and
    // every character from 0x80 up then becomes "?".
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        iconv_t cd = iconv_open("UTF-16LE", "CP850");
        if (cd == iconv_t(-1)) return t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            char in = char(b);
            char out[4] = {};
            char* inp = &in;
            char* outp = out;
            size_t inLeft = 1, outLeft = sizeof out;
            // Only bytes that convert to exactly one UTF-16 unit are kept (two of the four output
            // bytes used), mapped from that unit back to the byte.
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == 2)
                t.insert(char16_t(quint8(out[0]) | (quint8(out[1]) << 8)), char(b));
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

// The text in code page 850; each character outside it becomes "?" and is counted.
QByteArray dosText(const QString& text, qint64* replaced) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A NUL becomes a blank because the label's text ends at the first NUL byte.
        if (c.unicode() == 0)
            out += ' ';
        else if (c.unicode() < 0x80)
            out += char(c.unicode());
        else if (auto it = dosBytes().constFind(c.unicode()); it != dosBytes().constEnd())
            out += *it;
        else {
            out += '?';
            ++*replaced;
        }
    }
    return out;
}

// An invalid, null or empty-text value writes no cell, so that place stays blank in the worksheet.
bool wk1Empty(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

}  // namespace

// The length field holds data.size() in 16 bits; a label's data stays at most 247 bytes. A short
// write throws with the device's error.
void Wk1Writer::record(quint16 opcode, const QByteArray& data) {
    QByteArray out;
    put16(out, opcode);
    put16(out, quint16(data.size()));
    out += data;
    if (device_.write(out) != out.size())
        throw ExchangeError(QStringLiteral("The file cannot be written: %1").arg(device_.errorString()));
}

void Wk1Writer::begin(const QVector<tables::FieldDef>& columns) {
    if (columns.size() > kMaxColumns)
        throw ExchangeError(QStringLiteral("A Lotus worksheet holds at most %1 columns.").arg(kMaxColumns));
    columns_ = columns;
    QByteArray version;
    put16(version, kVersion);
    record(kBof, version);
    // The range in use is written at the end, when the rows are known; its place is kept.
    rangeAt_ = device_.pos();
    // Eight zero bytes reserve the range record at its final size, so finish() can overwrite it in
    // place without moving the cells after it.
    record(kRange, QByteArray(8, '\0'));
    if (!options_.titleRow) return;
    // Title labels go on row 0, and the data then starts on row 1.
    for (qsizetype c = 0; c < columns.size(); ++c) label(int(c), columns[c].name);
    ++row_;
}

void Wk1Writer::label(int column, const QString& text) {
    QByteArray data;
    // Label data: format byte, column, row, an alignment prefix, the encoded text cut to 240
    // bytes, and a closing NUL.
    data += char(kGeneral);
    put16(data, quint16(column));
    put16(data, quint16(row_));
    data += '\'';  // left-aligned
    // Code page 850 uses one byte per character, so the 240-byte cut is also a 240-character cut.
    data += dosText(text, &replaced_).left(kMaxLabel);
    data += '\0';
    record(kLabel, data);
}

void Wk1Writer::number(int column, double value, quint8 format) {
    QByteArray data;
    data += char(format);
    put16(data, quint16(column));
    put16(data, quint16(row_));
    char b[8];
    qToLittleEndian(value, b);
    data.append(b, 8);
    record(kNumber, data);
}

void Wk1Writer::integer(int column, qint16 value) {
    QByteArray data;
    data += char(kGeneral);
    put16(data, quint16(column));
    put16(data, quint16(row_));
    put16(data, quint16(value));
    record(kInteger, data);
}

void Wk1Writer::row(const QVariantList& values) {
    // row_ includes the title row, so with titles at most 8,191 records fit.
    if (row_ >= kMaxRows) throw ExchangeError(QStringLiteral("A Lotus worksheet holds at most %1 rows.").arg(kMaxRows));
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const tables::FieldDef& f = columns_[i];
        // values.value(i) gives an invalid QVariant when the list is shorter than the columns, so
        // the missing trailing cells stay empty.
        const QVariant v = values.value(i);
        const int c = int(i);
        if (wk1Empty(v)) continue;
        switch (f.type) {
            case tables::FieldType::Integer:
            case tables::FieldType::ShortInt:
            case tables::FieldType::AutoInc: {
                const qint64 n = v.toLongLong();
                // Values from -32,768 to 32,767 become integer cells; 40,000, for example, becomes
                // a floating-point cell with the same value.
                if (n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max())
                    integer(c, qint16(n));
                else
                    number(c, double(n), kGeneral);
                break;
            }
            case tables::FieldType::Numeric:
                // Numbers with decimals go as doubles; whole numbers up to 15 digits wide are
                // exact in a double, and wider ones go as fieldText's formatted text.
                if (f.decimals > 0)
                    number(c, v.toDouble(), kGeneral);
                else if (f.width <= 15)
                    number(c, double(v.toLongLong()), kGeneral);
                else
                    label(c, fieldText(f, v));
                break;
            case tables::FieldType::Double:
                number(c, v.toDouble(), kGeneral);
                break;
            case tables::FieldType::CurDouble:
                number(c, v.toDouble(), kFixedTwo);
                break;
            case tables::FieldType::Date: {
                const QDate d = v.toDate();
                // Serial 1 is 1 January 1900, and 1900 counts a 29 February, as the format has it.
                if (d.isValid()) number(c, double(QDate(1899, 12, 30).daysTo(d)), kDate);
                break;
            }
            default:
                label(c, fieldText(f, v));
                break;
        }
    }
    // The row advances even when every value was empty, so each record keeps its own row.
    ++row_;
}

void Wk1Writer::finish() {
    QByteArray range;
    put16(range, 0);
    put16(range, 0);
    // The range runs from cell (0,0) to the last column and row: 3 columns and row_ 3 (a title row
    // and two records) give 2 and 2. With no rows the end row is 0.
    put16(range, quint16(columns_.isEmpty() ? 0 : columns_.size() - 1));
    put16(range, quint16(row_ ? row_ - 1 : 0));
    record(kEof, {});
    const qint64 end = device_.pos();
    if (!device_.seek(rangeAt_)) throw ExchangeError(QStringLiteral("The file cannot be written."));
    // The new range record has the same 12 bytes as the blank one, so it replaces it without
    // shifting anything.
    record(kRange, range);
    // Returning to the end leaves the device positioned after the end record.
    device_.seek(end);
}

}  // namespace exchange
