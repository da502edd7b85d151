// A date of the report form, typed as the bill's date field takes it (MM/DD/YYYY, M/D/YY or
// MMDDYYYY), with a calendar that drops down on F2 or the button in the edit. The text stands as
// typed: each digit goes where it is typed, and date() reads the whole text (invalid when it is no
// date). Leaving the edit writes a date in full (MM/DD/YYYY).
#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace ladex::reports {

class TypedDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TypedDateEdit(QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& date);

    void openCalendar();
    bool calendarVisible() const;
    QCalendarWidget* calendar() const { return calendar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFrame* popup_;
    QCalendarWidget* calendar_;
};

}  // namespace ladex::reports
