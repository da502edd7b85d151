// The rules of the main window's bill selection, apart from any widget: which shipper is
// current and which of its bills the window shows (the shipper filter, the last bill, the first
// bill of a shipper without bills), the look-up datasets the display configuration orders or
// unlinks by name, moving off a bill another workstation deleted, and whether the custom report
// program is at hand. The window forwards to it and shows what it reports.
#pragma once

#include "ladex/billentry/displaymodel.h"

#include <QHash>
#include <QString>

namespace tables {
class Dataset;
}
namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
struct ProgramState;
class BillCommands;

class BillSelection {
public:
    BillSelection(TDM& dm, ProgramState& state, ui::MessageService& messages, BillCommands& commands);

    // The data module's dataset of this name ("dbDesc", "dbuser04"); nullptr for an unknown name.
    static tables::Dataset* dataset(TDM& dm, const QString& name);
    // The names dataset() knows.
    static QStringList datasetNames();

    // The look-up orders and master links the display configuration chose, by dataset name.
    // Returns the names the data module lacks (a fault of the caller); those are skipped.
    QStringList chooseDatasets(const QHash<QString, DatasetChoice>& choices);

    // Makes the shipper with this number current; a pending header edit is posted first, on the
    // shipper it was typed for. False (nothing moves) when no shipper has the number.
    bool makeShipperCurrent(const QString& shipperNo);

    enum class Selection {
        LastBill,         // the shipper's last bill is current
        FirstBillCreated  // the shipper had none: told so, and New ran (or asked for the number)
    };
    // Shows only the bills of the shipper, standing on its last one. A shipper without bills gets
    // the "no records" message and its first bill from New, which leaves the focus alone.
    Selection selectBills(const QString& shipperNo);

    // When the current bill no longer exists (another workstation deleted it), its pending edits
    // are dropped and the bill nearest to it of the same shipper becomes current. Returns whether
    // it moved.
    bool leaveDeletedBill();

    // The custom report program lies in the folder.
    static bool customReportsAvailable(const QString& folder);
    static constexpr const char* kCustomReportProgram = "Quillset.exe";

private:
    bool billExists(qint64 number, const QString& shipperNo) const;

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    BillCommands& commands_;
};

}  // namespace ladex
