// The totals of the current bill: the line grid's footer (pieces, second quantity, weight) and
// the totals written into the bill header, read from the posted lines in BOLD.
//
// Pieces leave out the lines whose unit is "PLT" while the system switch qflag40 ("Do not include
// PLT UM in the Total Pcs column?") is on; the second quantity does the same on its own unit. The
// unit compares without regard to letter case, so "plt" is left out as well; a line without a unit
// always counts. The second-quantity total is kept in HTotalCharges (the report prints it as the
// second pieces total; it holds no charges).
#pragma once

#include <QString>
#include <QVariant>

namespace tables {
class Query;
}

namespace ladex {

class TDM;

// The sums of the current bill's lines; a sum over no lines is null.
struct BillSums {
    QVariant pieces;     // DQty
    QVariant quantity2;  // DQty2
    QVariant weight;     // DWeight
};

// The footer texts of the line grid, by column.
struct FooterValues {
    QString DQty;
    QString DQty2;
    QString DWeight;
};

class BillTotals {
public:
    // The query texts the totals run on SumQuery, SumQuery2 and QrySumWeight of the data module.
    // The unit compare is case-insensitive (COLLATE NOCASE).
    static const QString kSumQuerySql;
    static const QString kSumQuery2Sql;
    static const QString kSumWeightSql;

    explicit BillTotals(TDM& dm);

    // The unit left out of the piece totals: "PLT" while qflag40 is on, else empty.
    QString xplt() const;

    // Runs the three sums for the current header of dbbolh (HBOLNO, HShipperNo); null sums when
    // there is no current bill.
    BillSums sums();

    // The footer update of the line grid: the three sums as the footer shows them (an empty text
    // for a sum over no lines), and written into HTotalPcs, HTotalCharges and HTotalWeight (0 for
    // a null sum) when the header has a number other than 0 and the pair of states allows it:
    //   header browsing / lines browsing: edit, write, post
    //   header browsing / lines editing:  edit, write, post
    //   header editing or inserting / lines editing: write, post
    //   any other pair (a line being inserted, a header being edited while lines are browsed):
    //   nothing is written.
    // A header whose totals already hold the sums is left alone (no post, the line cursor stays),
    // and a printed bill ("P") is not rewritten while its lines are only browsed, so moving between
    // bills never changes a printed bill. A bill that another workstation holds in edit keeps its
    // totals while this one only browses its header: that workstation writes them, and showing the
    // bill here neither waits for it nor says anything. Without `writeHeader` only the footer is
    // worked out (start-up shows the bill without taking it into edit).
    FooterValues prcupdatefooter(bool writeHeader = true);

    // The totals before output (print, batch, e-mail): the sums are read again from the lines in
    // the table, never taken from an earlier footer update. HTotalPcs := pieces rounded to the
    // nearest whole number (halves to the even neighbour, 0 for no lines); HTotalWeight := the
    // weight sum (left empty for no lines); HTotalCharges := the second-quantity sum (0 for no
    // lines). The header is put into edit when browsing and posted.
    void calctotals();

    // Halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    static double roundHalfEven(double value);

private:
    bool hasCurrentBill() const;
    QVariant runSum(tables::Query& query, const QString& sql, bool withUnit);

    TDM& dm_;
};

}  // namespace ladex
