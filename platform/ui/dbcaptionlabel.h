// A caption taken from a field of another dataset (the renameable captions of the captions
// record), following that record's changes.
#pragma once

#include <QLabel>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class DbCaptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit DbCaptionLabel(QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }

private:
    void load();

    FieldLink* link_;
};

}  // namespace ui
