// Look-up combo: an editable combo bound to a field of the edited record whose list is a field of
// a look-up dataset. Typing searches the look-up incrementally; the drop-down button shows the
// look-up's records in a list under the box, F2 opens the list dialog (with its "Add/Modify"
// button). matched() tells the owner that the value typed or chosen is exactly the look-up field
// of a record, on which the look-up then stands, so that the owner can fill the fields that
// depend on it; a value that matches nothing stays as typed, without a message. Without a look-up
// dataset there is nothing to drop down, and the box shows no button.
//
// Without a data field the combo edits only its own text (the in-place editor of a grid).
#pragma once

#include "lookupsetup.h"

#include <QComboBox>

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;
class LookupLink;
class LookupPopup;

class LookupCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    void setLookup(const LookupSetup& setup);
    const LookupSetup& lookup() const { return setup_; }
    LookupLink* lookupLink() const { return lookupLink_; }
    void setUserButton(const QString& caption, std::function<void()> handler);
    void setUserButtonCaption(const QString& caption);
    void setDialogCaption(const QString& caption);
    void setAutoDropDown(bool on);
    void setUpperCase(bool upper);
    bool upperCase() const { return upper_; }
    void setMaxLength(int length);
    void setHint(const QString& hint);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // The drop-down button shows while the look-up has a list; without one the box is a plain
    // entry field.
    bool isButtonVisible() const { return buttonVisible_; }

    // Shows a text without writing it (the field's value; a grid cell's text).
    void showText(const QString& text);
    // The user's choice of a value: shown and written into the field.
    void chooseText(const QString& text);

    // The list dialog (F2). True when a record was chosen; the look-up then stands on it.
    bool openDialog();
    void showPopup() override;
    void hidePopup() override;
    bool isListVisible() const;
    // Checks a typed text now (as leaving the box does): emits matched() on an exact match.
    bool confirmTyped();

signals:
    void dropDown();            // a list is about to open
    void closeUp(bool chosen);  // a list closed; chosen: a record was picked
    void matched();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void onTextEdited(const QString& text);
    void choosePopupRecord();
    void setButtonVisible(bool visible);
    void applyButtonStyle();

    FieldLink* link_;
    LookupLink* lookupLink_;
    LookupSetup setup_;
    LookupPopup* popup_ = nullptr;
    bool upper_ = true;
    bool loading_ = false;
    bool typed_ = false;
    bool maxLengthSet_ = false;
    bool buttonVisible_ = true;
    QStyle* styleSet_ = nullptr;  // the style given for the button: none (the program's) or the button-less one
};

}  // namespace ui
