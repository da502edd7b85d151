// The terms page `ppTermsReport`: Letter portrait, no data; a frame around the page, the title, the
// subtitle and the contract terms of the straight bill of lading in two columns of Arial 8 pt.
// Printed by its own command and after the copies of a bill when the shipper asks for it.
#pragma once

#include "platform/report/report.h"

#include <QStringList>
#include <memory>

namespace ladex {

class TermsReport {
public:
    static constexpr char kReportName[] = "ppTermsReport";
    static constexpr char kTitle[] = "UNIFORM STRAIGHT BILL OF LADING";
    static constexpr char kSubtitle[] = "Terms & Conditions";

    TermsReport();
    report::Report& report() { return report_; }

    // The two columns: sections 1 to 4 (b), and 4 (c) to 9.
    static const QStringList& leftColumn();
    static const QStringList& rightColumn();

private:
    report::Report report_;
};

}  // namespace ladex
