/*
 * An editable combo that shows and writes one field through a FieldLink and searches a look-up
 * dataset through a LookupLink as the user types. A drop-down either opens a LookupPopup under the
 * box or, when the setup says so, a modal LookupDialog; both move the look-up, and the chosen
 * record's look-up value is then shown and written. typed_ marks an edit that leaving the box or
 * confirmTyped() still has to check for an exact match, and loading_ marks text being set by the
 * code, so that onTextEdited ignores it. The button-less look is a shared proxy style, put on the
 * box only once it is polished.
 */
#include "lookupcombo.h"

#include "comboentry.h"
#include "datalink.h"
#include "dbgrid.h"
#include "fieldlink.h"
#include "lookupdialog.h"
#include "lookuplink.h"
#include "lookuppopup.h"
#include "textstart.h"
#include "uppercasevalidator.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace ui {

namespace {

// The combo without its drop-down button: the edit field takes the button's room and the box is
// drawn as an entry field's panel.
class NoButtonStyle : public QProxyStyle {
public:
    // One for the program, owned by the application.
    static NoButtonStyle* instance() {
        // A QPointer, so that a style deleted with the application is built again instead of being
        // used after deletion.
        static QPointer<NoButtonStyle> style;
        if (!style) {
            style = new NoButtonStyle;
            style->setParent(QCoreApplication::instance());
        }
        return style;
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        // An empty arrow rectangle leaves the button neither drawn nor clickable.
        if (control == CC_ComboBox && sub == SC_ComboBoxArrow) return {};
        const QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_ComboBox || sub != SC_ComboBoxEditField) return rect;
        // The frame's margin on the side without the button, on both sides.
        const QRect all = option->rect;
        // For example, with the edit field 3 px from the frame's left and 20 px from its right
        // (the button's room), margin is 3, and the field spans the box with 3 px on each side.
        const int margin = std::min(rect.left() - all.left(), all.right() - rect.right());
        return QRect(all.left() + margin, rect.top(), all.width() - 2 * margin, rect.height());
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control != CC_ComboBox) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionFrame frame;
        // Copies the common option fields (rect, state, palette) into the frame option.
        frame.QStyleOption::operator=(*option);
        frame.lineWidth = pixelMetric(PM_DefaultFrameWidth, option, widget);
        frame.midLineWidth = 0;
        frame.state |= State_Sunken;
        drawPrimitive(PE_PanelLineEdit, &frame, painter, widget);
    }
};

}  // namespace

LookupCombo::LookupCombo(QWidget* parent)
    : QComboBox(parent), link_(new FieldLink(this)), lookupLink_(new LookupLink(this)) {
    // The lists are the box's own: Qt's list of items and its completer are never built.
    ComboEntry::makeEditable(this);
    // Enter does not add the typed text as an item.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setValidator(new UpperCaseValidator(this));
    TextStart::install(lineEdit(), this);
    connect(link_, &FieldLink::changed, this, &LookupCombo::load);
    connect(lineEdit(), &QLineEdit::textEdited, this, &LookupCombo::onTextEdited);
    // buttonVisible_ starts true, so this really hides the button until setLookup gives a dataset.
    setButtonVisible(false);
}

void LookupCombo::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    // The field's width is taken only while no explicit setMaxLength call was made.
    if (!maxLengthSet_ && link_->maxLength() > 0) lineEdit()->setMaxLength(link_->maxLength());
    load();
}

void LookupCombo::setLookup(const LookupSetup& setup) {
    setup_ = setup;
    lookupLink_->setLookup(setup.dataset, setup.field);
    lookupLink_->setCaseSensitive(setup.caseSensitive);
    setButtonVisible(setup.dataset != nullptr);
    // Takes whatever message service the field link has at this moment.
    lookupLink_->setMessageService(link_->messageService());
}

void LookupCombo::setUserButton(const QString& caption, std::function<void()> handler) {
    setup_.userButtonCaption = caption;
    setup_.userButton = std::move(handler);
}

void LookupCombo::setUserButtonCaption(const QString& caption) {
    setup_.userButtonCaption = caption;
}
void LookupCombo::setDialogCaption(const QString& caption) {
    setup_.dialogCaption = caption;
}
void LookupCombo::setAutoDropDown(bool on) {
    setup_.autoDropDown = on;
}

void LookupCombo::setUpperCase(bool upper) {
    upper_ = upper;
    // The old validator is deleted only after the new one is set, so the line edit never holds a
    // deleted one.
    const QValidator* old = lineEdit()->validator();
    lineEdit()->setValidator(upper ? new UpperCaseValidator(this) : nullptr);
    delete old;
}

void LookupCombo::setMaxLength(int length) {
    maxLengthSet_ = true;
    lineEdit()->setMaxLength(length);
}

void LookupCombo::setHint(const QString& hint) {
    setToolTip(hint);
    setStatusTip(hint);
}

void LookupCombo::setReadOnly(bool readOnly) {
    lineEdit()->setReadOnly(readOnly);
    link_->setReadOnly(readOnly);
}

bool LookupCombo::isReadOnly() const {
    return lineEdit()->isReadOnly();
}

