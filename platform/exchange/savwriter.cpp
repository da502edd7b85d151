/*
 * Writes the rows a SavWriter has kept as an SPSS .sav file through ReadStat, all of it in
 * finish(). finish() first declares one ReadStat variable per column, string or numeric by kindOf,
 * and sizes each string variable from the widest value over all kept rows. It then writes every
 * row cell by cell, with dates and times turned into SPSS seconds and empty values into
 * system-missing. ReadStat's output reaches the QFile through the writeBytes callback, and any
 * ReadStat error becomes an ExchangeError.
 */
#include "platform/exchange/savwriter.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <readstat.h>

#include <algorithm>
#include <memory>

namespace exchange {

namespace {

enum class Kind { Text, Number, Date, Time, Logical };

// finish() uses the same kind both to declare a column's variable and to write each of its cells,
// so the two stay in step.
Kind kindOf(const tables::FieldDef& f) {
    switch (f.type) {
        case tables::FieldType::Integer:
        case tables::FieldType::ShortInt:
        case tables::FieldType::AutoInc:
        case tables::FieldType::Double:
        case tables::FieldType::CurDouble:
            return Kind::Number;
        // Example: width 18 with no decimals becomes a string, while width 12, or width 20 with 2
        // decimals, stays a number.
        case tables::FieldType::Numeric:
            // A double holds 15 digits exactly.
            return f.decimals == 0 && f.width > 15 ? Kind::Text : Kind::Number;
        case tables::FieldType::Date:
            return Kind::Date;
        case tables::FieldType::Time:
            return Kind::Time;
        case tables::FieldType::Logical:
            return Kind::Logical;
        default:
            return Kind::Text;
    }
}

// A null value, an invalid QVariant or an empty string counts as empty; the numeric kinds write
// such a value as system-missing.
bool empty(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// A variable name SPSS accepts: letters, digits and "_", starting with a letter, at most 64 bytes,
// no two alike.
QString variableName(const QString& field, const QStringList& taken) {
    QString name;
    // Example: "2nd total" becomes "2nd_total", and any non-ASCII letter, such as the "ö" in
    // "Größe", becomes "_".
    for (QChar c : field) name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' ? c : u'_';
    // "2nd_total" starts with a digit, so it becomes "V2nd_total".
    if (name.isEmpty() || !name[0].isLetter()) name.prepend(u'V');
    name = name.left(64);
    const QString base = name;
    // A name already taken, compared without case, gets a number: "V2nd_total2", then
    // "V2nd_total3", with the base cut so the whole stays within 64 characters.
    for (int i = 2; taken.contains(name, Qt::CaseInsensitive); ++i)
        name = base.left(64 - QString::number(i).size()) + QString::number(i);
    return name;
}

// This is ReadStat's data writer: ctx is the QFile handed to readstat_begin_writing_sav, and
// QFile::write's count, or -1 on failure, goes back to ReadStat unchanged.
ssize_t writeBytes(const void* data, size_t len, void* ctx) {
    QFile* file = static_cast<QFile*>(ctx);
    return file->write(static_cast<const char*>(data), qint64(len));
}

// SPSS counts time in seconds from 14 October 1582.
double spssDate(const QDate& d) {
    // Example: 15 October 1582 is one day on and gives 86400; an earlier date gives a negative
    // number.
    return double(QDate(1582, 10, 14).daysTo(d)) * 86400.0;
}

}  // namespace

void SavWriter::finish() {
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path_, file.errorString()));
    // The writer is freed on every way out, the throws below included.
    std::unique_ptr<readstat_writer_t, void (*)(readstat_writer_t*)> writer(readstat_writer_init(),
                                                                            readstat_writer_free);
    // The callback is set before writing begins; it receives &file as its ctx.
    readstat_set_data_writer(writer.get(), writeBytes);

