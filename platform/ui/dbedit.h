// Data-aware line edit: upper case unless told otherwise, at most the field's width (or a
// smaller maximum), a hint shown as tool tip and status tip. Numeric fields take only digits,
// sign, point and separators. Leaving the edit shows the field's value as stored.
#pragma once

#include <QLineEdit>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    void setUpperCase(bool upper);
    bool upperCase() const { return upper_; }
    void setHint(const QString& hint);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void applyValidator();

    FieldLink* link_;
    bool upper_ = true;
};

}  // namespace ui