void LookupCombo::setButtonVisible(bool visible) {
    // An unchanged flag never restyles the box.
    if (visible == buttonVisible_) return;
    buttonVisible_ = visible;
    // A box not yet polished takes its style when it is (a box given its list before it shows,
    // as a form builds it, never changes style: each change makes Qt build its list of items).
    if (testAttribute(Qt::WA_WState_Polished)) applyButtonStyle();
}

void LookupCombo::applyButtonStyle() {
    // A null style puts the box back on the program's style.
    QStyle* wanted = buttonVisible_ ? nullptr : NoButtonStyle::instance();
    if (wanted == styleSet_) return;
    styleSet_ = wanted;
    setStyle(wanted);
    update();
}

bool LookupCombo::event(QEvent* event) {
    // Applies a style that was deferred until polishing, before the base class handles the event.
    if (event->type() == QEvent::Polish) applyButtonStyle();
    return QComboBox::event(event);
}

void LookupCombo::showText(const QString& text) {
    // The same text is not set again, so no edit takes place.
    if (text == currentText()) {
        TextStart::show(lineEdit());
        return;
    }
    // Raised while the text is set, so onTextEdited ignores anything that arises from it.
    loading_ = true;
    setEditText(text);
    loading_ = false;
    TextStart::show(lineEdit());
}

void LookupCombo::chooseText(const QString& text) {
    showText(text);
    // Shown first, then written through the field link.
    link_->setText(text);
}

void LookupCombo::load() {
    // Without a dataset, as in a grid's in-place editor, the box keeps its own text.
    if (link_->dataset()) showText(link_->text());
}

void LookupCombo::onTextEdited(const QString& text) {
    if (loading_ || isReadOnly()) return;
    typed_ = true;
    // A record that could not be written: its reason was shown and the box shows the stored value.
    if (!link_->setText(text) && link_->refused()) {
        typed_ = false;
        return;
    }
    lookupLink_->search(text);
    // Opens automatically only when no list is showing, the text is non-empty, and the drop-down
    // would not open the modal dialog, which would otherwise pop up on each keystroke.
    if (setup_.autoDropDown && !isListVisible() && !text.isEmpty() && !setup_.dropDownOpensDialog) showPopup();
}

bool LookupCombo::confirmTyped() {
    if (!typed_) return false;
    typed_ = false;
    // typed_ is already cleared, so a failed match is not checked again until the next edit.
    if (!lookupLink_->matchExact(currentText())) return false;
    emit matched();
    return true;
}

bool LookupCombo::openDialog() {
    if (isReadOnly() || !isEnabled() || !lookupLink_->isActive()) return false;
    emit dropDown();
    typed_ = false;  // the dialog decides now
    // Either starts the list at the first record or positions it at the current text; with empty
    // text the look-up stays where it was.
    if (setup_.dialogFromFirst)
        lookupLink_->first();
    else if (!currentText().isEmpty())
        lookupLink_->search(currentText());
    // The dialog's own link and grid work on the same look-up dataset, so the record chosen there
    // is the one lookupLink_ reads afterwards.
    LookupDialog dialog(setup_, this);
    dialog.setMessageService(link_->messageService());
    const bool chosen = dialog.exec() == QDialog::Accepted;
    if (chosen) chooseText(lookupLink_->currentValue());
    // closeUp comes before matched, so the owner sees the list closed before it fills the
    // dependent fields.
    emit closeUp(chosen);
    if (chosen) emit matched();
    return chosen;
}

void LookupCombo::showPopup() {
    if (isReadOnly() || !lookupLink_->isActive()) return;
    if (setup_.dropDownOpensDialog) {
        openDialog();
        return;
    }
    // Built on the first drop-down and reused after that.
    if (!popup_) {
        popup_ = new LookupPopup(this);
        popup_->grid()->link()->setMessageService(link_->messageService());
        connect(popup_, &LookupPopup::chosen, this, &LookupCombo::choosePopupRecord);
        connect(popup_, &LookupPopup::dismissed, this, [this] { emit closeUp(false); });
    }
    emit dropDown();
    // Positions the look-up at the typed text before the list opens.
    if (!currentText().isEmpty()) lookupLink_->search(currentText());
    popup_->open(setup_, lineEdit());
}

void LookupCombo::hidePopup() {
    if (popup_) popup_->hide();
}

bool LookupCombo::isListVisible() const {
    return popup_ && popup_->isVisible();
}

void LookupCombo::choosePopupRecord() {
    // The record was chosen from the list, so there is nothing left to confirm, and matched is
    // emitted directly.
    typed_ = false;
    chooseText(lookupLink_->currentValue());
    emit closeUp(true);
    emit matched();
}

void LookupCombo::keyPressEvent(QKeyEvent* event) {
    // Only plain F2; openDialog itself refuses a read-only, disabled or inactive box.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        openDialog();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LookupCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Focus passing to the popup, or an open list, does not count as leaving the box.
    if (event->reason() == Qt::PopupFocusReason || isListVisible()) return;
    confirmTyped();
    // After the check, the field's stored value is shown again, replacing any text that was not
    // written.
    load();
    TextStart::show(lineEdit());
}

}  // namespace ui

#include "moc_lookupcombo.cpp"
