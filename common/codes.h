// The codes the data folder stores: the bill status letters, the "Y"/"N" switch values, the user
// levels and the names of the switch fields. Each is declared here once, beside the text the
// tables hold, so that code and SQL parameters never spell them out again.
#pragma once

#include <QLatin1StringView>
#include <QString>

namespace common {

// The bill status `HFlag01` of BOLH.
enum class BillStatus { New, Copied, Batched, Printed };

namespace status {
inline constexpr QLatin1StringView kNew{"A"};      // a bill as New made it
inline constexpr QLatin1StringView kCopied{"N"};   // made by Copy/New or moved to another shipper
inline constexpr QLatin1StringView kBatched{"B"};  // marked for batch printing
inline constexpr QLatin1StringView kPrinted{"P"};  // printed
}  // namespace status

// The stored letter of a status, and the one test of a stored letter: an unknown letter is none
// of them.
QLatin1StringView statusCode(BillStatus s);
bool isStatus(const QString& stored, BillStatus s);

// One-character switches hold "Y" or "N"; anything else is neither (and keeps a previous state).
inline constexpr QLatin1StringView kYes{"Y"};
inline constexpr QLatin1StringView kNo{"N"};
inline bool isYes(const QString& v) {
    return v == kYes;
}
inline bool isNo(const QString& v) {
    return v == kNo;
}

// User levels of FLPW.
namespace level {
inline constexpr QLatin1StringView kAdministrator{"A"};
inline constexpr QLatin1StringView kUser{"U"};
inline constexpr QLatin1StringView kLimited{"L"};
inline constexpr QLatin1StringView kViewOnly{"V"};
}  // namespace level

// CDftShipper of the default shipper.
inline constexpr QLatin1StringView kDefaultShipper{"D"};

// The hazardous-material mark of a line or an item (DHM): "X" when ticked, a blank when clear.
inline constexpr QLatin1StringView kHazmatMark{"X"};

// Switches of the captions record `lbls`: the pick list of each user field offered or not.
namespace pickflag {
inline constexpr QLatin1StringView kUser01{"yusedb01"};
inline constexpr QLatin1StringView kUser02{"yusedb02"};
inline constexpr QLatin1StringView kUser03{"yusedb03"};
inline constexpr QLatin1StringView kUser04{"yusedb04"};
inline constexpr QLatin1StringView kUser05{"yusedb05"};
inline constexpr QLatin1StringView kUser06{"yusedb06"};
inline constexpr QLatin1StringView kUser07{"yusedb07"};
inline constexpr QLatin1StringView kUser08{"yusedb08"};
inline constexpr QLatin1StringView kUser09{"yusedb09"};
inline constexpr QLatin1StringView kUser11{"yusedb11"};
}  // namespace pickflag

// Field names of the bill status and the label stock, and of the switches of `sys` (system record).
namespace field {
inline constexpr QLatin1StringView kBillStatus{"HFlag01"};
inline constexpr QLatin1StringView kLabelStock{"CShipLabelType"};  // of CTRL; codes in labelstocks.h
}  // namespace field

namespace sysflag {
inline constexpr QLatin1StringView kBlankFormsDotMatrix{"qflag1"};
inline constexpr QLatin1StringView kRemoveBoxShading{"qflag2"};
inline constexpr QLatin1StringView kOurOrderOnLabels{"qflag3"};
inline constexpr QLatin1StringView kEmailButton{"qflag4"};
inline constexpr QLatin1StringView kProOnLabels{"qflag6"};
inline constexpr QLatin1StringView kAdjustMarginLeft{"qflag7"};
inline constexpr QLatin1StringView kAutoLabelsInBatch{"qflag8"};
inline constexpr QLatin1StringView kProBarCodeOnLabels{"qflag9"};
inline constexpr QLatin1StringView kCanadianDangerousGoods{"qflag10"};
inline constexpr QLatin1StringView kQuotedAndHandling{"qflag11"};
inline constexpr QLatin1StringView kOutlookMail{"qflag12"};
inline constexpr QLatin1StringView kTwoUnitsAndQuantities{"qflag13"};
inline constexpr QLatin1StringView kCarrierNoBarCodes{"qflag14"};
inline constexpr QLatin1StringView kInactivityShutdown{"qflag16"};
inline constexpr QLatin1StringView kDisplayDept{"qflag17"};
inline constexpr QLatin1StringView kBatchLabelsByLines{"qflag18"};
inline constexpr QLatin1StringView kHazmatCheckMark{"qflag23"};
inline constexpr QLatin1StringView kConsignorCertification{"qflag24"};
inline constexpr QLatin1StringView kPrintBolNoOnForm{"qflag25"};
inline constexpr QLatin1StringView kPrintedLockOff{"qflag26"};
inline constexpr QLatin1StringView kMapiMail{"qflag27"};
inline constexpr QLatin1StringView kOrderImport{"qflag28"};
inline constexpr QLatin1StringView kQtyDetailOnPrint{"qflag29"};
inline constexpr QLatin1StringView kQtyTotalOnPrint{"qflag30"};
inline constexpr QLatin1StringView kWeightDetailOnPrint{"qflag31"};
inline constexpr QLatin1StringView kWeightTotalOnPrint{"qflag32"};
inline constexpr QLatin1StringView kReverseAddresses{"qflag33"};
inline constexpr QLatin1StringView kProductIds{"qflag34"};
inline constexpr QLatin1StringView kDeliverToUnlinked{"qflag35"};
inline constexpr QLatin1StringView kUserResetsPrinted{"qflag36"};
inline constexpr QLatin1StringView kPasswordSecurity{"qflag37"};
inline constexpr QLatin1StringView kFromAddressOnLabels{"qflag38"};
inline constexpr QLatin1StringView kDeliverToIfDifferent{"qflag39"};
inline constexpr QLatin1StringView kPalletsOutOfPieces{"qflag40"};
inline constexpr QLatin1StringView kEmailTwice{"qflag41"};
inline constexpr QLatin1StringView kLetterPaper{"qflag42"};
inline constexpr QLatin1StringView kSslMail{"qflag43"};
inline constexpr QLatin1StringView kBalloonHints{"qflag44"};
inline constexpr QLatin1StringView kWatermark{"qflag45"};
inline constexpr QLatin1StringView kSystemWideNumbers{"qusysbolno"};
inline constexpr QLatin1StringView kPreprintedForms{"qprtondot"};
inline constexpr QLatin1StringView kSystemKeyedNumbers{"qmodbolno"};
// The numbered switch `qflag<n>` (1 ... 45), for the code that walks all of them.
QString numbered(int n);
}  // namespace sysflag

// Switches of `CTRL` (one record per shipper).
namespace shipflag {
inline constexpr QLatin1StringView kAutoTerms{"CFlag01"};
inline constexpr QLatin1StringView kProductIdSearch{"CFlag02"};
inline constexpr QLatin1StringView kDeleteDisabled{"CFlag03"};
inline constexpr QLatin1StringView kConsigneeIdSearch{"CFlag04"};
inline constexpr QLatin1StringView kScacAndBolBarCodes{"CFlag05"};
inline constexpr QLatin1StringView kProBarCodes{"CFlag06"};
inline constexpr QLatin1StringView kSkidCountsOnLabels{"CFlag07"};
inline constexpr QLatin1StringView kFreightCharges{"CFlag08"};
inline constexpr QLatin1StringView kLotNumbers{"CFlag09"};
inline constexpr QLatin1StringView kTotalQuantity{"CFlag10"};
inline constexpr QLatin1StringView kShowPro{"CShowPro"};
inline constexpr QLatin1StringView kShowScac{"CShowSCAC"};
inline constexpr QLatin1StringView kShowCarrierNo{"CShowCarrierNo"};
inline constexpr QLatin1StringView kShowTrailer{"CShowTrailer"};
inline constexpr QLatin1StringView kShowSeal{"CShowSeal"};
inline constexpr QLatin1StringView kShowCod{"CShowCOD"};
inline constexpr QLatin1StringView kShowDotReg{"CShowDOTReg"};
inline constexpr QLatin1StringView kShowPlacards{"CShowPlacards"};
inline constexpr QLatin1StringView kShowUm{"CShowUM"};
inline constexpr QLatin1StringView kShowNmfc{"CShowNMFC"};
inline constexpr QLatin1StringView kShowPdf{"CShowPDF"};
inline constexpr QLatin1StringView kPrintedBillNo{"CShowBOLNo"};
inline constexpr QLatin1StringView kAutoCapitalize{"CShowFlag1"};
inline constexpr QLatin1StringView kContacts{"CShowFlag2"};
inline constexpr QLatin1StringView kLineSeparator{"CShowFlag3"};
inline constexpr QLatin1StringView kDetailChargesHidden{"CShowFlag4"};  // stored inverted
inline constexpr QLatin1StringView kSection7Signature{"CShowSec7Sig"};
inline constexpr QLatin1StringView kKeyedNumbers{"CModBolNo"};
inline constexpr QLatin1StringView kCarrierOnLabels{"cShowLblCarrier"};
inline constexpr QLatin1StringView kPiecesOnLabels{"cShowLblPieces"};
inline constexpr QLatin1StringView kShowHazard{"CShowHazzard"};  // reserved
inline constexpr QLatin1StringView kShowFlag5{"CShowFlag5"};     // reserved
// The numbered switch `CFlag<nn>` (01 ... 10), for the code that walks all of them.
QString numbered(int n);
}  // namespace shipflag

}  // namespace common
