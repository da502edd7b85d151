// A list bound to a field that accepts only its entries: each entry is shown by its caption and
// stores its code. A stored code that is none of the entries shows no entry.
#pragma once

#include "quizpages.h"

#include <QComboBox>

namespace ui {
class FieldLink;
}
namespace tables {
class Dataset;
}

namespace setupquiz {

class CodeList : public QComboBox {
    Q_OBJECT
public:
    CodeList(const QVector<ListEntry>& entries, QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    ui::FieldLink* link() const { return link_; }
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

    ui::FieldLink* link_;
};

}  // namespace setupquiz
