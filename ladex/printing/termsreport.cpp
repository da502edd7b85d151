/*
 * Builds a fixed terms-and-conditions report page in code, with no data behind it. The constructor
 * sets up a Letter portrait page in inches with quarter-inch margins and adds one title band that
 * fills the printable height. It then places a frame, a centred title and subtitle, and two
 * word-wrapped memo columns. Each column's text comes from a static list of paragraphs, joined
 * with newlines so that its empty entries print as blank lines between sections. All positions are
 * constants chosen so that the title and columns sit 0.1 in inside each side of the frame.
 */
#include "ladex/printing/termsreport.h"

namespace ladex {

namespace {

// The one band's name: def puts every element into it and the constructor adds the band under this
// same constant, so elements and band always agree.
constexpr char kBand[] = "ppTermsBand";
// Two columns of 3.85 in, with 0.1 in at each side and a 0.1 in gutter, exactly fill the 8.0 in
// frame: 0.1 + 3.85 + 0.1 + 3.85 + 0.1 = 8.0.
constexpr double kColumnWidth = 3.85;
// The columns start below the subtitle, which ends at 0.42 + 0.25 = 0.67 in.
constexpr double kColumnTop = 0.75;
// The columns end at 0.75 + 9.6 = 10.35 in, inside the 10.5 in band and frame.
constexpr double kColumnHeight = 9.6;

// Fills the fields every element here shares: name, kind, band, box, font size and weight. The
// caller then sets the text, alignment, wrapping or pen. Fields not set keep ElementDef's
// defaults, and the name is read as Latin-1.
report::ElementDef def(report::ElementKind kind, const char* name, double x, double y, double w, double h,
                       double points, bool bold = false) {
    report::ElementDef d;
    d.name = QString::fromLatin1(name);
    d.kind = kind;
    d.band = QString::fromLatin1(kBand);
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    d.font.size = points;
    d.font.bold = bold;
    return d;
}

}  // namespace

// Sections 1 to 4 (b). Each entry is one paragraph, and an empty entry marks the break between two
// sections.
const QStringList& TermsReport::leftColumn() {
    // Initialised once, on the first call. The returned reference stays valid for the rest of the
    // program, so callers may keep it.
    static const QStringList text{
        QStringLiteral("Sec. 1. (a) The carrier or party in possession of any of the property described in this bill "
                       "of lading shall be liable as at common law for any loss thereof or damage thereto, except as "
                       "hereinafter provided."),
        QStringLiteral("(b) No carrier or party in possession of the property shall be liable for loss, damage or "
                       "delay caused by an act of God, the public enemy, the authority of law, or the act or default "
                       "of the shipper or owner, or for natural shrinkage."),
        QStringLiteral("(c) Except where the loss, damage or injury complained of is due to delay or damage while "
                       "being loaded or unloaded, or damaged in transit by carelessness or negligence, no carrier "
                       "shall be liable for delay caused by highway obstruction, faulty or impassable highway, or "
                       "lack of capacity of a highway bridge or ferry."),
        QStringLiteral("(d) Property held for the convenience of the consignee after notice of arrival has been "
                       "given is held by the carrier as warehouseman only."),
        QString(),
        QStringLiteral("Sec. 2. (a) No carrier is bound to transport the property by any particular schedule, train, "
                       "vessel or vehicle, or in time for any particular market, or otherwise than with reasonable "
                       "dispatch. The carrier may forward the property by any carrier or route between the point "
                       "of shipment and the point of destination."),
        QStringLiteral("(b) As a condition precedent to recovery, claims must be filed in writing with the receiving "
                       "or delivering carrier, or the carrier on whose line the loss, damage, injury or delay "
                       "occurred, within nine months after delivery of the property, or, in case of failure to make "
                       "delivery, within nine months after a reasonable time for delivery has elapsed; and suits "
                       "shall be instituted against any carrier no later than two years and one day from the day "
                       "when notice in writing is given by the carrier to the claimant that the carrier has "
                       "disallowed the claim or any part thereof."),
        QStringLiteral("(c) Any carrier or party liable on account of loss of or damage to the property shall have "
                       "the full benefit of any insurance that may have been effected upon or on account of the "
                       "property, so far as this shall not avoid the policies or contracts of insurance."),
        QString(),
        QStringLiteral("Sec. 3. Except where such service is required as the result of carrier's negligence, all "
                       "property shall be subject to necessary cooperage and baling at owner's cost. Each carrier "
                       "over whose route cotton or cotton linters is to be transported may compress the same in "
                       "transit at any place or places."),
        QString(),
        QStringLiteral("Sec. 4. (a) Property not removed by the party entitled to receive it within the free time "
                       "allowed by tariffs, after notice of arrival has been duly sent or given, may be kept in "
                       "vessel, car, depot, warehouse or place of delivery of the carrier, subject to the tariff "
                       "charge for storage and to the carrier's responsibility as warehouseman only, or at the "
                       "option of the carrier may be removed to and stored in a public or licensed warehouse at "
                       "the place of delivery or other available place, at the cost of the owner, and there held "
                       "without liability on the part of the carrier, and subject to a lien for all freight and "
                       "other lawful charges, including a reasonable charge for storage."),
        QStringLiteral("(b) Where nonperishable property which has been transported to destination hereunder is "
                       "refused by consignee or the party entitled to receive it, or said consignee or party fails "
                       "to receive it within 15 days after notice of arrival shall have been duly sent or given, "
                       "the carrier may sell the same at public auction to the highest bidder, at such place as "
                       "may be designated by the carrier, provided the carrier shall first have mailed, sent or "
                       "given to the consignor notice that the property has been refused or remains unclaimed and "
                       "will be subject to sale under the terms of the bill of lading."),
    };
    // Returned by reference, so no call copies the text.
    return text;
}

// Sections 4 (c) to 9, in the same one-paragraph-per-entry form as the left column, so that the
// right column reads on from where the left one stops.
const QStringList& TermsReport::rightColumn() {
    // Initialised once, on the first call, like the left column.
    static const QStringList text{
        QStringLiteral("(c) Where perishable property which has been transported hereunder to destination is "
                       "refused by consignee or party entitled to receive it, or said consignee or party fails to "
                       "receive it promptly, the carrier may, in its opinion, sell the same to the best advantage "
                       "at private or public sale, provided that if time serves for notification to the consignor "
                       "or owner of the refusal of the property or the failure to receive it and request for "
                       "disposition of the property, such notification shall be given."),
        QStringLiteral("(d) Where the procedure provided for in the two paragraphs last preceding is not possible, "
                       "it is agreed that nothing contained in said paragraphs shall be construed to abridge the "
                       "right of the carrier at its option to sell the property under such circumstances and in "
                       "such manner as may be authorized by law."),
        QStringLiteral("(e) The proceeds of any sale made under this section shall be applied by the carrier to the "
                       "payment of freight, demurrage, storage and any other lawful charges and the expense of "
                       "notice, advertisement, sale and other necessary expense and of caring for and maintaining "
                       "the property, and the balance, if any, shall be paid to the owner of the property sold."),
        QString(),
        QStringLiteral("Sec. 5. No carrier hereunder will carry or be liable in any way for any documents, specie, or "
                       "for any articles of extraordinary value not specifically rated in the published "
                       "classifications or tariffs unless a special agreement to do so and a stipulated value of "
                       "the articles are endorsed hereon."),
        QString(),
        QStringLiteral("Sec. 6. Every party, whether principal or agent, who ships explosives or dangerous goods, "
                       "without previous full written disclosure to the carrier of their nature, shall be liable "
                       "for and indemnify the carrier against all loss or damage caused by such goods, and such "
                       "goods may be warehoused at owner's risk and expense or destroyed without compensation."),
        QString(),
        QStringLiteral("Sec. 7. The owner or consignee shall pay the freight and average, if any, and all other "
                       "lawful charges accruing on said property; but, except in those instances where it may "
                       "lawfully be authorized to do so, no carrier shall deliver or relinquish possession at "
                       "destination of the property covered by this bill of lading until all tariff rates and "
                       "charges thereon have been paid. The consignor shall be liable for the freight and all "
                       "other lawful charges, except that if the consignor stipulates, by signature, in the space "
                       "provided for that purpose on the face of this bill of lading that the carrier shall not "
                       "make delivery without requiring payment of such charges and the carrier, contrary to such "
                       "stipulation, shall make delivery without requiring such payment, the consignor shall not "
                       "be liable for such charges."),
        QString(),
        QStringLiteral("Sec. 8. If this bill of lading is issued on the order of the shipper, or his agent, in "
                       "exchange or in substitution for another bill of lading, the shipper's signature to the "
                       "prior bill of lading as to the statement of value or otherwise, or election of common law "
                       "or bill of lading liability, in or in connection with such prior bill of lading, shall be "
                       "considered a part of this bill of lading as fully as if the same were written or made in "
                       "or in connection with this bill of lading."),
        QString(),
        QStringLiteral("Sec. 9. (a) If all or any part of said property is carried by water over any part of said "
                       "route, such water carriage shall be performed subject to all the terms and provisions of, "
                       "and all the exemptions from liability contained in, the laws governing carriage by water, "
                       "and to the conditions contained in this bill of lading not inconsistent therewith."),
        QStringLiteral("(b) No such carrier by water shall be liable for any loss or damage resulting from any fire "
                       "happening to or on board the vessel, or from explosion, bursting of boilers or breakage of "
                       "shafts, unless caused by the design or neglect of such carrier."),
        QStringLiteral("(c) Such carrier by water shall have the privilege, at its own cost and risk, of "
                       "transshipping the property from one vessel to another, or from a vessel to a car, truck or "
                       "lighter, and of towing, lightering and carrying the property by any means."),
    };
    return text;
}

// The report takes its name from kReportName; the page, the band and every element are set up
// here, in the constructor only.
TermsReport::TermsReport() : report_(QString::fromLatin1(kReportName)) {
    // All lengths below are in inches, the unit chosen here.
    report::PageSetup& page = report_.pageSetup();
    page.unit = report::Unit::Inch;
    // Letter is 8.5 by 11 in. Less the 0.25 in margins on each side, that leaves 8.0 by 10.5 in,
    // which are the frame's size and the band's height.
    page.setPaper(report::Paper::Letter);
    page.orientation = report::Orientation::Portrait;
    page.setMargins(0.25, 0.25, 0.25, 0.25);
    page.documentName = QStringLiteral("BOL Terms & Conditions");
    // One pass only: the page holds nothing but fixed text in fixed boxes.
    report_.setTwoPass(false);
    // A Title band 10.5 in high fills the printable height, so every element below sits in this
    // one band.
    report_.addBand(report::BandKind::Title, QString::fromLatin1(kBand), 10.5);

    using K = report::ElementKind;
    // The frame sits at the band's origin and covers the full 8.0 by 10.5 in printable area. The
    // size 10 only fills def's font argument.
    report::ElementDef frame = def(K::Rectangle, "ppTermsFrame", 0, 0, 8.0, 10.5, 10);
    frame.penWidth = 1.5;
    report_.addElement(frame);
    // The title spans 0.1 to 7.9 in, 0.1 in inside each side of the frame. It is 0.3 in high from
    // 0.1 in down, set in 16 pt bold.
    report::ElementDef title = def(K::Text, "ppTermsTitle", 0.1, 0.1, 7.8, 0.3, 16, true);
    title.text = QString::fromLatin1(kTitle);
    title.align = report::Align::Center;
    report_.addElement(title);
    // The subtitle starts at 0.42 in, just below the title's bottom edge at 0.4 in, and ends at
    // 0.67 in, before the columns begin at 0.75 in.
    report::ElementDef subtitle = def(K::Text, "ppTermsSubtitle", 0.1, 0.42, 7.8, 0.25, 12, true);
    subtitle.text = QString::fromLatin1(kSubtitle);
    subtitle.align = report::Align::Center;
    report_.addElement(subtitle);
    // The left column runs from 0.1 to 3.95 in across and holds 8 pt text.
    report::ElementDef left = def(K::Memo, "ppTermsLeft", 0.1, kColumnTop, kColumnWidth, kColumnHeight, 8);
    // Wrapping lets each long paragraph break into lines within the 3.85 in width.
    left.wordWrap = true;
    // Joining with newlines makes each entry its own paragraph and each empty entry a blank line.
    // For example, "…natural shrinkage." + newline + empty + newline + "Sec. 2…" leaves one blank
    // line before Sec. 2.
    left.text = leftColumn().join(QLatin1Char('\n'));
    report_.addElement(left);
    // The right column starts at 0.1 + 3.85 + 0.1 = 4.05 in and ends at 7.9 in, the same right
    // edge as the title. That leaves a 0.1 in gutter after the left column's edge at 3.95 in.
    report::ElementDef right =
        def(K::Memo, "ppTermsRight", 0.1 + kColumnWidth + 0.1, kColumnTop, kColumnWidth, kColumnHeight, 8);
    right.wordWrap = true;
    // The same join as on the left, so blank lines fall before sections 5, 6, 7, 8 and 9.
    right.text = rightColumn().join(QLatin1Char('\n'));
    report_.addElement(right);
}

}  // namespace ladex
