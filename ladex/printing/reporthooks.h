// What the shipper setup and the legal statement screen change on the bill report. The report
// lives with the print dialog; the screens reach it through the functions their contexts hold,
// which call these on the dialog's report.
#pragma once

#include "platform/report/element.h"

#include <QFont>

namespace ladex {

class BolReport;

// The PRO-number bar code on the bill: the PRO bar code shows; the SCAC bar code, its caption and
// the logo do not.
void applyProBarCodeElements(BolReport& report);
// The statement element `ppMemo1` prints in this font.
void applyStatementFont(BolReport& report, const QFont& font);
// A screen font as the report's elements describe theirs.
report::Font reportFont(const QFont& font);

}  // namespace ladex
