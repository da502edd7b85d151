/*
 * Applies screen choices to a bill report: the PRO bar-code elements come from the shipper-flag
 * rule run with only that flag set to yes, and a screen font goes onto the statement memo.
 */
#include "ladex/printing/reporthooks.h"

#include "common/codes.h"
#include "ladex/printing/bolconfig.h"
#include "ladex/printing/ppbol.h"

namespace ladex {

void applyProBarCodeElements(BolReport& report) {
    const QVariantMap ctrl{{common::shipflag::kProBarCodes, common::kYes}};
    applyChanges(report.report(), bolconfig::prcCFlag06(ctrl));
}

report::Font reportFont(const QFont& font) {
    report::Font f;
    f.family = font.family();
    // A font sized in pixels has no point size (pointSizeF gives -1), so 6 points is used instead.
    f.size = font.pointSizeF() > 0 ? font.pointSizeF() : 6.0;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    return f;
}

void applyStatementFont(BolReport& report, const QFont& font) {
    report.element(QStringLiteral("ppMemo1")).setFont(reportFont(font));
}

}  // namespace ladex
