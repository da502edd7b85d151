// Data-aware line edit: upper case unless told otherwise, at most the field's width (or a
// smaller maximum), a hint shown as tool tip and status tip. A number field takes numbers only
// (see NumberValidator); a typed number that its field cannot hold (out of range) is not written
// (the field keeps what it held before the typing began), and leaving the edit says why through
// the message service while the text stays on screen for the user to correct. Otherwise leaving the edit shows the
// field's value as stored. A record that cannot be written (another workstation holds or deleted it) takes nothing
// typed: the reason is shown and the edit shows the stored value again at once. An edit narrower than its text shows
// the text's beginning while it is not focused.
#pragma once

#include <QLineEdit>
#include <QVariant>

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
    // Why the text on screen was not written into the field; empty when it was.
    const QString& rejection() const { return rejection_; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void applyValidator();
    void onTextEdited(const QString& text);

    FieldLink* link_;
    bool upper_ = true;
    QString rejection_;
    bool typing_ = false;  // the user has typed since the text was last loaded
    QVariant before_;      // the field's value when the typing began
};

}  // namespace ui
