// Data-aware memo: several lines of text in a Memo (or Char) field, mixed case unless told
// otherwise.
#pragma once

#include <QPlainTextEdit>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    void setUpperCase(bool upper) { upper_ = upper; }
    bool upperCase() const { return upper_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void load();

    FieldLink* link_;
    bool upper_ = false;
    bool loading_ = false;
};

}  // namespace ui
