#include "dbedit.h"

#include "fieldlink.h"
#include "fieldtext.h"
#include "uppercasevalidator.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

namespace ui {

namespace {
constexpr int kUnlimited = 32767;  // QLineEdit's own maximum
}

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), link_(new FieldLink(this)) {
    connect(link_, &FieldLink::changed, this, &DbEdit::load);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!isReadOnly()) link_->setText(text);
    });
    applyValidator();
}

void DbEdit::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    const int width = link_->maxLength();
    if (maxLength() == kUnlimited && width > 0) setMaxLength(width);
    applyValidator();
    load();
}

void DbEdit::setUpperCase(bool upper) {
    upper_ = upper;
    applyValidator();
}

void DbEdit::applyValidator() {
    const QValidator* old = validator();
    if (FieldText::isNumeric(link_->fieldDef().type) && link_->hasField()) {
        static const QRegularExpression number(QStringLiteral("^[-+]?[$]?[0-9,]*[.]?[0-9]*$"));
        setValidator(new QRegularExpressionValidator(number, this));
    } else if (upper_) {
        setValidator(new UpperCaseValidator(this));
    } else {
        setValidator(nullptr);
    }
    delete old;
}

void DbEdit::setHint(const QString& hint) {
    setToolTip(hint);
    setStatusTip(hint);
}

void DbEdit::load() {
    const QString text = link_->text();
    if (text != this->text()) setText(text);
}

void DbEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) load();
}

}  // namespace ui
