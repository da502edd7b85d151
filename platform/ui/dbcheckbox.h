// Data-aware check box with its own checked and unchecked values ("Y"/"N" by default). It is
// ticked when the field holds the checked value and clear for anything else; an inverted box
// takes "N"/"Y". Two boxes on one field stay in step. On a Logical field it writes true/false.
#pragma once

#include <QCheckBox>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class DbCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DbCheckBox(QWidget* parent = nullptr);
    explicit DbCheckBox(const QString& text, QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    void setValues(const QString& checked, const QString& unchecked);
    const QString& checkedValue() const { return checked_; }
    const QString& uncheckedValue() const { return unchecked_; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

    // Whether a field value ticks the box.
    bool ticks(const QVariant& value) const;

private:
    void load();
    void write(bool checked);

    FieldLink* link_;
    QString checked_ = QStringLiteral("Y");
    QString unchecked_ = QStringLiteral("N");
    bool readOnly_ = false;
};

}  // namespace ui
