// Moving a bill to another shipper: the bill is written again under the next number of the target
// shipper's numbering (or of the system-wide one), with today's date and status "N", every line
// goes with it, and the old bill is deleted. The number, the new header, the new lines and the
// deletion of the old bill are one unit of work: a failure anywhere leaves the old bill, its lines
// and the counter as they were. Values travel with their types, every field of header and lines.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace ladex {

class TDM;

class BillMove {
public:
    explicit BillMove(TDM& dm);

    // Today's date; the system clock unless replaced.
    void setClock(std::function<QDate()> today) { today_ = std::move(today); }
    // A step run inside the unit of work right after the new header is written; what it throws
    // ends the move as any other failure does.
    void setAfterHeaderWritten(std::function<void()> step) { afterHeader_ = std::move(step); }

    // Moves bill `bolNo` of shipper `fromShipper`, with its lines, to the shipper the shipper
    // table (dbctrl) stands on. Returns the bill's new number; 0 when the bill already belongs to
    // that shipper. Throws the table layer's error when the bill no longer exists or a write fails.
    qint64 move(qint64 bolNo, const QString& fromShipper);

private:
    QDate today() const { return today_ ? today_() : QDate::currentDate(); }

    TDM& dm_;
    std::function<QDate()> today_;
    std::function<void()> afterHeader_;
};

}  // namespace ladex