    QVector<Kind> kinds;
    QVector<readstat_variable_t*> variables;
    QStringList names;
    for (qsizetype c = 0; c < columns_.size(); ++c) {
        const tables::FieldDef& f = columns_[c];
        const Kind kind = kindOf(f);
        names << variableName(f.name, names);
        readstat_variable_t* v = nullptr;
        if (kind == Kind::Text) {
            // The widest value in bytes of UTF-8, at least one.
            qsizetype width = 1;
            // This scan over every kept row is why the rows wait for finish(): a string variable's
            // width is fixed when it is declared, before any row is written. A column whose values
            // are all empty still gets width 1.
            for (const QVariantList& r : rows_) width = std::max(width, fieldText(f, r.value(c)).toUtf8().size());
            v = readstat_add_variable(writer.get(), names.last().toUtf8().constData(), READSTAT_TYPE_STRING,
                                      size_t(width));
        } else {
            v = readstat_add_variable(writer.get(), names.last().toUtf8().constData(), READSTAT_TYPE_DOUBLE, 0);
            if (kind == Kind::Date)
                readstat_variable_set_format(v, "ADATE10");
            else if (kind == Kind::Time)
                readstat_variable_set_format(v, "TIME8");
            else if (kind == Kind::Logical)
                readstat_variable_set_format(v, "F1.0");
        }
        if (!v) throw ExchangeError(QStringLiteral("The column \"%1\" cannot be added to the SPSS file.").arg(f.name));
        // The variable name may have been changed to suit SPSS; the field's own name is kept as
        // the label.
        readstat_variable_set_label(v, f.name.toUtf8().constData());
        kinds << kind;
        variables << v;
    }

    const auto check = [this](readstat_error_t e) {
        if (e != READSTAT_OK)
            throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written: %2")
                                    .arg(path_, QString::fromUtf8(readstat_error_message(e))));
    };
    // Every variable is declared before this call, which also takes the row count.
    check(readstat_begin_writing_sav(writer.get(), &file, long(rows_.size())));
    for (const QVariantList& r : rows_) {
        check(readstat_begin_row(writer.get()));
        for (qsizetype c = 0; c < columns_.size(); ++c) {
            // For a row shorter than the columns, r.value(c) gives an invalid QVariant, which the
            // numeric kinds write as missing.
            const QVariant v = r.value(c);
            readstat_variable_t* var = variables[c];
            switch (kinds[c]) {
                case Kind::Text:
                    check(readstat_insert_string_value(writer.get(), var,
                                                       fieldText(columns_[c], v).toUtf8().constData()));
                    break;
                case Kind::Number:
                    check(empty(v) ? readstat_insert_missing_value(writer.get(), var)
                                   : readstat_insert_double_value(writer.get(), var, v.toDouble()));
                    break;
                case Kind::Date:
                    // A value that does not convert to a valid date is written as missing.
                    check(empty(v) || !v.toDate().isValid()
                              ? readstat_insert_missing_value(writer.get(), var)
                              : readstat_insert_double_value(writer.get(), var, spssDate(v.toDate())));
                    break;
                case Kind::Time:
                    // The value is whole seconds since midnight, with milliseconds dropped:
                    // 13:05:30.750 gives 47130.
                    check(empty(v) || !v.toTime().isValid()
                              ? readstat_insert_missing_value(writer.get(), var)
                              : readstat_insert_double_value(writer.get(), var,
                                                             v.toTime().msecsSinceStartOfDay() / 1000));
                    break;
                case Kind::Logical:
                    check(empty(v) ? readstat_insert_missing_value(writer.get(), var)
                                   : readstat_insert_double_value(writer.get(), var, v.toBool() ? 1 : 0));
                    break;
            }
        }
        check(readstat_end_row(writer.get()));
    }
    check(readstat_end_writing(writer.get()));
    // The kept rows are released once the file has been written.
    rows_.clear();
    // The QFile closes at the end of scope; a failed flush is reported before that.
    if (!file.flush()) throw ExchangeError(QStringLiteral("The file \"%1\" cannot be written.").arg(path_));
}

}  // namespace exchange
