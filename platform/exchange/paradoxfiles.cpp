/*
 * Reads and writes Paradox tables through pxlib. The reader loads the whole table at construction,
 * turning each record's fields into fixed-format text, with the names as the first row. The writer
 * creates the table in begin() from the dataset's field types and packs each row into a
 * zero-filled record buffer in row(). It releases the pxlib document in close(), which both
 * finish() and the destructor call. The field types and lengths chosen in begin() fix the byte
 * layout that row() fills.
 */
#include "platform/exchange/paradoxfiles.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"

#include <QDate>
#include <QFile>
#include <QTime>
// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace exchange {

namespace {

// Paradox counts days from 1 January of year 1; pxlib converts through serial day numbers.
constexpr long kSdnOffset = 1721425;

// PX_boot runs once for the process, even when readers and writers start on several threads.
void bootOnce() {
    static std::once_flag flag;
    std::call_once(flag, [] { PX_boot(); });
}

// Invalid, null and empty-string values leave the field as zero bytes.
bool paradoxEmpty(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString cellOf(pxdoc_t* doc, const pxfield_t& f, char* data) {
    // A field of zero bytes is empty in Paradox, whatever its type.
    if (std::all_of(data, data + f.px_flen, [](char c) { return c == 0; })) return {};
    switch (f.px_ftype) {
        case pxfAlpha:
        case pxfBCD: {
            // pxlib allocates the text it returns; it is freed through the document's own free
            // whether or not the call succeeded.
            char* value = nullptr;
            const int got = f.px_ftype == pxfAlpha
                                ? PX_get_data_alpha(doc, data, f.px_flen, &value)
                                : PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), f.px_fdc, &value);
            QString text;
            if (got > 0 && value) text = decodeText(QByteArray(value)).trimmed();
            if (value) doc->free(doc, value);
            return text;
        }
        case pxfDate: {
            long days = 0;
            if (PX_get_data_long(doc, data, f.px_flen, &days) <= 0) return {};
            int y = 0, m = 0, d = 0;
            // The stored day count is shifted by kSdnOffset into a serial day number before pxlib
            // splits it into year, month and day; row() applies the reverse.
            PX_SdnToGregorian(days + kSdnOffset, &y, &m, &d);
            return formatDate(QDate(y, m, d));
        }
        case pxfTime: {
            long ms = 0;
            if (PX_get_data_long(doc, data, f.px_flen, &ms) <= 0) return {};
            return formatTime(QTime::fromMSecsSinceStartOfDay(int(ms)));
        }
        case pxfShort: {
            short value = 0;
            return PX_get_data_short(doc, data, f.px_flen, &value) > 0 ? QString::number(value) : QString();
        }
        case pxfLong:
        case pxfAutoInc: {
            long value = 0;
            return PX_get_data_long(doc, data, f.px_flen, &value) > 0 ? QString::number(value) : QString();
        }
        case pxfNumber:
        case pxfCurrency: {
            double value = 0;
            return PX_get_data_double(doc, data, f.px_flen, &value) > 0 ? formatDecimal(value) : QString();
        }
        case pxfLogical: {
            char value = 0;
            return PX_get_data_byte(doc, data, f.px_flen, &value) > 0 ? formatBool(value != 0) : QString();
        }
        default:
            return {};  // memos, pictures and bytes are not carried
    }
}

}  // namespace

ParadoxReader::ParadoxReader(const QString& path, const ExchangeOptions&) {
    bootOnce();
    pxdoc_t* doc = PX_new();
    if (!doc) throw ExchangeError(QStringLiteral("The Paradox library cannot be started."));
    if (PX_open_file(doc, QFile::encodeName(path).constData()) < 0) {
        PX_delete(doc);
        throw ExchangeError(QStringLiteral("The file \"%1\" is not a Paradox table that can be read.").arg(path));
    }
    const int fields = PX_get_num_fields(doc);
    const pxfield_t* defs = PX_get_fields(doc);
    QVector<QStringList> rows;
    QStringList names;
    // The field names go in first, as the first row, ahead of the records.
    for (int f = 0; f < fields; ++f) names << decodeText(QByteArray(defs[f].px_fname));
    rows << names;
    // One buffer, sized to the header's record size, is reused for every record.
    QByteArray record(doc->px_head->px_recordsize, '\0');
    const int records = PX_get_num_records(doc);
    for (int r = 0; r < records; ++r) {
        // A record pxlib cannot fetch is skipped, so there can be fewer rows than records.
        if (!PX_get_record(doc, r, record.data())) continue;
        QStringList row;
        int offset = 0;
        // Fields lie back to back in the record, so each starts where the previous one's px_flen
        // ended.
        for (int f = 0; f < fields; ++f) {
            row << cellOf(doc, defs[f], record.data() + offset);
            offset += defs[f].px_flen;
        }
        rows << row;
    }
    PX_close(doc);
    PX_delete(doc);
    setRows(std::move(rows), true);
}

ParadoxWriter::~ParadoxWriter() {
    close();
}

void ParadoxWriter::close() {
    // doc_ is cleared before closing, so the second call, from the destructor after finish(), does
    // nothing.
    if (!doc_) return;
    pxdoc_t* doc = static_cast<pxdoc_t*>(doc_);
    doc_ = nullptr;
    PX_close(doc);
    PX_delete(doc);
}

