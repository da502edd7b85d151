/*
 * Searches a look-up dataset for typed text on its look-up field and reads that field back. A
 * search goes through the active index when that index leads with the field, and through locate
 * otherwise. Each dataset call runs inside run().
 */
#include "lookuplink.h"

#include "platform/tables/dataset.h"

namespace ui {

namespace {
// Drops trailing whitespace only, so "AB  " becomes "AB" while leading blanks stay.
QString trimmedRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}
}  // namespace

LookupLink::LookupLink(QObject* parent) : DataLink(parent) {}

void LookupLink::setLookup(tables::Dataset* dataset, const QString& field) {
    field_ = field;
    setDataset(dataset);
}

bool LookupLink::indexLeadsWithField() const {
    // With no active index, the callers fall back to locate.
    if (!isActive() || dataset()->indexName().isEmpty()) return false;
    for (const tables::IndexTag& tag : dataset()->layout().tags)
        if (tag.name.compare(dataset()->indexName(), Qt::CaseInsensitive) == 0)
            return !tag.fields.isEmpty() && tag.fields.first().compare(field_, Qt::CaseInsensitive) == 0;
    return false;
}

bool LookupLink::search(const QString& text) {
    // Empty text does nothing and gives false.
    if (!isActive() || field_.isEmpty() || text.isEmpty()) return false;
    tables::Dataset* ds = dataset();
    const bool byIndex = indexLeadsWithField();
    const Qt::CaseSensitivity cs = caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!run([&] {
            if (byIndex)
                ds->findNearest({text});
            else
                ds->locate({field_}, {text}, !caseSensitive_, true);
        }))
        return false;
    // For example, a case-blind search for "ab" on an index that orders by letter case may land on
    // a record that does not start with "ab"; it is then tried again as "AB". Text that is already
    // upper case is not tried twice.
    if (!caseSensitive_ && byIndex && !currentValue().startsWith(text, cs) && text != text.toUpper())
        run([&] { ds->findNearest({text.toUpper()}); });  // the index orders by letter case
    // The result judges where the look-up stands now, after either attempt.
    return currentValue().startsWith(text, cs);
}

bool LookupLink::first() {
    if (!isActive()) return false;
    return run([this] { dataset()->first(); });
}

bool LookupLink::matchExact(const QString& text) {
    const QString wanted = trimmedRight(text);
    if (!isActive() || field_.isEmpty() || wanted.isEmpty()) return false;
    tables::Dataset* ds = dataset();
    const bool byIndex = indexLeadsWithField();
    bool found = false;
    if (!run([&] { found = byIndex ? ds->findKey({wanted}) : ds->locate({field_}, {wanted}); })) return false;
    // A record found by the index or by locate still has to equal the text exactly, letter case
    // included.
    return found && currentValue() == wanted;
}

QString LookupLink::currentValue() const {
    if (!isActive() || field_.isEmpty()) return {};
    QString value;
    run([&] { value = dataset()->asString(field_); });
    return value;
}

}  // namespace ui

#include "moc_lookuplink.cpp"
