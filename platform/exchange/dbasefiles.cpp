/*
 * Reads and writes dBase tables with shapelib. DbaseReader builds rows of text: first the field
 * names, then each record not marked deleted, each cell converted by cellOf according to its
 * native field type. DbaseWriter must be driven in order: the constructor creates the table in a
 * private folder, begin adds one field per column, row writes each record, and finish closes the
 * table and copies it to the target path. columns_ and widths_ run parallel to the field numbers,
 * and record_ counts the records written so far.
 */
#include "platform/exchange/dbasefiles.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/textcodec.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <shapefil.h>

#include <algorithm>

namespace exchange {

namespace {

// Default width for string fields without a width of their own, and the upper bound for Char
// widths.
constexpr int kMaxText = 254;  // the widest dBase character field

QString dbfText(DBFHandle h, int record, int field) {
    const char* raw = DBFReadStringAttribute(h, record, field);
    // A null pointer gives an empty string. The text is trimmed because dBase fields are padded
    // out to their width.
    return raw ? decodeText(QByteArray(raw)).trimmed() : QString();
}

QString cellOf(DBFHandle h, int record, int field) {
    // NULL fields are empty regardless of type, so no date or logical parsing is attempted on
    // them.
    if (DBFIsAttributeNULL(h, record, field)) return {};
    const QString text = dbfText(h, record, field);
    switch (DBFGetNativeFieldType(h, field)) {
        case 'D': {
            const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
            return d.isValid() ? formatDate(d) : text;
        }
        case 'L': {
            // Case is ignored: "t", "y", "f" and "n" count too. Any other character, such as "?",
            // gives an empty cell.
            const QChar c = text.isEmpty() ? QChar() : text.at(0).toUpper();
            if (c == QLatin1Char('T') || c == QLatin1Char('Y')) return formatBool(true);
            if (c == QLatin1Char('F') || c == QLatin1Char('N')) return formatBool(false);
            return {};
        }
        default:
            return text;
    }
}

}  // namespace

DbaseReader::DbaseReader(const QString& path, const ExchangeOptions&) {
    // shapelib puts ".dbf" in place of any other ending: such a file is read from a copy.
    QTemporaryDir copyDir;
    QString source = path;
    if (QFileInfo(path).suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0) {
        // The copy lives in copyDir, which is removed when the constructor returns, after the
        // table has been read and closed.
        source = copyDir.filePath(QStringLiteral("table.dbf"));
        if (!copyDir.isValid() || !QFile::copy(path, source))
            throw ExchangeError(QStringLiteral("The file \"%1\" cannot be read.").arg(path));
    }
    DBFHandle h = DBFOpen(QFile::encodeName(source).constData(), "rb");
    if (!h) throw ExchangeError(QStringLiteral("The file \"%1\" is not a dBase table that can be read.").arg(path));
    QVector<QStringList> rows;
    QStringList names;
    const int fields = DBFGetFieldCount(h);
    for (int f = 0; f < fields; ++f) {
        // One byte more than the name length, zero-filled, so the name is always terminated.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(h, f, name, nullptr, nullptr);
        names << decodeText(QByteArray(name)).trimmed();
    }
    rows << names;
    const int records = DBFGetRecordCount(h);
    for (int r = 0; r < records; ++r) {
        // Deleted records are skipped, so there can be fewer data rows than the record count.
        if (DBFIsRecordDeleted(h, r)) continue;
        QStringList row;
        for (int f = 0; f < fields; ++f) row << cellOf(h, r, f);
        rows << row;
    }
    DBFClose(h);
    setRows(std::move(rows), true);
}

// Each name is cut to ten characters. While the result matches an earlier one, ignoring case, a
// growing number replaces its tail. For example, "CustomerName" then "CustomerNames" give
// "CustomerNa" and "CustomerN2". A tenth clash gives eight characters plus "10".
QStringList dbaseFieldNames(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) {
        QString base = n.left(10);
        QString name = base;
        for (int i = 2; out.contains(name, Qt::CaseInsensitive); ++i) {
            const QString number = QString::number(i);
            name = base.left(10 - number.size()) + number;
        }
        out << name;
    }
    return out;
}

// shapelib names the file it creates itself (its name with ".dbf" for any other ending), so the
// table is made in a private folder and copied to the path given when complete.
struct DbaseWriter::Handle {
    DBFHandle h = nullptr;
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("table.dbf")); }
};

// A constructor that throws runs no destructor, so the Handle is deleted here before throwing.
DbaseWriter::DbaseWriter(const QString& path, const ExchangeOptions&) : dbf_(new Handle), path_(path) {
    // Language driver 87: Windows ANSI.
    if (dbf_->dir.isValid()) dbf_->h = DBFCreateEx(QFile::encodeName(dbf_->file()).constData(), "LDID/87");
    if (!dbf_->h) {
        delete dbf_;
        throw ExchangeError(QStringLiteral("The file \"%1\" cannot be created.").arg(path));
    }
}