void ParadoxWriter::begin(const QVector<tables::FieldDef>& columns) {
    bootOnce();
    columns_ = columns;
    pxdoc_t* doc = PX_new();
    if (!doc) throw ExchangeError(QStringLiteral("The Paradox library cannot be started."));
    // doc_ is set at once so that, if creating the file fails below, the destructor still releases
    // the document. The field array gets room for at least one entry, so an empty column list
    // still gets an allocation.
    doc_ = doc;
    // pxlib takes the field list and frees it with the table.
    auto* fields = static_cast<pxfield_t*>(
        doc->malloc(doc, sizeof(pxfield_t) * std::max<qsizetype>(1, columns.size()), const_cast<char*>("fields")));
    QStringList names;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const tables::FieldDef& f = columns[i];
        // Anything not matched below, memos and blobs included, stays Alpha of 255 bytes. Char
        // keeps its width within 1 to 255.
        int type = pxfAlpha;
        int length = 255;
        switch (f.type) {
            case tables::FieldType::Char:
                length = std::clamp(f.width, 1, 255);
                break;
            case tables::FieldType::Integer:
            case tables::FieldType::AutoInc:
                type = pxfLong;
                length = 4;
                break;
            case tables::FieldType::ShortInt:
                type = pxfShort;
                length = 2;
                break;
            case tables::FieldType::Double:
                type = pxfNumber;
                length = 8;
                break;
            case tables::FieldType::CurDouble:
                type = pxfCurrency;
                length = 8;
                break;
            case tables::FieldType::Numeric:
                // A Numeric with decimals, or one at most 15 digits wide, fits a double. Wider
                // whole numbers become Alpha of width plus one, so width 18 gives 19 bytes.
                if (f.decimals > 0 || f.width <= 15) {
                    type = pxfNumber;
                    length = 8;
                } else {
                    length = std::clamp(f.width + 1, 2, 255);
                }
                break;
            case tables::FieldType::Logical:
                type = pxfLogical;
                length = 1;
                break;
            case tables::FieldType::Date:
                type = pxfDate;
                length = 4;
                break;
            case tables::FieldType::Time:
                type = pxfTime;
                length = 4;
                break;
            case tables::FieldType::Memo:
            case tables::FieldType::Blob:
                break;
        }
        // Paradox field names: at most 25 characters, no two alike.
        QString name = f.name.left(25);
        // Clashes are found ignoring case and numbered from 2, with the name trimmed so it stays
        // within 25: a second "Amount" becomes "Amount2".
        for (int n = 2; names.contains(name, Qt::CaseInsensitive); ++n)
            name = f.name.left(25 - QString::number(n).size()) + QString::number(n);
        names << name;
        // Each name is copied with its terminating zero into a block from the document's
        // allocator.
        const QByteArray latin = name.toLatin1();
        fields[i].px_fname = static_cast<char*>(doc->malloc(doc, size_t(latin.size()) + 1, const_cast<char*>("name")));
        std::memcpy(fields[i].px_fname, latin.constData(), size_t(latin.size()) + 1);
        fields[i].px_ftype = char(type);
        fields[i].px_flen = length;
        fields[i].px_fdc = 0;
        // types_, lengths_ and recordSize_ keep the layout that row() packs values into.
        types_ << type;
        lengths_ << length;
        recordSize_ += length;
    }
    if (PX_create_file(doc, fields, int(columns.size()), QFile::encodeName(path_).constData(), pxfFileTypNonIndexDB) <
        0)
        throw ExchangeError(QStringLiteral("The file \"%1\" cannot be created.").arg(path_));
    // Text written later is declared as Windows-1252, matching encodeWindows1252 in row().
    PX_set_parameter(doc, "codepage", "1252");
}

void ParadoxWriter::row(const QVariantList& values) {
    pxdoc_t* doc = static_cast<pxdoc_t*>(doc_);
    // An all-zero field is empty in Paradox.
    QByteArray record(recordSize_, '\0');
    int offset = 0;
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const QVariant v = values.value(i);
        char* at = record.data() + offset;
        const int len = lengths_[i];
        // The offset moves on before the empty check, so a skipped field stays zero and later
        // fields still land in place.
        offset += len;
        if (paradoxEmpty(v)) continue;
        switch (types_[i]) {
            case pxfLong:
                PX_put_data_long(doc, at, len, int(v.toLongLong()));
                break;
            case pxfShort:
                PX_put_data_short(doc, at, len, short(v.toInt()));
                break;
            case pxfNumber:
            case pxfCurrency:
                PX_put_data_double(doc, at, len, v.toDouble());
                break;
            case pxfLogical:
                PX_put_data_byte(doc, at, len, v.toBool() ? 1 : 0);
                break;
            case pxfDate: {
                const QDate d = v.toDate();
                if (d.isValid())
                    PX_put_data_long(doc, at, len, int(PX_GregorianToSdn(d.year(), d.month(), d.day()) - kSdnOffset));
                break;
            }
            case pxfTime: {
                const QTime t = v.toTime();
                if (t.isValid()) PX_put_data_long(doc, at, len, t.msecsSinceStartOfDay());
                break;
            }
            default: {
                // Text is encoded and cut to the field length; characters Windows-1252 cannot hold
                // are counted in replaced_.
                QByteArray bytes = encodeWindows1252(fieldText(columns_[i], v), &replaced_).left(len);
                // The field is filled to its length from the bytes, which are kept whole.
                bytes.append(QByteArray(len - bytes.size(), '\0'));
                PX_put_data_alpha(doc, at, len, bytes.data());
                break;
            }
        }
    }
    // A record pxlib refuses stops the export with an error naming the file.
    if (PX_put_record(doc, record.data()) < 0)
        throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written.").arg(path_));
}

void ParadoxWriter::finish() {
    close();
}

}  // namespace exchange
