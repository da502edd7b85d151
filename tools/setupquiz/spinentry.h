// A spin edit bound to a whole-number field, from its minimum to its maximum.
#pragma once

#include <QSpinBox>

namespace ui {
class FieldLink;
}
namespace tables {
class Dataset;
}

namespace setupquiz {

class SpinEntry : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEntry(int minimum, int maximum, QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    ui::FieldLink* link() const { return link_; }

private:
    void load();
    void write(int value);

    ui::FieldLink* link_;
};

}  // namespace setupquiz