DbaseWriter::~DbaseWriter() {
    // Null after finish, so a finished table is not closed twice.
    if (dbf_->h) DBFClose(dbf_->h);
    delete dbf_;
}

void DbaseWriter::begin(const QVector<tables::FieldDef>& columns) {
    columns_ = columns;
    QStringList names;
    for (const tables::FieldDef& f : columns) names << f.name;
    names = dbaseFieldNames(names);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const tables::FieldDef& f = columns[i];
        DBFFieldType type = FTString;
        int width = kMaxText;
        int decimals = 0;
        switch (f.type) {
            case tables::FieldType::Char:
                // Char widths are kept within 1 to 254.
                width = std::clamp(f.width, 1, kMaxText);
                break;
            case tables::FieldType::Integer:
            case tables::FieldType::AutoInc:
                type = FTInteger;
                width = 11;
                break;
            case tables::FieldType::ShortInt:
                type = FTInteger;
                width = 6;
                break;
            case tables::FieldType::Numeric:
                type = f.decimals ? FTDouble : FTInteger;
                // Room for the sign and the decimal point.
                width = std::clamp(f.width + 1 + (f.decimals ? 1 : 0), 2, 32);
                decimals = f.decimals;
                break;
            case tables::FieldType::Double:
                type = FTDouble;
                width = 24;
                decimals = 6;
                break;
            case tables::FieldType::CurDouble:
                type = FTDouble;
                width = 20;
                decimals = 2;
                break;
            case tables::FieldType::Logical:
                type = FTLogical;
                width = 1;
                break;
            case tables::FieldType::Date:
                type = FTDate;
                width = 8;
                break;
            // Times are stored as 8-character strings.
            case tables::FieldType::Time:
                width = 8;
                break;
            case tables::FieldType::Memo:
            // Memo and Blob fall through to a string of kMaxText, so their text is cut to 254
            // bytes when written.
            case tables::FieldType::Blob:
                break;
        }
        if (DBFAddField(dbf_->h, names[i].toLatin1().constData(), type, width, decimals) < 0)
            throw ExchangeError(QStringLiteral("The column \"%1\" cannot be added to the dBase table.").arg(f.name));
        // row uses the chosen width to pad values and to check their size.
        widths_ << width;
    }
}

void DbaseWriter::row(const QVariantList& values) {
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const tables::FieldDef& f = columns_[i];
        const QVariant v = values.value(i);
        const int field = int(i);
        const int width = widths_[i];
        bool ok = true;
        // For non-Char fields an empty value becomes NULL. A Char field keeps an empty string as
        // written text.
        if (v.isNull() || (f.type != tables::FieldType::Char && v.toString().isEmpty())) {
            ok = DBFWriteNULLAttribute(dbf_->h, record_, field);
        } else {
            QByteArray bytes;
            switch (f.type) {
                case tables::FieldType::Date:
                    bytes = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
                    break;
                case tables::FieldType::Logical:
                    bytes = v.toBool() ? "T" : "F";
                    break;
                case tables::FieldType::Integer:
                case tables::FieldType::AutoInc:
                case tables::FieldType::ShortInt:
                    // Numbers are padded on the left but never cut. A number wider than the field
                    // is caught by the width check below.
                    bytes = QByteArray::number(v.toLongLong()).rightJustified(width, ' ');
                    break;
                case tables::FieldType::Numeric:
                    bytes = (f.decimals ? QByteArray::number(v.toDouble(), 'f', f.decimals)
                                        : QByteArray::number(v.toLongLong()))
                                .rightJustified(width, ' ');
                    break;
                case tables::FieldType::Double:
                case tables::FieldType::CurDouble: {
                    int decimals = 0;
                    // Reads back the decimals set in begin (6 for Double, 2 for CurDouble).
                    DBFGetFieldInfo(dbf_->h, field, nullptr, nullptr, &decimals);
                    bytes = QByteArray::number(v.toDouble(), 'f', decimals).rightJustified(width, ' ');
                    break;
                }
                default:
                    // Characters Windows-1252 cannot hold are counted in replaced_. Cutting to the
                    // width means text never fails the check below.
                    bytes = encodeWindows1252(fieldText(f, v), &replaced_).left(width);
                    break;
            }
            // Example: a ShortInt field is 6 wide, so 1234567 (7 characters) throws here.
            if (bytes.size() > width)
                throw ExchangeError(QStringLiteral("Row %1: the value of %2 is too wide for a dBase column.")
                                        .arg(record_ + 1)
                                        .arg(f.name));
            ok = DBFWriteAttributeDirectly(dbf_->h, record_, field, bytes.data());
        }
        if (!ok) throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written.").arg(path_));
    }
    ++record_;
}

void DbaseWriter::finish() {
    DBFHandle h = dbf_->h;
    dbf_->h = nullptr;
    // The handle is cleared before closing so the destructor does not close it again.
    DBFClose(h);
    // QFile::copy does not overwrite an existing file, so any old file at the path is removed
    // first.
    QFile::remove(path_);
    if (!QFile::copy(dbf_->file(), path_))
        throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written.").arg(path_));
}

}  // namespace exchange
