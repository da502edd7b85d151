/*
 * Lists the switches of the four records together with how each control stores its value, and
 * applies the interlocks between them. The table is built once into a static vector that
 * findSwitch scans, and storedValue and isTicked convert between a tick and the stored value.
 * Rules read and write only through SwitchValues: ValueMap backs it with a hash keyed
 * case-insensitively, and DatasetValues with a dataset's current record. boxClicked first stores
 * the clicked box, then applies at most one interlock and finally the PRO-number rule.
 */
#include "common/switchrules.h"

#include "common/codes.h"
#include "platform/tables/dataset.h"

namespace common::switches {

namespace {

using namespace Qt::Literals::StringLiterals;

QVector<Switch> buildSwitches() {
    QVector<Switch> all;
    // Appends each field with the same record and kind, so the order of the add calls is the order
    // allSwitches returns.
    auto add = [&all](Record record, Kind kind, std::initializer_list<QLatin1StringView> fields) {
        for (QLatin1StringView f : fields) all.push_back({f, record, kind});
    };
    using namespace common::shipflag;
    using namespace common::sysflag;
    add(Record::Shipper, Kind::YesNoBox,
        {kShowScac,
         kShowCarrierNo,
         kShowTrailer,
         kShowCod,
         kShowDotReg,
         kShowPlacards,
         kShowUm,
         kShowNmfc,
         kShowSeal,
         kScacAndBolBarCodes,
         kAutoCapitalize,
         kAutoTerms,
         kContacts,
         kLineSeparator,
         kShowPro,
         kShowPdf,
         kSection7Signature,
         kCarrierOnLabels,
         kPiecesOnLabels,
         kFreightCharges,
         kSkidCountsOnLabels,
         kProBarCodes,
         kLotNumbers,
         kTotalQuantity,
         kDeleteDisabled,
         kProductIdSearch,
         kConsigneeIdSearch,
         kKeyedNumbers});
    add(Record::Shipper, Kind::InvertedBox, {kDetailChargesHidden});
    add(Record::Shipper, Kind::CodedList, {kPrintedBillNo});
    add(Record::System, Kind::YesNoBox,
        {kOurOrderOnLabels, kEmailButton, kProOnLabels, kAutoLabelsInBatch, kProBarCodeOnLabels,
         kCanadianDangerousGoods, kQuotedAndHandling, kOutlookMail, kTwoUnitsAndQuantities, kCarrierNoBarCodes,
         kInactivityShutdown, kDisplayDept, kBatchLabelsByLines, kHazmatCheckMark, kConsignorCertification,
         kSystemKeyedNumbers});
    add(Record::System, Kind::LogicalBox, {kPrintedLockOff,      kMapiMail,
                                           kOrderImport,         kQtyDetailOnPrint,
                                           kQtyTotalOnPrint,     kWeightDetailOnPrint,
                                           kWeightTotalOnPrint,  kReverseAddresses,
                                           kProductIds,          kDeliverToUnlinked,
                                           kUserResetsPrinted,   kPasswordSecurity,
                                           kFromAddressOnLabels, kDeliverToIfDifferent,
                                           kPalletsOutOfPieces,  kEmailTwice,
                                           kLetterPaper,         kSslMail,
                                           kBalloonHints,        kWatermark});
    add(Record::System, Kind::NoYesList,
        {kPreprintedForms, kSystemWideNumbers, kBlankFormsDotMatrix, kAdjustMarginLeft, kRemoveBoxShading,
         kPrintBolNoOnForm});
    add(Record::Captions, Kind::LogicalBox,
        {pickflag::kUser01, pickflag::kUser02, pickflag::kUser03, pickflag::kUser04, pickflag::kUser05,
         pickflag::kUser06, pickflag::kUser07, pickflag::kUser08, pickflag::kUser09, pickflag::kUser11});
    add(Record::Mandatory, Kind::LogicalBox,
        {"mpro"_L1, "mscac"_L1, "muser01"_L1, "muser02"_L1, "muser03"_L1, "muser04"_L1, "muser05"_L1, "muser06"_L1,
         "muser07"_L1, "muser08"_L1, "muser09"_L1, "muser10"_L1, "mcons"_L1, "mdel"_L1, "mbolmsg"_L1});
    return all;
}

QString yesNo(bool yes) {
    return yes ? QString(kYes) : QString(kNo);
}

// Compares the value's text exactly with the code, so an empty value, a lower-case letter or a
// logical never matches.
bool is(const SwitchValues& values, QLatin1StringView field, QLatin1StringView code) {
    return values.value(field).toString() == code;
}

}  // namespace

const QVector<Switch>& allSwitches() {
    // Built on first use; the reference and the Switch pointers that findSwitch returns stay valid
    // from then on.
    static const QVector<Switch> all = buildSwitches();
    return all;
}

// Scans the whole table in order; the first entry whose name matches without regard to case is
// returned.
const Switch* findSwitch(QStringView field) {
    for (const Switch& s : allSwitches())
        if (field.compare(s.field, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

QVariant storedValue(Kind kind, bool ticked) {
    switch (kind) {
        case Kind::LogicalBox:
            return ticked;
        case Kind::InvertedBox:
            return yesNo(!ticked);
        case Kind::YesNoBox:
        case Kind::NoYesList:
        case Kind::CodedList:
            break;
    }
    // Every other kind, the lists included, stores "Y" for ticked and "N" otherwise.
    return yesNo(ticked);
}

bool isTicked(Kind kind, const QVariant& stored) {
    switch (kind) {
        case Kind::LogicalBox:
            return stored.toBool();
        case Kind::InvertedBox:
            // Reads as ticked when isNo accepts the stored text, the reverse of the Y/N kinds.
            return isNo(stored.toString());
        case Kind::YesNoBox:
        case Kind::NoYesList:
        case Kind::CodedList:
            break;
    }
    return isYes(stored.toString());
}

QVariant storedValue(QStringView field, bool ticked) {
    const Switch* s = findSwitch(field);
    // A field the table does not know is treated as a Y/N box rather than rejected.
    return storedValue(s ? s->kind : Kind::YesNoBox, ticked);
}

bool isTicked(QStringView field, const QVariant& stored) {
    const Switch* s = findSwitch(field);
    return isTicked(s ? s->kind : Kind::YesNoBox, stored);
}

const QVector<ListEntry>& noYesEntries() {
    static const QVector<ListEntry> entries{{"No"_L1, kNo}, {"Yes"_L1, kYes}};
    return entries;
}

// Each entry goes through setValue, so its key is lower-cased; of two entries that differ only in
// case, the later one wins.
ValueMap::ValueMap(std::initializer_list<std::pair<QString, QVariant>> values) {
    for (const auto& [field, value] : values) setValue(field, value);
}

QVariant ValueMap::value(const QString& field) const {
    return values_.value(field.toLower());
}

void ValueMap::setValue(const QString& field, const QVariant& value) {
    values_.insert(field.toLower(), value);
}

bool ValueMap::contains(const QString& field) const {
    return values_.contains(field.toLower());
}

QVariant DatasetValues::value(const QString& field) const {
    return dataset_.value(field);
}

void DatasetValues::setValue(const QString& field, const QVariant& value) {
    // A record already in edit or insert is written as it stands; posting is left to the caller,
    // as Outcome reports.
    if (dataset_.state() == tables::Dataset::State::Browse) dataset_.edit();
    dataset_.setValue(field, value);
}

// Acts only when both switches are exactly "Y"; then only our order number on labels is turned
// off, so the PRO number keeps priority.
bool applyProOnLabelsRule(SwitchValues& system) {
    if (!is(system, sysflag::kProOnLabels, kYes) || !is(system, sysflag::kOurOrderOnLabels, kYes)) return false;
    system.setValue(sysflag::kOurOrderOnLabels, QString(kNo));
    return true;
}

bool productIdsAllowed(const SwitchValues& system) {
    // Any value other than an exact "Y" for pre-printed forms, an empty one included, allows
    // product IDs.
    return !is(system, sysflag::kPreprintedForms, kYes);
}

bool nmfcAndLotOffered(const SwitchValues& shipper) {
    return is(shipper, shipflag::kDetailChargesHidden, kYes);
}

bool applyDetailChargesCloseRule(SwitchValues& shipper) {
    // Only an exact "N" counts as detail charges shown; any other value leaves both switches
    // alone.
    if (!is(shipper, shipflag::kDetailChargesHidden, kNo)) return false;
    shipper.setValue(shipflag::kShowNmfc, QString(kNo));
    shipper.setValue(shipflag::kLotNumbers, QString(kNo));
    return true;
}

Outcome boxClicked(QStringView field, bool ticked, SwitchValues& shipper, SwitchValues& system) {
    Outcome out;
    const Switch* sw = findSwitch(field);
    // An unknown field, or a caption or mandatory switch, returns an empty Outcome and writes
    // nothing.
    if (!sw || (sw->record != Record::Shipper && sw->record != Record::System)) return out;
    SwitchValues& own = sw->record == Record::Shipper ? shipper : system;
    // The clicked box is stored before the interlocks, so they see its new value, and its own
    // record is flagged as written.
    own.setValue(sw->field, storedValue(sw->kind, ticked));
    (sw->record == Record::Shipper ? out.shipperWritten : out.systemWritten) = true;

    const QString yes(kYes), no(kNo);
    auto clicked = [&](QLatin1StringView f) { return field.compare(f, Qt::CaseInsensitive) == 0; };
    using namespace common::shipflag;
    using namespace common::sysflag;
    // Records whether the PRO number on labels has just been turned on, either by this click or by
    // the bar-code interlock below, for the rule at the end.
    bool proNowOn = ticked && clicked(kProOnLabels);

    // The else-if chain applies at most one interlock per click. For example, ticking SCAC and BOL
    // bar codes while PRO bar codes is "Y" sets PRO bar codes to "N" and restates the clicked box
    // as "Y". The reverse case and the NMFC and lot-number pair work the same way.
    if (ticked && clicked(kScacAndBolBarCodes) && is(shipper, kProBarCodes, kYes)) {
        shipper.setValue(kProBarCodes, no);
        shipper.setValue(kScacAndBolBarCodes, yes);
    } else if (ticked && clicked(kProBarCodes) && is(shipper, kScacAndBolBarCodes, kYes)) {
        shipper.setValue(kScacAndBolBarCodes, no);
        shipper.setValue(kProBarCodes, yes);
    } else if (ticked && clicked(kShowNmfc) && is(shipper, kLotNumbers, kYes)) {
        shipper.setValue(kLotNumbers, no);
        shipper.setValue(kShowNmfc, yes);
    } else if (ticked && clicked(kLotNumbers) && is(shipper, kShowNmfc, kYes)) {
        shipper.setValue(kShowNmfc, no);
        shipper.setValue(kLotNumbers, yes);
    } else if (ticked && clicked(kProBarCodeOnLabels)) {
        // The box's own value is already "Y"; the PRO number on labels comes with it.
        if (!is(system, kProOnLabels, kYes)) {
            // The bar code on labels needs the PRO number on labels, so both are set "Y" and the
            // rule at the end then runs.
            system.setValue(kProOnLabels, yes);
            system.setValue(kProBarCodeOnLabels, yes);
            proNowOn = true;
        }
    } else if (!ticked && clicked(kProOnLabels) && is(system, kProBarCodeOnLabels, kYes)) {
        // Unticking the PRO number while its bar code is on turns the bar code off as well.
        system.setValue(kProOnLabels, no);
        system.setValue(kProBarCodeOnLabels, no);
        out.systemWritten = true;
    } else if (!ticked && clicked(kShowUm) && is(system, kTwoUnitsAndQuantities, kYes)) {
        // Unticking the units-of-measure box on the shipper clears a system switch, so the system
        // record is flagged here too.
        system.setValue(kTwoUnitsAndQuantities, no);
        out.systemWritten = true;
    } else if (ticked && clicked(kProductIds) && !productIdsAllowed(system)) {
        // The refusal message is returned to the caller and the box is reset to false, which
        // undoes the value stored above.
        out.error = QString(kProductIdsRefused);
        system.setValue(kProductIds, false);
    }
    // Like the data module's field event, the rule follows only a change of `qflag6` to "Y".
    if (proNowOn) applyProOnLabelsRule(system);
    // The Outcome does not report whether the PRO-number rule wrote. When that rule runs, the
    // system record is already flagged, because both boxes that can turn the PRO number on belong
    // to it.
    return out;
}

}  // namespace common::switches
