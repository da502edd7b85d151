// Data-aware editable combo box with fixed items: an item chosen or any text typed (upper case
// unless told otherwise, at most the field's width) goes into the field.
#pragma once

#include <QComboBox>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class DbComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DbComboBox(QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    void setItems(const QStringList& items);
    void setUpperCase(bool upper);
    bool upperCase() const { return upper_; }
    void setMaxLength(int length);
    void setHint(const QString& hint);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();

    FieldLink* link_;
    bool upper_ = true;
    bool loading_ = false;
    bool maxLengthSet_ = false;
};

}  // namespace ui
