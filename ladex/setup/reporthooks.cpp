/*
 * Adjusts the bill-of-lading report: shows the PRO-number bar code and hides the other bar codes
 * and the logo, and gives the statement memo a font converted from a QFont.
 */
#include "ladex/setup/reporthooks.h"

#include "ladex/printing/ppbol.h"

namespace ladex {

void applyProBarCodeElements(BolReport& report) {
    report.element(QStringLiteral("ppprobarcode")).setVisible(true);
    for (const char* name : {"ppscacbarcode", "pplblscacbar", "ppBOLLogo"})
        report.element(QString::fromLatin1(name)).setVisible(false);
}

report::Font reportFont(const QFont& font) {
    report::Font f;
    f.family = font.family();
    // A QFont sized in pixels reports no positive point size, so 6 points is used then.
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
