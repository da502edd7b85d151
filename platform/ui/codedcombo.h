// A list bound to a field that shows each entry by its name and stores its code ("Yes" stores
// "Y", "Laser 5168" stores "L"). A stored code no entry has shows no entry.
#pragma once

#include <QComboBox>
#include <QPair>
#include <QVector>

namespace tables {
class Dataset;
}

namespace ui {

class CodedCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CodedCombo(QWidget* parent = nullptr);
    // Entries as (shown, stored).
    void setEntries(const QVector<QPair<QString, QString>>& entries);
    void setDataField(tables::Dataset* dataset, const QString& field);
    // The code of the entry shown; empty when none is.
    QString code() const;
    // Shows the entry of a code and writes it into the field, as the user's choice does.
    void choose(const QString& code);
    void load();

signals:
    void chosen(const QString& code);

private:
    tables::Dataset* dataset_ = nullptr;
    QString field_;
};

}  // namespace ui
