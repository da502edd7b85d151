/*
 * Checks the bill in dbbolh before it goes out: first the one field that the shipper's
 * kPrintedBillNo switch ("2", "3" or "4") makes the bill number, then each header check of the
 * table whose switch in dbman is on and whose control is shown. Every failure goes through fail,
 * which marks the shared ProgramState and focuses the control. prcvaldbolentry must clear
 * EntryInvalid before the checks, because fail shows a message only while the flag is still clear.
 * The result is read back from that flag.
 */
#include "ladex/billentry/billvalidation.h"

#include "common/codes.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/query.h"
#include "platform/ui/messageservice.h"

namespace ladex {

// Each entry pairs a switch of man, a BOLH field and a main-window control, and prcmanheader walks
// them in this order. When several fail, the focus therefore lands last on the later one; for
// example, a blank route and zero charges end in eFrtCharges.
const QVector<MandatoryCheck>& BillValidation::headerChecks() {
    using K = MandatoryCheck::Kind;
    static const QVector<MandatoryCheck> checks{
        {"mbolmsg", "HBOLMessage", "ebolmessage", K::Filled},
        {"muser09", "HRoute", "eroute", K::Filled},
        {"muser10", "HSpecIns", "eSpecInst", K::Filled},
        {"muser08", "HHazmatRegNo", "eDOTHazRegNo", K::Filled},
        {"muser03", "HShipperPer", "eShipperPer", K::Filled},
        {"muser07", "HDept", "eDept", K::Filled},
        {"muser02", "HOurOrderNo", "eourorder", K::Filled},
        {"muser01", "HCustOrderNo", "ecustorder", K::Filled},
        {"mdel", "HDeliveryAddress", "edaddress", K::Filled},
        {"mcons", "HConsignedto", "eConsignedto", K::Filled},
        {"muser06", "HSeal", "eSeal", K::Filled},
        {"muser05", "HTrailerNo", "eTrailerNo", K::Filled},
        {"muser04", "HCarrierNo", "eCarrierNo", K::Filled},
        {"mscac", "HSCAC", "eSCAC", K::Filled},
        {"mpro", "HPRO", "eProNo", K::TypedPro},
        {"mfrtcharge", "HChargesAdv", "eFrtCharges", K::NotZero},
    };
    return checks;
}

BillValidation::BillValidation(TDM& dm, ProgramState& state, ui::MessageService& messages, ValidationView& view)
    : dm_(dm), state_(state), messages_(messages), view_(view) {}

void BillValidation::fail(const QString& control, const QString& message) {
    // EntryInvalid doubles as the "message already shown" flag, so nothing else may set it during
    // a run or the first failure would go unreported.
    if (!state_.EntryInvalid) messages_.error(message);
    state_.EntryInvalid = true;
    view_.focusControl(control);
}

bool BillValidation::fieldEmpty(const char* field) const {
    // Whitespace alone counts as empty.
    return dm_.dbbolh.asString(QLatin1String(field)).trimmed().isEmpty();
}

// A PRO number must be typed only for a carrier of CARR (by its exact name) whose numbers are not
// drawn from its range; a carrier name that is not on file needs none.
bool BillValidation::proMustBeTyped() const {
    const QString carrier = dm_.dbbolh.asString("HCarrierName");
    // Without a carrier name the PRO check never fails.
    if (carrier.trimmed().isEmpty()) return false;
    tables::Query q(dm_.AdsConnection1,
                    QStringLiteral("select \"AUsePro\" from carr where carr.\"ACarrier\"=:ACarrier"));
    q.setParam("ACarrier", carrier);
    q.open();
    if (!q.first()) return false;
    // A carrier whose switch was never written draws no numbers either.
    return !q.value(0).toBool();
}

bool BillValidation::prcvaldbolentry() {
    // Cleared first: fail decides from this flag whether to show its message, and the result at
    // the end is read from it.
    state_.EntryInvalid = false;
    // With dbctrl closed the source is empty, so none of the three number-field checks applies;
    // otherwise at most one of them runs, chosen by the source's value.
    const QString numberSource =
        dm_.dbctrl.isOpen() ? dm_.dbctrl.asString(common::shipflag::kPrintedBillNo) : QString();
    if (numberSource == QLatin1String("2") && fieldEmpty("HOurOrderNo"))
        fail(QStringLiteral("eourorder"), kOrderBlankMessage);
    else if (numberSource == QLatin1String("3") && fieldEmpty("HCustOrderNo"))
        fail(QStringLiteral("ecustorder"), kOrderBlankMessage);
    else if (numberSource == QLatin1String("4") && fieldEmpty("HCarrierNo"))
        fail(QStringLiteral("eCarrierNo"), kBlankMessage);
    // Runs even after a number-field failure, so that message stays the only one shown while the
    // focus still moves on to any later failing header control.
    prcmanheader();
    prcmandetail();
    return !state_.EntryInvalid;
}

void BillValidation::prcmanheader() {
    // With man closed no header field is mandatory.
    if (!dm_.dbman.isOpen()) return;
    for (const MandatoryCheck& c : headerChecks()) {
        const QString control = QLatin1String(c.control);
        // A switched-off check, or a control the display configuration hides, is skipped.
        if (!dm_.dbman.asBool(QLatin1String(c.manSwitch)) || !view_.controlVisible(control)) continue;
        bool failed = false;
        switch (c.kind) {
            case MandatoryCheck::Kind::Filled:
                failed = fieldEmpty(c.field);
                break;
            case MandatoryCheck::Kind::TypedPro:
                // The CARR query runs only when HPRO is empty, by the short-circuit of &&.
                failed = fieldEmpty(c.field) && proMustBeTyped();
                break;
            case MandatoryCheck::Kind::NotZero:
                failed = dm_.dbbolh.asDouble(QLatin1String(c.field)) == 0.0;
                break;
        }
        // NotZero failures show the zeros message; the others show the blank message.
        if (failed) fail(control, c.kind == MandatoryCheck::Kind::NotZero ? kZeroMessage : kBlankMessage);
    }
}

}  // namespace ladex
