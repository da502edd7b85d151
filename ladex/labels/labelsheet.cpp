/*
 * Builds one report from a layout: the page setup, one detail band, and one element for each
 * layout element in each slot, named from that slot's name list, each hidden at the start. fill()
 * resets the report, then shows and sets the text of each role a slot carries and moves the tops
 * the job overrides. The before-print hook set in the constructor runs when the report prints,
 * after fill. It hides the From block when that is switched off, and sizes the To lines of
 * "ppShiplbl1" from their texts.
 */
#include "ladex/labels/labelsheet.h"

#include <QPrintDialog>

namespace ladex::labels {

namespace {

// A text's box height from its font: one line with a little room.
double lineHeightMm(double points) {
    // For example, 10 pt gives 10 × 1.25 × 25.4 / 72 ≈ 4.41 mm.
    return points * 1.25 * 25.4 / 72.0;
}

constexpr double kNarrowBar = 0.254;  // mm, 0.01 in

// The position is slot 1's place shifted by the slot's dx and dy. Every element starts hidden, and
// fill() shows only what a job carries.
report::ElementDef definition(const LabelElement& e, const LabelSlot& slot, const QString& name) {
    report::ElementDef d;
    d.name = name;
    d.kind = e.kind;
    d.band = QString::fromLatin1(LabelSheet::kBand);
    d.x = e.left + slot.dx;
    d.y = e.top + slot.dy;
    d.text = e.fixedText;
    d.visible = false;
    switch (e.kind) {
        case report::ElementKind::Line:
            d.w = e.extent;
            d.h = e.height;
            d.lineStyle = e.lineStyle;
            d.linePosition = report::LinePosition::Top;
            d.penWidth = 0.75;
            break;
        case report::ElementKind::Barcode39:
            d.w = e.extent;
            d.h = e.height;
            d.font = report::Font{QStringLiteral("Courier New"), e.fontPt, e.bold};
            d.narrowBar = kNarrowBar;
            d.ratio = e.ratio;
            d.readableText = true;
            break;
        default:
            d.font = report::Font{QStringLiteral("Arial"), e.fontPt, e.bold};
            d.h = lineHeightMm(e.fontPt);
            switch (e.anchor) {
                case Anchor::Left:
                    d.autoSize = true;
                    // Auto-sized texts start from a 10 mm width.
                    d.w = 10;
                    break;
                case Anchor::RightEdge:
                    d.autoSize = true;
                    d.align = report::Align::Right;
                    // d.x already includes dx, so adding dx back gives width = extent − left, and
                    // the right edge lands at extent + dx. With extent 100, left 60 and dx 50: x =
                    // 110, w = 40, right edge 150.
                    d.w = e.extent - d.x + slot.dx;
                    break;
                case Anchor::FixedWidth:
                    d.w = e.extent;
                    break;
            }
            break;
    }
    return d;
}

}  // namespace

LabelSheet::LabelSheet(const LabelLayout& layout) : layout_(layout), report_(layout.report) {
    report::PageSetup& page = report_.pageSetup();
    page.unit = report::Unit::Millimetre;
    if (layout.letter)
        page.setPaper(report::Paper::Letter);
    else
        page.setCustomSize(layout.paperWidth, layout.paperHeight);
    page.orientation = layout.orientation;
    page.setMargins(layout.marginTop, layout.marginLeft, layout.marginBottom, layout.marginRight);
    page.documentName = layout.documentName;
    report_.setTwoPass(false);
    report_.addBand(report::BandKind::Detail, QString::fromLatin1(kBand), layout.bandHeight);

    // Slots are the outer loop and elements the inner one; a short name list gives the extra
    // elements an empty name.
    for (const LabelSlot& slot : layout.slotTable)
        for (int i = 0; i < layout.elements.size(); ++i)
            report_.addElement(definition(layout.elements[i], slot, slot.names.value(i)));

    report::PrintOptions& options = report_.printOptions();
    options.collate = layout.collate;
    options.printToFileAllowed = layout.printToFileAllowed;
    options.dialogCaption = layout.dialogCaption;
    // The dialog's title is replaced only when the layout names a caption.
    if (!layout.dialogCaption.isEmpty()) {
        const QString caption = layout.dialogCaption;
        report_.setOnPrintDialogCreate([caption](QPrintDialog& dialog) { dialog.setWindowTitle(caption); });
    }
    // The hook captures this and reads fromAddresses_ when the report prints, so a setting made
    // after construction still applies.
    report_.setBeforePrint([this](report::Report&) { beforePrint(); });
}

report::Element* LabelSheet::element(int slot, Role role) {
    const std::optional<int> i = layout_.indexOf(role);
    // Gives nullptr for a role the layout lacks or a slot out of range. Otherwise it looks the
    // element up by the slot's name at the role's index.
    if (!i || slot < 0 || slot >= layout_.slotCount()) return nullptr;
    return report_.findElement(layout_.slotTable[slot].names.value(*i));
}

void LabelSheet::fill(const LabelJob& job) {
    report_.restoreElements();  // every element hidden, empty and at its place
    // The bound is the smaller of the slot count and the fill count, so a short job leaves the
    // remaining slots as reset.
    for (int slot = 0; slot < layout_.slotCount() && slot < job.fills.size(); ++slot) {
        const SlotFill& s = job.fills[slot];
        for (auto it = s.shown.cbegin(); it != s.shown.cend(); ++it) {
            report::Element* e = element(slot, it.key());
            if (!e) continue;
            e->setText(it.value());
            e->show();
        }
        for (auto it = s.tops.cbegin(); it != s.tops.cend(); ++it)
            if (report::Element* e = element(slot, it.key())) e->setTop(it.value() + layout_.slotTable[slot].dy);
    }
}

report::PrintOptions LabelSheet::options(const LabelJob& job) const {
    report::PrintOptions options = report_.printOptions();
    // A job's copy count below 1 still prints once.
    options.copies = std::max(1, job.copies);
    return options;
}

double LabelSheet::toFontSize(const QStringList& toLines) {
    // For example, one line of 31 characters gives 14 pt; lines of 30 or fewer give 16 pt.
    for (const QString& t : toLines)
        if (t.size() > 30) return 14;
    return 16;
}

void LabelSheet::beforePrint() {
    // This runs after fill() has shown the From roles, so it can hide them again for every slot.
    if (!fromAddresses_) {
        for (int slot = 0; slot < layout_.slotCount(); ++slot)
            for (Role role : {Role::FromHeading, Role::From1, Role::From2, Role::From3, Role::From4, Role::Separator})
                if (report::Element* e = element(slot, role)) e->hide();
    }
    // Only slot 0 of "ppShiplbl1" is sized. A hidden To line counts as empty, so leftover text
    // cannot force the smaller font.
    if (layout_.report == QLatin1String("ppShiplbl1")) {
        QStringList to;
        for (Role role : kToLines)
            if (report::Element* e = element(0, role)) to << (e->visible() ? e->text() : QString());
        const double size = toFontSize(to);
        for (Role role : kToLines)
            if (report::Element* e = element(0, role)) e->setFontSize(size);
    }
}

}  // namespace ladex::labels
