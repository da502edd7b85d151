// A spin box bound to a whole-number field: it shows the field of the current record, and a value
// spun writes the field (the record goes into edit).
#pragma once

#include <QSpinBox>

namespace tables {
class Dataset;
}

namespace ui {

class DbSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit DbSpinBox(QWidget* parent = nullptr);
    void setDataField(tables::Dataset* dataset, const QString& field);

private:
    void load();
    void write(int value);

    tables::Dataset* dataset_ = nullptr;
    QString field_;
};

}  // namespace ui
