// One label report built from a layout: its page, one detail band, and every slot's elements
// under their own names (slot 1's table shifted by the slot's offset). fill() puts a job on it;
// the print-time rules run in the report's before-print event, so they hold for every output of
// the report, also when batch printing fills the 4x6 and 4x3 labels.
#pragma once

#include "ladex/labels/labellayouts.h"
#include "ladex/labels/labelplan.h"
#include "platform/report/report.h"

namespace ladex::labels {

class LabelSheet {
public:
    explicit LabelSheet(const LabelLayout& layout);
    LabelSheet(const LabelSheet&) = delete;
    LabelSheet& operator=(const LabelSheet&) = delete;

    static constexpr char kBand[] = "ppDetailBand1";

    const LabelLayout& layout() const { return layout_; }
    report::Report& report() { return report_; }

    // The element of a role in a slot (0-based); nullptr when the layout has none.
    report::Element* element(int slot, Role role);

    // Empties every slot, then shows what the job's slots carry.
    void fill(const LabelJob& job);
    // The print options of the job: the layout's, with the copies the job says.
    report::PrintOptions options(const LabelJob& job) const;

    // Whether the From block prints (the system's From-address switch); read at print time.
    void setFromAddresses(bool shown) { fromAddresses_ = shown; }

    // The 4x6 label's To lines: 16 pt, 14 pt when one of the four texts exceeds 30 characters.
    static double toFontSize(const QStringList& toLines);

    // The one page of the job as it prints.
    report::PageList layoutPage() { return report_.layout(); }

private:
    void beforePrint();

    const LabelLayout& layout_;
    report::Report report_;
    bool fromAddresses_ = true;
};

}  // namespace ladex::labels
