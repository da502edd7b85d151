// A number field checked as it is typed: what is typed is written into the field while it is a
// number the field takes (a whole number within its range, or any number with decimals); anything
// else leaves the field as it was before the typing began, and leaving the control says why while
// the text stays on screen for the user to correct, through the message service of the field's link.
#pragma once

#include <QLineEdit>
#include <QVariant>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class NumberEntry : public QLineEdit {
    Q_OBJECT
public:
    // What a text stores: the value, or why it is not stored.
    struct Check {
        bool ok = false;
        QVariant value;
        QString message;
    };

    explicit NumberEntry(QWidget* parent = nullptr);
    // Whole numbers from `minimum` to `maximum`; without it, any number with decimals.
    void setWholeNumbers(qint64 minimum, qint64 maximum) {
        whole_ = true;
        minimum_ = minimum;
        maximum_ = maximum;
    }
    // The field's name in the messages: a caption "Initial BOL#:" names it "Initial BOL#".
    void setCaption(const QString& caption);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    // What a text would store.
    Check check(const QString& text) const;
    // Why the text on screen is not stored; empty when it is.
    const QString& rejection() const { return rejection_; }
    // Says why the text on screen is not stored, if it is not; false then.
    bool confirmStored();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void onTextEdited(const QString& text);
    void warn();

    FieldLink* link_;
    QString caption_;
    bool whole_ = false;
    qint64 minimum_ = 0;
    qint64 maximum_ = 0;

    QString rejection_;
    bool warned_ = false;  // the user has been told why the text on screen is not stored
    bool typing_ = false;
    QVariant before_;
};

}  // namespace ui
