// A number field of the questionnaire: what is typed is written into the field while it is a
// number the field takes (see Questionnaire::checkNumber); anything else leaves the field as it
// was before the typing began, and leaving the control says why while the text stays on screen
// for the user to correct.
#pragma once

#include "quizpages.h"

#include <QLineEdit>
#include <QVariant>

namespace ui {
class FieldLink;
class MessageService;
}  // namespace ui
namespace tables {
class Dataset;
}

namespace setupquiz {

class NumberEntry : public QLineEdit {
    Q_OBJECT
public:
    NumberEntry(const Control& row, ui::MessageService& messages, QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    ui::FieldLink* link() const { return link_; }
    // Why the text on screen is not stored; empty when it is.
    const QString& rejection() const { return rejection_; }
    // Says why the text on screen is not stored, if it is not; false then.
    bool confirmStored();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void onTextEdited(const QString& text);

    const Control& row_;
    ui::MessageService& messages_;
    ui::FieldLink* link_;
    void warn();

    QString rejection_;
    bool warned_ = false;  // the user has been told why the text on screen is not stored
    bool typing_ = false;
    QVariant before_;
};

}  // namespace setupquiz
