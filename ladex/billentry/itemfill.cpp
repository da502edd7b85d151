/*
 * Copies the chosen item's dbDesc record into the current bill line (dbbold), posts it, refreshes
 * the totals through the footer callback and, when the item has a second description, appends a
 * follow-on line. fillAndPost wraps the copy, post, totals and second line in one UnitOfWork on
 * the line and header tables, committed only at its end. chosenFromDialog and prcitemexit each
 * confirm first that dbDesc stands on a record matching the text.
 */
#include "ladex/billentry/itemfill.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/tables/unitofwork.h"

namespace ladex {

using tables::Dataset;

namespace {

bool isEmptyText(const Dataset& ds, const QString& field) {
    // Whitespace-only text counts as empty.
    return ds.asString(field).trimmed().isEmpty();
}

bool hazmatTicked(const Dataset& line) {
    // A line whose trimmed DHM equals the hazmat mark is ticked, and the item's mark never
    // overwrites it.
    return line.asString(QStringLiteral("DHM")).trimmed() == common::kHazmatMark;
}

void putIntoEdit(Dataset& ds) {
    if (ds.state() == Dataset::State::Browse) ds.edit();
}

}  // namespace

ItemFill::ItemFill(TDM& dm) : dm_(dm) {}

void ItemFill::footer() {
    // Without a setFooter callback the totals step is skipped.
    if (footer_) footer_();
}

bool ItemFill::chosenFromDialog(ChosenBy by, const QString& text) {
    if (text.isEmpty()) return false;
    Dataset& desc = dm_.dbDesc;
    // The dialog must have left dbDesc on a record whose DDesc or DProdId equals the editor's text
    // exactly.
    if (!desc.isOpen() || desc.bookmark() == 0) return false;
    const QString key = by == ChosenBy::ProductId ? QStringLiteral("DProdId") : QStringLiteral("DDesc");
    if (desc.asString(key) != text) return false;
    fillAndPost(by);
    return true;
}

bool ItemFill::itemExit(const QString& productId, const QString& descriptionText) {
    bool filled = false;
    // A line that already has a description is not refilled from a keyed product ID, but the
    // totals still run.
    if (descriptionText.isEmpty()) filled = prcitemexit(productId);
    footer();
    return filled;
}

bool ItemFill::prcitemexit(const QString& productId) {
    if (productId.isEmpty()) return false;
    Dataset& desc = dm_.dbDesc;
    if (!desc.isOpen()) return false;
    // findKey uses dbDesc's active index and may stop on a near key; the DProdId equality rejects
    // it.
    if (!desc.findKey({productId}) || desc.asString(QStringLiteral("DProdId")) != productId) return false;
    fillAndPost(ChosenBy::ProductId);
    return true;
}

void ItemFill::copyItem(ChosenBy by) {
    const Dataset& desc = dm_.dbDesc;
    Dataset& line = dm_.dbbold;
    putIntoEdit(line);

    line.setValue(QStringLiteral("DDesc"), desc.value(QStringLiteral("DDesc")));
    // The product ID is copied when the item was chosen by product ID or the system's product-ID
    // flag is set; a closed system file counts as not set.
    const bool productIds = dm_.dbsys.isOpen() && dm_.dbsys.asBool(common::sysflag::kProductIds);
    if (by == ChosenBy::ProductId || productIds)
        line.setValue(QStringLiteral("DProdID"), desc.value(QStringLiteral("DProdId")));
    // In the weight step below, a unit weight of 2.5 and a quantity of 4 give a DWeight of 10.
    line.setValue(QStringLiteral("DClass"), desc.value(QStringLiteral("DClass")));
    // A zero unit weight is a weight; an empty one, or an empty quantity, leaves the weight alone.
    if (!desc.isNull(QStringLiteral("Dweight")) && !line.isNull(QStringLiteral("DQty")))
        line.setValue(QStringLiteral("DWeight"),
                      desc.asDouble(QStringLiteral("Dweight")) * line.asDouble(QStringLiteral("DQty")));
    if (!hazmatTicked(line)) line.setValue(QStringLiteral("DHM"), desc.value(QStringLiteral("DHM")));
    line.setValue(QStringLiteral("DMCFC"), desc.value(QStringLiteral("DCode")));
    line.setValue(QStringLiteral("DNMFCSub"), desc.value(QStringLiteral("DSub")));
    // Units already on the line are kept; only an empty DUM takes the item's.
    if (isEmptyText(line, QStringLiteral("DUM")))
        line.setValue(QStringLiteral("DUM"), desc.value(QStringLiteral("DUM")));
    const bool twoUnits =
        dm_.dbsys.isOpen() && common::isYes(dm_.dbsys.asString(common::sysflag::kTwoUnitsAndQuantities));
    // The second unit is filled only when the two-units flag is yes and DUM2 is empty.
    if (twoUnits && isEmptyText(line, QStringLiteral("DUM2")))
        line.setValue(QStringLiteral("DUM2"), desc.value(QStringLiteral("DUM2")));
}

void ItemFill::fillAndPost(ChosenBy by) {
    Dataset& line = dm_.dbbold;
    // Read before copyItem can change DHM, so the second line follows the line's tick as it was
    // before the fill.
    const bool ticked = hazmatTicked(line);
    // Covers the line and header tables, so the header totals written by the footer commit
    // together with the lines.
    tables::UnitOfWork work(dm_.AdsConnection1, {line.tableName(), dm_.dbbolh.tableName()}, {&line, &dm_.dbbolh});
    copyItem(by);
    line.postPending();
    footer();
    // The totals may have put the line into edit again.
    line.postPending();
    // A second line is added only when the item's DDesc2 holds non-blank text.
    if (!isEmptyText(dm_.dbDesc, QStringLiteral("DDesc2"))) addSecondLine(ticked);
    work.commit();
}

void ItemFill::addSecondLine(bool lineHazmatTicked) {
    const Dataset& desc = dm_.dbDesc;
    Dataset& line = dm_.dbbold;
    line.append();  // the data module's new-record defaults
    // The added record takes only the second description and, unless the first line was ticked,
    // the item's DHM; it gets no weight, quantity or units.
    line.setValue(QStringLiteral("DDesc"), desc.value(QStringLiteral("DDesc2")));
    if (!lineHazmatTicked) line.setValue(QStringLiteral("DHM"), desc.value(QStringLiteral("DHM")));
    line.post();
    // The grid stands on the line before the added one: the item's line when it was the last.
    line.prior();
}

}  // namespace ladex
