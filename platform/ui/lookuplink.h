// The searches of a look-up on its dataset: incremental search while the user types, and the
// exact match that decides whether a typed or chosen value is a record of the look-up.
#pragma once

#include "datalink.h"

namespace ui {

class LookupLink : public DataLink {
    Q_OBJECT
public:
    explicit LookupLink(QObject* parent = nullptr);

    void setLookup(tables::Dataset* dataset, const QString& field);
    const QString& field() const { return field_; }
    // Whether search() counts letter case (by default it does not).
    void setCaseSensitive(bool on) { caseSensitive_ = on; }

    // Whether the dataset's active index starts with the look-up field.
    bool indexLeadsWithField() const;
    // Moves the look-up to the first record at or after the text: by the active index when it
    // starts with the look-up field, else to the first record whose field starts with the text
    // (staying put when none does). True when the record found starts with the text. Letter case
    // counts only for a case-sensitive search.
    bool search(const QString& text);
    // Moves the look-up to its first record.
    bool first();
    // Moves the look-up to a record whose field equals the text exactly (trailing blanks aside,
    // letter case counting). False, and the look-up stays where it was, when no record does.
    bool matchExact(const QString& text);
    // The look-up field of the look-up's current record.
    QString currentValue() const;

private:
    QString field_;
    bool caseSensitive_ = false;
};

}  // namespace ui
