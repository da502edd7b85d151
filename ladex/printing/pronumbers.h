// PRO numbers drawn from a carrier's range: the next number after the carrier's last one, with
// the carrier's check digit appended, written into the bill the first time the bill is output
// (print, print to PDF, batch print, e-mail). Preview and the blank form never draw a number.
#pragma once

#include <QString>
#include <QtGlobal>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

class ProNumbers {
public:
    // Warnings (OK button) about the carrier's range, shown after every draw attempt that leaves
    // the carrier's last number within 10 of the end of its range, and at the end itself.
    static constexpr const char kNearingMaxRange[] =
        "Error: 600 -> PRO Number is nearing it's MAX Range - Please Contact Carrier for new Range of PRO numbers.";
    static constexpr const char kReachedMaxRange[] =
        "Error: 601 -> PRO Number has REACHED it's MAX Range - Please Contact Carrier NOW for new Range of PRO "
        "numbers.";

    ProNumbers(TDM& dm, ui::MessageService& messages);

    // The check values, appended to the number as decimal text without padding.
    static int mod7CheckValue(qint64 n);   // n mod 7: 0 to 6
    static int mod11CheckValue(qint64 n);  // n mod 11: 0 to 10
    // The last six digits of n (all of them when n has fewer) as g; r := g mod 11; 0 when r is 0,
    // else 11 - r: 1 to 10.
    static int yrcCheckValue(qint64 n);
    // The PRO number of n under a carrier's switches: n in decimal, followed by the mod 7, the
    // mod 11 or the YRC check value. The rules apply in that order and each replaces the one
    // before, so when several are set the last of them decides. (Remainders of a negative n are
    // taken as the non-negative remainder, its digits without the sign.)
    static QString proNumberText(qint64 n, bool useMod7, bool useMod11, bool useModYRC);

    // What every output does before the bill goes out: when the current bill's carrier name is
    // not empty and names a carrier (exact key search of dbCarrier on ACarrier, the same name in
    // the same letter case) whose AUsePro is True, prcProload. Returns the PRO number drawn, or
    // an empty text when none was drawn.
    QString proloadForCurrentBill();

    // prcProload: draws a PRO number for the current bill of dbbolh from the current record of
    // dbCarrier. Nothing happens when the bill is printed (HFlag01 "P") or already has a PRO
    // number. Otherwise pending changes of the bill are posted and, in one write transaction over
    // CARR and BOLH, the carrier's ALastPro and the bill are read again, and when ALastPro is
    // below AProRangeHigh the next number is written to ALastPro and, with its check digit, to
    // the bill's HPRO; so two workstations never draw the same number, and a failure writes
    // neither. The range warnings follow the commit. Returns the PRO number drawn, or an empty
    // text. Table errors reach the caller.
    QString prcProload();

private:
    TDM& dm_;
    ui::MessageService& messages_;
};

}  // namespace ladex
