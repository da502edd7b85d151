// Data-aware date entry: typed as MM/DD/YYYY (M/D/YY, MMDDYYYY accepted), empty for no date;
// F2 or the button in the edit drops a calendar down. A partly typed date writes nothing; leaving
// the edit shows the field's date again. Without a data field the edit keeps its own text (a date of
// a form that stores none): leaving it writes a date typed short in full and leaves a text that is no
// date as typed.
#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace tables {
class Dataset;
}

namespace ui {

class FieldLink;

class DbDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    FieldLink* link() const { return link_; }
    void setHint(const QString& hint);

    QDate date() const;  // invalid when empty or not a date
    // The user's choice of a date: shown and written into the field, when there is one.
    void chooseDate(const QDate& date);

    void openCalendar();
    bool calendarVisible() const;
    QCalendarWidget* calendar() const { return calendar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();

    FieldLink* link_;
    QFrame* popup_;
    QCalendarWidget* calendar_;
};

}  // namespace ui
