/*
 * A line edit bound to one dataset field through a FieldLink, with a calendar popup for picking
 * the date. Typed text goes to the link as text, while a picked date goes in as a QDate value. A
 * change reported by the link reloads the text. Leaving the edit either shows the stored text
 * again or, when no dataset is linked, rewrites a readable date as MM/dd/yyyy. Focus moving into
 * the popup is ignored, so opening the calendar never reloads the edit.
 */
#include "dbdateedit.h"

#include "fieldlink.h"
#include "fieldtext.h"
#include "textstart.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

DbDateEdit::DbDateEdit(QWidget* parent)
    : QLineEdit(parent),
      link_(new FieldLink(this)),
      popup_(new QFrame(this, Qt::Popup)),
      calendar_(new QCalendarWidget(popup_)) {
    // The pattern admits up to 10 characters of digits, '/', '.' and '-', so a partial entry such
    // as "1/2" is allowed while typing.
    static const QRegularExpression dateChars(QStringLiteral("^[0-9/.-]{0,10}$"));
    setValidator(new QRegularExpressionValidator(dateChars, this));
    setMaxLength(10);
    TextStart::install(this);
    connect(link_, &FieldLink::changed, this, &DbDateEdit::load);
    // textEdited fires only on user input, never on setText, so the text set by load is not
    // written back to the link.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!isReadOnly()) link_->setText(text);
    });

    popup_->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    calendar_->setGridVisible(true);
    // Both activated (Enter or double click) and a single click pick a date. The popup hides
    // before the value is written.
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) {
        popup_->hide();
        chooseDate(d);
    });
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        popup_->hide();
        chooseDate(d);
    });

    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(tr("Calendar (F2)"));
    connect(drop, &QAction::triggered, this, &DbDateEdit::openCalendar);
}

void DbDateEdit::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    load();
}

void DbDateEdit::setHint(const QString& hint) {
    setToolTip(hint);
    setStatusTip(hint);
}

QDate DbDateEdit::date() const {
    return FieldText::parseDate(text());
}

void DbDateEdit::chooseDate(const QDate& date) {
    if (isReadOnly()) return;
    // For example, 3 January 2024 is shown as "01/03/2024". An invalid date clears the text and
    // writes a null QVariant.
    setText(date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    link_->setValue(date.isValid() ? QVariant(date) : QVariant());
}

void DbDateEdit::openCalendar() {
    if (isReadOnly() || !isEnabled()) return;
    const QDate current = date();
    calendar_->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    popup_->adjustSize();
    // Places the popup just below the edit's bottom-left corner, in screen coordinates.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    // When focus passes to the calendar, focusOutEvent sees PopupFocusReason and returns early.
    calendar_->setFocus(Qt::PopupFocusReason);
}

bool DbDateEdit::calendarVisible() const {
    return popup_->isVisible();
}

void DbDateEdit::load() {
    const QString text = link_->text();
    // Calls setText only when the text differs, which leaves the cursor and undo history alone
    // when nothing changed.
    if (text != this->text()) setText(text);
    TextStart::show(this);
}

void DbDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    // With a linked dataset, partly typed text is replaced by the field's stored text. Without
    // one, only text that parses as a date is rewritten.
    if (link_->dataset()) {
        load();
    } else if (const QDate d = date(); d.isValid()) {
        setText(d.toString(QStringLiteral("MM/dd/yyyy")));
    }
    TextStart::show(this);
}

}  // namespace ui

#include "moc_dbdateedit.cpp"
