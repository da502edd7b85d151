// The label plan: from the stock, the number of labels, the switches and the texts of the bill, the
// print jobs of one run and what every slot of each job shows. A plain function; the sheet
// (LabelSheet) puts a job on its report, the run (LabelRun) prints the jobs.
#pragma once

#include "ladex/labels/labellayouts.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ladex::labels {

// Everything a run reads when Print is pressed.
struct LabelInputs {
    QString stock;  // the shipper's label stock code
    int count = 1;  // N, the number of labels; taken into 1 .. 99

    bool showPieces = false;    // the piece (and carton and skid) texts print
    bool showCarrier = false;   // the carrier name and its heading print
    bool skidCounts = false;    // skid counts on the one-label sheet
    bool ourOrder = false;      // our order number instead of the customer's
    bool pro = false;           // the PRO number prints
    bool proBarCode = false;    // ... as a bar code (with `pro`)
    bool fromAddresses = true;  // the From block prints (a print-time rule of every layout)

    QStringList from;  // the shipper's four lines
    QStringList to;    // the four To lines (see chooseToBlock)
    QString custOrderNo, ourOrderNo, proNo, carrierName, bolNo;
    // The printed captions of the two order numbers (the 4x3 label's order heading).
    QString custOrderCaption, ourOrderCaption;
    // The carton and skid boxes of the one-label sheet.
    int cartons = 0, skidA = 0, skidB = 0;
};

// The four To lines: the deliver-to address when its name is filled in, else the consignee's.
QStringList chooseToBlock(const QString& consigneeName, const QStringList& consigneeAddress,
                          const QString& deliverToName, const QStringList& deliverToAddress);

// What one slot shows: each role present prints, with its text (a heading its caption, a bar code
// its data, a line nothing); a role absent prints nothing. An empty map: a blank label.
struct SlotFill {
    QMap<Role, QString> shown;
    // Tops (mm) that differ from the layout for this job.
    QMap<Role, double> tops;

    bool blank() const { return shown.isEmpty(); }
    bool shows(Role role) const { return shown.contains(role); }
    QString text(Role role) const { return shown.value(role); }
};

struct LabelJob {
    int copies = 1;
    QVector<SlotFill> fills;  // one per slot of the layout, in slot order

    int filledSlots() const;
};

// The 4x3 label's order rows (mm from the top) when no carrier prints: in the carrier's row.
inline constexpr double kFourByThreeOrderHeadingNoCarrier = 2.0 * 25.4;
inline constexpr double kFourByThreeOrderValueNoCarrier = 2.13 * 25.4;

// The jobs of a run, in printing order; none for a stock that is not one of the nine.
QVector<LabelJob> planLabels(const LabelInputs& in);

// The number of labels as the run takes it: 1 .. 99, the nearest bound outside.
int labelCount(int n);

}  // namespace ladex::labels
