// A list bound to a field that accepts only its entries: each entry is shown by its caption and
// stores its code. A stored code that is none of the entries shows no entry. The choice is written
// through the field's link: a write the record refuses says why and shows the stored entry again.
#pragma once

#include <QComboBox>
#include <QPair>
#include <QVector>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class CodeList : public QComboBox {
    Q_OBJECT
public:
    // Entries as (shown, stored).
    explicit CodeList(const QVector<QPair<QString, QString>>& entries, QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    // The code of the entry shown; empty when none.
    QString code() const;
    // Chooses the entry that stores `code`, as the user would; false when there is none.
    bool choose(const QString& code);

signals:
    // The user chose an entry and its code was written.
    void chosen();

private:
    void load();
    void write(int index);

    FieldLink* link_;
};

}  // namespace ui
