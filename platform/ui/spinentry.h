// A spin edit bound to a whole-number field, from its minimum to its maximum, written through the
// field's link: an empty field takes the value spun to even when it is the value shown.
#pragma once

#include <QSpinBox>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class SpinEntry : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEntry(int minimum, int maximum, QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }

private:
    void load();
    void write(int value);

    FieldLink* link_;
};

}  // namespace ui
