/*
 * A line edit for typed dates that accepts only digits and the characters / . and -, up to ten
 * characters, with a calendar popup that opens on F2 or on the trailing arrow. date() parses the
 * whole text through FieldText::parseDate, and setDate writes kDateFormat, or clears the text for
 * an invalid date. Picking a day hides the popup, writes that date and gives the focus back to the
 * edit. Leaving the edit for anything other than the popup rewrites a text that parses into the
 * full format.
 */
#include "ladex/reports/typeddateedit.h"

#include "ladex/reports/reportselection.h"
#include "platform/ui/fieldtext.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace ladex::reports {

TypedDateEdit::TypedDateEdit(QWidget* parent)
    : QLineEdit(parent), popup_(new QFrame(this, Qt::Popup)), calendar_(new QCalendarWidget(popup_)) {
    // The validator limits characters and length only, and empty text passes; whether the text is
    // a date is left to the parse.
    static const QRegularExpression dateChars(QStringLiteral("^[0-9/.-]{0,10}$"));
    setValidator(new QRegularExpressionValidator(dateChars, this));
    setMaxLength(10);

    popup_->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    calendar_->setGridVisible(true);
    // Hooked to both activated and clicked, so a single click or Enter in the calendar picks the
    // day.
    auto choose = [this](const QDate& d) {
        popup_->hide();
        setDate(d);
        setFocus(Qt::PopupFocusReason);
    };
    connect(calendar_, &QCalendarWidget::activated, this, choose);
    connect(calendar_, &QCalendarWidget::clicked, this, choose);

    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(tr("Calendar (F2)"));
    connect(drop, &QAction::triggered, this, &TypedDateEdit::openCalendar);
}

QDate TypedDateEdit::date() const {
    return ui::FieldText::parseDate(text());
}

void TypedDateEdit::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(QString::fromLatin1(kDateFormat)) : QString());
}

void TypedDateEdit::openCalendar() {
    // No calendar opens while the edit is read-only or disabled.
    if (isReadOnly() || !isEnabled()) return;
    const QDate current = date();
    // The calendar opens on the typed date, or on today when the text is no date.
    calendar_->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    popup_->adjustSize();
    // The popup is placed directly below the edit.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

bool TypedDateEdit::calendarVisible() const {
    return popup_->isVisible();
}

void TypedDateEdit::keyPressEvent(QKeyEvent* event) {
    // Only a bare F2 opens the calendar; F2 with any modifier, and every other key, goes to the
    // line edit.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TypedDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Focus leaving for the calendar popup has this reason, so the text is left untouched while
    // the calendar is open.
    if (event->reason() == Qt::PopupFocusReason) return;
    // A date typed short (1/2/26, 01022026) shows in full; a text that is no date stays as typed.
    const QDate d = date();
    if (d.isValid()) setDate(d);
}

}  // namespace ladex::reports
