// The layouts that the table creators build in an empty data folder: every field of every table
// (name, physical order, type, width, decimals of numeric fields) and every index tag (name, key
// fields in order, unique option), read back from the table files with the table layer.
//
// The expectations are written out here on their own, table by table, in a small text form:
//   "HBOLNO Integer; HShipperNo Char 10; HB01..HB10 Logical; ALastPro Numeric 19,0"
// A run "HB01..HB10" stands for HB01, HB02, ... HB10 (zero-padded when the first number is).

#include "common/tablecreators.h"
#include "platform/tables/database.h"
#include "platform/tables/layout.h"
#include "platform/tables/table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tables::FieldDef;
using tables::FieldType;
using tables::IndexTag;
using tables::TableLayout;

// ---------------------------------------------------------------------------------------------
// The expectation format

struct ExpectedField {
    // A Char entry keeps the width from its text, and an entry of any other type keeps width 0.
    QString name;
    FieldType type = FieldType::Char;
    int width = 0;
    int decimals = 0;
};

struct ExpectedTag {
    const char* name;
    // Compared in order, field by field, ignoring case and surrounding spaces.
    const char* keys;  // fields separated by ';', compared left to right
    bool unique;
};

struct ExpectedTable {
    const char* name;
    // Checked against the parsed list before the files are read, so an error in the written-out
    // text is caught as such.
    int fieldCount;  // the count the layout states; the field list must add up to it
    QString fields;
    // An empty vector means the table must carry no tag at all.
    std::vector<ExpectedTag> tags;
};

// Gives the same words that parseFields reads, so describe output and the text form match. "?"
// covers a value outside the listed ones.
const char* typeWord(FieldType type) {
    switch (type) {
        case FieldType::Char:
            return "Char";
        case FieldType::Integer:
            return "Integer";
        case FieldType::ShortInt:
            return "ShortInt";
        case FieldType::Double:
            return "Double";
        case FieldType::CurDouble:
            return "CurDouble";
        case FieldType::Numeric:
            return "Numeric";
        case FieldType::Logical:
            return "Logical";
        case FieldType::Date:
            return "Date";
        case FieldType::Time:
            return "Time";
        case FieldType::AutoInc:
            return "AutoInc";
        case FieldType::Memo:
            return "Memo";
        case FieldType::Blob:
            return "Blob";
    }
    return "?";
}

// Builds comparable text, for example "Char 10" or "Numeric 19,0". Other types give only their
// word, since a parsed expectation of those types has width 0. A layout that reports a width for
// one of them gets " (width n)" appended and so shows up as a mismatch.
std::string describe(FieldType type, int width, int decimals) {
    std::string text = typeWord(type);
    if (type == FieldType::Char) text += " " + std::to_string(width);
    if (type == FieldType::Numeric) text += " " + std::to_string(width) + "," + std::to_string(decimals);
    if (type != FieldType::Char && type != FieldType::Numeric && width != 0)
        text += " (width " + std::to_string(width) + ")";
    return text;
}

// A case-sensitive lookup, so "char" is rejected. On false, *type is left as it was.
bool typeFromWord(const QString& word, FieldType* type) {
    static const std::map<QString, FieldType> words = {
        {"Char", FieldType::Char},       {"Integer", FieldType::Integer},     {"ShortInt", FieldType::ShortInt},
        {"Double", FieldType::Double},   {"CurDouble", FieldType::CurDouble}, {"Numeric", FieldType::Numeric},
        {"Logical", FieldType::Logical}, {"Date", FieldType::Date},           {"Time", FieldType::Time},
        {"AutoInc", FieldType::AutoInc}, {"Memo", FieldType::Memo},           {"Blob", FieldType::Blob},
    };
    const auto it = words.find(word);
    if (it == words.end()) return false;
    *type = it->second;
    return true;
}

// "HB01..HB10" -> HB01 ... HB10; "qflag26..qflag45" -> qflag26 ... qflag45; a plain name -> itself.
QStringList expandRun(const QString& item) {
    // Without "..", the item is a single name.
    const int dots = item.indexOf("..");
    if (dots < 0) return {item};
    const QString first = item.left(dots);
    const QString last = item.mid(dots + 2);
    // Splits off the trailing digits only, scanning from the end. For example "3rdPartyAdd1" gives
    // prefix "3rdPartyAdd" and digits "1", so leading digits stay in the prefix.
    auto split = [](const QString& name, QString* prefix, QString* digits) {
        int i = name.size();
        while (i > 0 && name.at(i - 1).isDigit()) --i;
        *prefix = name.left(i);
        *digits = name.mid(i);
    };
    QString firstPrefix, firstDigits, lastPrefix, lastDigits;
    split(first, &firstPrefix, &firstDigits);
    split(last, &lastPrefix, &lastDigits);
    // Both ends need the same prefix and a number, so a run like "HB01..HC10" is reported, not
    // expanded.
    if (firstPrefix != lastPrefix || firstDigits.isEmpty() || lastDigits.isEmpty()) {
        ADD_FAILURE() << "bad run in the expectations: " << item.toStdString();
        return {};
    }
    // A leading zero fixes the width of every number. "HB01..HB10" gives pad 2, so HB01 through
    // HB09 and then HB10. "qflag26..qflag45" gives pad 0, and rightJustified then adds nothing.
    const int pad = firstDigits.startsWith('0') ? firstDigits.size() : 0;
    QStringList names;
    // A run whose first number is above its last gives no names.
    for (int n = firstDigits.toInt(); n <= lastDigits.toInt(); ++n)
        names << firstPrefix + QString::number(n).rightJustified(pad, '0');
    return names;
}

// Parses "name Type [width[,decimals]]; ..." into fields in order.
std::vector<ExpectedField> parseFields(const QString& text) {
    std::vector<ExpectedField> fields;
    for (const QString& rawEntry : text.split(';', Qt::SkipEmptyParts)) {
        // simplified collapses runs of spaces, so split(' ') gives exactly name, type and optional
        // size.
        const QString entry = rawEntry.simplified();
        if (entry.isEmpty()) continue;
        const QStringList parts = entry.split(' ');
        FieldType type;
        // The type word is always the second part: "DLno AutoInc" has two parts, "DUM Char 4"
        // three.
        if (parts.size() < 2 || parts.size() > 3 || !typeFromWord(parts.at(1), &type)) {
            ADD_FAILURE() << "bad entry in the expectations: " << entry.toStdString();
            continue;
        }
        int width = 0, decimals = 0;
        if (type == FieldType::Char || type == FieldType::Numeric) {
            if (parts.size() != 3) {
                ADD_FAILURE() << "missing width in the expectations: " << entry.toStdString();
                continue;
            }
            // "19,0" gives width 19 and decimals 0. A plain "10" gives width 10 and leaves
            // decimals 0.
            const QStringList size = parts.at(2).split(',');
            width = size.at(0).toInt();
            if (size.size() > 1) decimals = size.at(1).toInt();
        } else if (parts.size() != 2) {
            ADD_FAILURE() << "unexpected width in the expectations: " << entry.toStdString();
            continue;
        }
        // Every name of a run gets the same type, width and decimals, in run order.
        for (const QString& name : expandRun(parts.at(0))) fields.push_back({name, type, width, decimals});
    }
    return fields;
}

// Puts a prefix before every field name of a field list ("active Logical" -> "abactive Logical").
QString prefixed(const QString& prefix, const QString& text) {
    // Adds the prefix at the start and again after each "..". For example "check1..check5 Logical"
    // with "ab" becomes "abcheck1..abcheck5 Logical".
    QStringList out;
    for (const QString& rawEntry : text.split(';', Qt::SkipEmptyParts)) {
        QString entry = rawEntry.simplified();
        if (entry.isEmpty()) continue;
        entry.prepend(prefix);
        entry.replace("..", ".." + prefix);
        out << entry;
    }
    // Joined in a form that parseFields reads back.
    return out.join("; ");
}

// ---------------------------------------------------------------------------------------------
// The layouts

// Bill header: 92 fields. The purge archive of headers repeats it.
const QString kBillHeader =
    "HBOLNO Integer; HShipperNo Char 10; HCarrierName Char 40; HSCAC Char 10; HCarrierNo Char 10;"
    "HTrailerNo Char 20; HSeal Char 20; HDate Date;"
    "HConsignedto Char 40; HConsAddress1..HConsAddress3 Char 40; HConsContact Char 40; HConsPhone Char 15;"
    "HDeliveryAddress Char 40; HDelAddress1..HDelAddress3 Char 40; HDelContact Char 40; HDelPhone Char 15;"
    "HSpecIns Char 100; HRoute Char 100; HBOLMessage Char 100;"
    "HCustOrderNo Char 30; HOurOrderNo Char 30; HShipperPer Char 30; HPRO Char 40; HAgentPer Char 30;"
    "Hprepaid Char 10; H3rdPartyName Char 40; H3rdPartyAdd1..H3rdPartyAdd3 Char 40;"
    "HTotalPcs Double; HTotalWeight Double; HTareWeight Double;"
    "HTotalCharges CurDouble; HCODAmt CurDouble; HCODFee CurDouble;"
    "HCODPP Char 1; HCODCollect Char 1; HCODName Char 40; HCODAddress1..HCODAddress3 Char 40;"
    "HCODPhone Char 15; HCODFlag1 Char 1; HCODFlag2 Char 1;"
    "HDeclaredValue CurDouble; HDeclaredValuePer Char 10; HChargesAdv CurDouble; HReceived CurDouble;"
    "HPlacardsReg1 Char 20; HPlacardsReg1UM Char 8; HPlacardsReg2UM Char 8; HPlacardsReg3UM Char 8;"
    "HPlacardsReg2 Char 20; HPlacardsReg3 Char 20; HPlacardsSupplied Char 1; HHazmatRegNo Char 20;"
    "HFlag01..HFlag03 Char 1; HDept Char 20; HConsID Char 20; HNetWeight Double;"
    "HB01..HB10 Logical; HC01..HC05 Char 1; HC06..HC10 Char 10;"
    "HCadd1..HCadd3 Char 40; HCPhone Char 15; HCFax Char 15; H3rdID Char 10";

// Bill lines: 21 fields. The purge archive of lines repeats it.
const QString kBillLines =
    "DBolNo Integer; DShipperNo Char 10; DLno AutoInc; DQty Double; DUM Char 4; DDesc Char 75;"
    "DWeight Double; DClass Char 5; DMCFC Char 10; DHM Char 1; DCharge Double; DNMFCSub Char 2;"
    "DProdID Char 20; DQty2 Double; DUM2 Char 4; DTare Double; DNet Double;"
    "DMisc1 Double; DMisc2 Integer; DMisc3 Char 10; DTQty Char 15";

// The scheduling table: seven groups of fields, each name made of the group prefix and a suffix.
QString schedulingFields() {
    // withPerformed has 11 fields and plain has 9. With their tails the groups give 13, 13, 14,
    // 12, 12, 12 and 13, which add up to 89.
    const QString withPerformed =
        "active Logical; date Date; time Time; days Integer; dperformed Date; tperformed Time;"
        "check1..check5 Logical";
    const QString plain = "active Logical; date Date; time Time; days Integer; check1..check5 Logical";
    const QString importTail = "filen Char 200; path Char 200; map Char 200";
    // The groups follow each other in this order, ab first and ar last, so proc starts with
    // abactive and ends with arbeforeorafter.
    return QStringList{
        prefixed("ab", withPerformed + "; filen Char 50; path Char 200"),                                // 13
        prefixed("b", withPerformed + "; filen Char 50; path Char 200"),                                 // 13
        prefixed("ai", withPerformed + ";" + importTail),                                                // 14
        prefixed("i", plain + ";" + importTail),                                                         // 12
        prefixed("oai", plain + ";" + importTail),                                                       // 12
        prefixed("oi", plain + ";" + importTail),                                                        // 12
        prefixed("ar", plain + "; filen Char 50; path Char 200; opath Char 200; beforeorafter Char 1"),  // 13
    }
        .join(";");
}

// Built once, on the first call. findExpected looks tables up by name, so this order is not relied
// on.
const std::vector<ExpectedTable>& expectedTables() {
    static const std::vector<ExpectedTable> all = {
        {"BOLD",
         21,
         kBillLines,
         {{"DBOLNO1", "DBolNo;DShipperNo", false}, {"DBOLNO", "DBolNo;DShipperNo;DLno", false}}},

        {"BOLH",
         92,
         kBillHeader,
         {{"HBOLNO", "HBOLNO;HShipperNo;HDate;HConsignedto", true},
          {"CONSANDDATE", "HConsignedto;HDate", false},
          {"HPDATE", "HDate;HBOLNO;HShipperNo", false},
          {"HDATE", "HDate", false},
          {"CONSIGNEE ID", "HConsID", false},
          {"CARRIER NO", "HCarrierNo", false},
          {"CUST ORDER NO", "HCustOrderNo", false},
          {"OUR ORDER NO", "HOurOrderNo", false},
          {"PRO", "HPRO", false},
          {"SHIPPERBOL", "HShipperNo;HBOLNO", false}}},

        {"CARR",
         27,
         "ACarrier Char 40; AAddress1..AAddress3 Char 40; APhone Char 15; AFax Char 15; ASCAC Char 10;"
         "ACarrierNo Char 10; ADOTHazmatRegNo Char 20; AWeb Char 50; AEmail Char 50;"
         "ALastPro Numeric 19,0; AProRangeLow Numeric 19,0; AProRangeHigh Numeric 19,0;"
         "AUsePro Logical; AUseMod7 Logical; ALastMod7 Char 20; ATrackA1..ATrackA5 Char 100;"
         "ATrackStripDash Logical; ATrackProPosition Integer;"
         "AUseMod10 Logical; AUseMod11 Logical; AUseModYRC Logical",
         {{"ACARRIER", "ACarrier", true}}},

        {"um", 1, "UUM Char 4", {{"UUM", "UUM", false}}},

        {"clas", 1, "LClass Char 5", {}},

        {"cons",
         14,
         "BConsigned Char 40; BConsAdd1..BConsAdd3 Char 40; BSpecInst Char 100; BRoute Char 100;"
         "BDftCarrier Char 40; BDftPrepaid Char 10; BConsContact Char 40; BConsPhone Char 15;"
         "BConsID Char 20; Bemail Char 50; BDft3rdPartyID Char 5; BDftDelName Char 40",
         {{"BCONSIGNED", "BConsigned;BConsAdd1", false}, {"BCONSID", "BConsID;BConsigned", false}}},

        {"CTRL",
         74,
         "Cshpno Char 10; CoName Char 40; CoAdd1..CoAdd3 Char 40; CoPhone Char 15; CoFax Char 15;"
         "CoEmail Char 40; CoLocation Char 30; CNxtBolNo Integer; CNoCopies ShortInt; CoLogo Blob;"
         "Copy1Name Char 25; Copy2Name Char 25; Copy3Name Char 25; Copy4Name Char 25;"
         "Copy5Name Char 25; Copy6Name Char 25;"
         "CDftShipper Char 1; CDftPrepaid Char 10; CShipLabelType Char 1; CShipLabelCopies ShortInt;"
         "CEmergencyContact Char 35; CEmergencyPhone Char 20; CDOTHazmatRegNo Char 25;"
         "CDftMessage Char 100; CFlag01..CFlag05 Char 1; CLabelPrinterType Char 1;"
         "CShowHazzard Char 1; CShowPro Char 1; CShowSCAC Char 1; CShowCarrierNo Char 1;"
         "CShowTrailer Char 1; CShowSeal Char 1; CShowCOD Char 1; CShowDOTReg Char 1;"
         "CShowPlacards Char 1; CShowUM Char 1; CShowNMFC Char 1; CShowPDF Char 1; CShowBOLNo Char 1;"
         "CShowFlag1..CShowFlag5 Char 1; CModBOLno Char 1; Cdclvalue Double; CdclPer Char 10;"
         "CShowSec7Sig Char 1; cShowEmerResp Char 1; cShowLblCarrier Char 1; cShowLblPieces Char 1;"
         "cdftBillToCD Char 5; cdftBillToName Char 40; cdftBillToAdd1..cdftBillToAdd3 Char 40;"
         "CFlag06..CFlag10 Char 1; CdftCarrier Char 40; CdftRoute Char 100; CdftSpecInstCd Char 10;"
         "CdftSpecInst Char 100; CdftBOLMessage Char 100; CdftSec7SigName Char 30; CdftItemCD Char 20",
         {{"SDFT", "CDftShipper", false}}},

        {"delt",
         8,
         "mconsignedto Char 40; mdelname Char 40; mdeladd1..mdeladd3 Char 40; mContact Char 40;"
         "mPhone Char 15; mDft3rdPartyID Char 5",
         {{"MDELNAME", "mconsignedto;mdelname;mdeladd1", false}}},

        {"desc",
         21,
         "DDesc Char 75; DDesc2 Char 75; DProdId Char 20; DUM Char 4; Dweight Double; DClass Char 5;"
         "DCharge Double; DCode Char 10; DHM Char 1; DSub Char 2; DUM2 Char 4; DNetWeight Double;"
         "DTareWeight Double; DMiscC Char 10; DMiscN Double; DMiscI Integer; DMiscB1..DMiscB5 Logical",
         {{"DDESC", "DDesc", false}, {"DPRODID", "DProdId", false}}},

        {"DFT",
         12,
         "vweightdesc Char 10; vuser01..vuser05 Char 10; vuser06..vuser07 Char 20;"
         "vuser08..vuser10 Char 2; vdftshipper Char 10",
         {}},

        {"EACC",
         17,
         "Eaccount Char 20; EMailFrom Char 40; EReplyto Char 40; EFromName Char 40; EUser Char 40;"
         "EPass Char 200; Esmtp Char 40; Eport Integer; EAuthUserName Char 100; EAuthPass Char 50;"
         "EUseAuth Logical; EConnectType Char 10; EMSubject Char 100; EMMsg1 Memo; EMMsg2 Memo;"
         "EMShowCustOrder Logical; EMShowWebTracking Logical",
         {}},

        // The password field holds a salted hash, so it is wider than a plain password.
        {"FLPW",
         25,
         "UNAME Char 30; UPW Char 128; ULVL Char 1; UDFTSHIPPER Char 10; UBFLAG01..UBFLAG10 Logical;"
         "USFLAG01..USFLAG10 Char 1; USHIPPERPER Char 30",
         {{"UNAME", "UNAME", false}}},

        {"IMPBOL",
         58,
         "Date Date; ShipperNo Char 10; CarrierNo Char 10; CarrierName Char 40; Custno Char 20;"
         "Name Char 40; Address1..Address3 Char 40; City Char 30; State Char 10; Zip Char 10;"
         "Country Char 30; Contact Char 40; Phone Char 15; DelivertoName Char 40;"
         "DelivertoAdd1..DelivertoAdd3 Char 40; DelivertoContact Char 40; DelivertoPhone Char 15;"
         "ShipVia Char 30; Pono Char 30; Sono Char 30; WhoPay Char 10; SpecInst Char 100;"
         "CODAmt CurDouble; CODFee CurDouble; Qty Double; Um Char 4; ItemCd Char 20; ItemDesc Char 75;"
         "Tare Double; Net Double; Weight Double; Class Char 5; Nmfc Char 10; Nmfcsub Char 2;"
         "Qty2 Double; Um2 Char 4; HM Char 1; ProNo Char 40; 3rdPartyID Char 10; 3rdPartyName Char 40;"
         "3rdPartyAdd1..3rdPartyAdd3 Char 40; BtchCD Logical; Flg01..Flg05 Char 1; Boldlines Integer;"
         "OtherD Char 15; Misc1 Double; Misc2 Integer; Misc3 Char 10",
         {{"ISONO", "Sono;ItemCd", false}, {"CUSTNO", "Custno", false}, {"SONO", "Sono", false}}},

        {"lbls",
         42,
         "yCustOrderLabel Char 20; ypCustOrderLabel Char 20; yOurOrderLabel Char 15;"
         "ypOurOrderLabel Char 15; ySpecInst Char 22; ypSpecInst Char 22; yRoute Char 15;"
         "ypRoute Char 15; yPerLabel Char 15; ypPerLabel Char 15; yCarrierLabel Char 10;"
         "ypCarrierLabel Char 10; yTrailerLabel Char 15; ypTrailerLabel Char 15; ySealLabel Char 15;"
         "ypSealLabel Char 15; yDept Char 6; ypDept Char 6; yDOTHazLabel Char 25; ypDOTHazLabel Char 30;"
         "yLabel1..yLabel3 Char 10; yLabel4..yLabel6 Char 15; yusedb01..yusedb09 Logical;"
         "yusedb11 Logical; ypLabel1..ypLabel3 Char 10; ypLabel4..ypLabel6 Char 15",
         {}},

        {"legl",
         21,
         "lpw Char 20; lrecuse Logical; lrecmemo Memo; lrecsize Integer; lsub7signame Char 40;"
         "ltwouse Logical; ltwomem Memo; ltwosize Integer; lflag1..lflag5 Char 1;"
         "lcheck1..lcheck5 Logical; lthreememo Memo; lthreeuse Logical; lthreesize Integer",
         {}},

        {"man",
         41,
         "mpro Logical; mscac Logical; muser01..muser10 Logical; mcons Logical; mdel Logical;"
         "mfrtcharge Logical; mbolmsg Logical; mqty Logical; mum Logical; mqty2 Logical; mum2 Logical;"
         "mhm Logical; mdesc Logical; mweight Logical; mclass Logical; mnmfc Logical; msub Logical;"
         "mother01..mother15 Logical",
         {}},

        {"plac", 2, "pPlacard Char 20; pPlacardUM Char 8", {{"PPLACARD", "pPlacard;pPlacardUM", true}}},

        {"PRGD", 21, kBillLines, {}},

        {"PRGH", 92, kBillHeader, {}},

        {"sicd", 2, "SICode Char 10; SIDesc Char 100", {{"SICODE", "SICode", false}}},

        {"sys",
         50,
         "qversion Char 5; qusysbolno Char 1; qsysbolno Integer; qmodbolno Char 1; qprtondot Char 1;"
         "qflag1..qflag25 Char 1; qflag26..qflag45 Logical",
         {}},

        {"thir", 5, "j3id Char 5; j3name Char 40; j3add1..j3add3 Char 40", {{"J3ID", "j3id;j3name", false}}},

        {"rbTable", 2, "TableName Char 60; TableAlias Char 60", {}},

        {"rbField",
         9,
         "TableName Char 60; FieldName Char 60; FieldAlias Char 60; DataType Char 60;"
         "Selectable Char 1; Searchable Char 1; Sortable Char 1; AutoSearch Char 1; Mandatory Char 1",
         {}},

        {"rbFolder", 3, "FolderId AutoInc; Name Char 60; ParentId Integer", {}},

        {"rbItem",
         8,
         "ItemId AutoInc; FolderId Integer; Name Char 60; Size Integer; ItemType Integer;"
         "Modified Double; Deleted Double; Template Blob",
         {}},

        {"rbJoin",
         6,
         "TableName1 Char 60; TableName2 Char 60; JoinType Char 60; FieldNames1 Char 255;"
         "Operators Char 60; FieldNames2 Char 255",
         {}},

        // Pick lists: one field named like the table, and one unique tag named like the table.
        {"USER01", 1, "user01 Char 30", {{"USER01", "user01", true}}},
        {"USER02", 1, "user02 Char 30", {{"USER02", "user02", true}}},
        {"USER03", 1, "user03 Char 30", {{"USER03", "user03", true}}},
        {"USER04", 1, "user04 Char 10", {{"USER04", "user04", true}}},
        {"USER05", 1, "user05 Char 20", {{"USER05", "user05", true}}},
        {"USER06", 1, "user06 Char 20", {{"USER06", "user06", true}}},
        {"USER07", 1, "user07 Char 20", {{"USER07", "user07", true}}},
        {"USER08", 1, "user08 Char 20", {{"USER08", "user08", true}}},
        {"USER09", 1, "user09 Char 100", {{"USER09", "user09", true}}},
        {"USER11", 1, "user11 Char 10", {{"USER11", "user11", true}}},

        {"proc", 89, schedulingFields(), {}},
    };
    return all;
}

// Matched regardless of case, so "PROC" finds "proc". Returns nullptr for a table not listed, such
// as RPTS.
const ExpectedTable* findExpected(const QString& table) {
    for (const ExpectedTable& t : expectedTables())
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Pieces are not trimmed here, because sameNames trims them when comparing.
QStringList keyList(const char* keys) {
    return QString::fromLatin1(keys).split(';');
}

// True only for lists of the same length whose names agree position by position, ignoring case and
// surrounding spaces.
bool sameNames(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).trimmed().compare(b.at(i).trimmed(), Qt::CaseInsensitive) != 0) return false;
    return true;
}

// Turns QStrings into std::string for gtest's failure messages.
std::string str(const QString& s) {
    return s.toStdString();
}
// Lists are joined with ';', as tag keys are written in the expectations.
std::string str(const QStringList& l) {
    return l.join(';').toStdString();
}

// ---------------------------------------------------------------------------------------------
// One data folder for the whole suite, built once by CreateAllTables.

class TableSchema : public ::testing::Test {
protected:
    // Builds one folder with CreateAllTables for all the tests of a suite. The plain suite and the
    // parameterized one inherit this, and each runs it for itself. Any failure leaves created_
    // false, and every test's SetUp then stops with the stored error and messages.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        // ASSERT_TRUE returns from this function on failure, before created_ is set.
        ASSERT_TRUE(dir_->isValid());
        folder_ = dir_->path();
        created_ = false;
        createError_.clear();
        failures_.clear();
        try {
            common::TableCreators creators(
                [](const QString& caption, const QString& text) { failures_ << caption + ": " + text; });
            creators.CreateAllTables(folder_, false);
            created_ = true;
        } catch (const std::exception& e) {
            // The exception text is kept for SetUp to show in every test that then fails.
            createError_ = QString::fromUtf8(e.what());
        }
    }
    // Removes the folder and everything the creators wrote in it.
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        // Stops each test when the shared folder was not built, instead of checking an incomplete
        // folder.
        ASSERT_TRUE(created_) << "CreateAllTables failed: " << str(createError_) << " / " << str(failures_);
    }

    // Opens a fresh connection on each call, so no connection is kept between tests.
    static TableLayout layoutOf(const QString& table) {
        tables::Database db(folder_);
        return db.layout(table);
    }

    // Static members, so the folder and the creation results are shared by every test of the
    // suite, not rebuilt per test.
    static inline std::unique_ptr<QTemporaryDir> dir_;
    static inline QString folder_;
    static inline bool created_ = false;
    static inline QString createError_;
    static inline QStringList failures_;
};

// Parameterized by table name, taken from kAllTables.
class TableSchemaOf : public TableSchema, public ::testing::WithParamInterface<const char*> {};

// Every field of the table in physical order, with type, width and decimals.
TEST_P(TableSchemaOf, FieldsMatchTheLayoutInOrder) {
    const QString table = QString::fromLatin1(GetParam());
    const ExpectedTable* expected = findExpected(table);
    ASSERT_NE(expected, nullptr);
    const std::vector<ExpectedField> fields = parseFields(expected->fields);
    // A mismatch here is an error in the expectation text, not in the created table.
    ASSERT_EQ(int(fields.size()), expected->fieldCount)
        << "the written-out field list of " << expected->name << " does not add up to its count";

    tables::Database db(folder_);
    ASSERT_TRUE(db.tableExists(table)) << "table " << expected->name << " was not created";
    const TableLayout layout = db.layout(table);

    EXPECT_EQ(layout.fields.size(), expected->fieldCount) << "field count of " << expected->name;
    // Fields are compared up to the shorter list. The two loops after it report the missing and
    // the extra ones.
    const int n = std::min<int>(layout.fields.size(), int(fields.size()));
    for (int i = 0; i < n; ++i) {
        const ExpectedField& want = fields[size_t(i)];
        const FieldDef& got = layout.fields.at(i);
        const std::string where =
            std::string(expected->name) + " field " + std::to_string(i + 1) + " (" + str(want.name) + ")";
        EXPECT_EQ(got.name.compare(want.name, Qt::CaseInsensitive), 0)
            << where << ": found field named " << str(got.name);
        // Decimals are taken from the layout only for Numeric fields, since expectations of other
        // types hold 0.
        EXPECT_EQ(describe(got.type, got.width, got.type == FieldType::Numeric ? got.decimals : 0),
                  describe(want.type, want.width, want.decimals))
            << where;
    }
    for (int i = n; i < int(fields.size()); ++i)
        ADD_FAILURE() << expected->name << " lacks field " << i + 1 << " (" << str(fields[size_t(i)].name) << ")";
    for (int i = n; i < layout.fields.size(); ++i)
        ADD_FAILURE() << expected->name << " has an extra field " << i + 1 << " (" << str(layout.fields.at(i).name)
                      << ")";
}

// Every index tag of the table: name, key fields in order, unique option; no other tag.
TEST_P(TableSchemaOf, IndexTagsMatch) {
    const QString table = QString::fromLatin1(GetParam());
    const ExpectedTable* expected = findExpected(table);
    ASSERT_NE(expected, nullptr);
    const TableLayout layout = layoutOf(table);

    QStringList gotNames;
    for (const IndexTag& tag : layout.tags) gotNames << tag.name;
    // The count check catches tags that are not expected. The loop below checks each expected tag.
    EXPECT_EQ(layout.tags.size(), int(expected->tags.size()))
        << expected->name << " has tags [" << str(gotNames.join(", ")) << "]";

    for (const ExpectedTag& want : expected->tags) {
        const IndexTag* got = nullptr;
        // If two tags had the same name regardless of case, the last one found would be checked.
        for (const IndexTag& tag : layout.tags)
            if (tag.name.compare(QLatin1String(want.name), Qt::CaseInsensitive) == 0) got = &tag;
        if (!got) {
            ADD_FAILURE() << expected->name << " lacks tag \"" << want.name << "\"";
            continue;
        }
        EXPECT_TRUE(sameNames(got->fields, keyList(want.keys)))
            << expected->name << " tag \"" << want.name << "\": key " << str(got->fields) << ", expected " << want.keys;
        EXPECT_EQ(got->unique, want.unique) << expected->name << " tag \"" << want.name << "\" unique";
    }
}

// The creators write no record.
TEST_P(TableSchemaOf, IsCreatedEmpty) {
    const QString table = QString::fromLatin1(GetParam());
    // The creators write no record into any table, system and control tables included.
    EXPECT_EQ(tables::countRecords(folder_, table), 0) << table.toStdString();
}

// The 38 tables in the creators' order. Each name is also used as the test-name suffix.
const char* const kAllTables[] = {
    "BOLD",   "BOLH",   "CARR",    "um",      "clas",     "cons",   "CTRL",   "delt",   "desc",   "DFT",
    "EACC",   "FLPW",   "IMPBOL",  "lbls",    "legl",     "man",    "plac",   "PRGD",   "PRGH",   "sicd",
    "sys",    "thir",   "rbTable", "rbField", "rbFolder", "rbItem", "rbJoin", "USER01", "USER02", "USER03",
    "USER04", "USER05", "USER06",  "USER07",  "USER08",   "USER09", "USER11", "proc",
};

// The generator returns the bare table name, so the test names read like
// ".../IsCreatedEmpty/proc". This needs every name to be letters and digits only.
INSTANTIATE_TEST_SUITE_P(AllTables, TableSchemaOf, ::testing::ValuesIn(kAllTables),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---------------------------------------------------------------------------------------------
// Whole-folder checks

TEST_F(TableSchema, CreatorsRunInTheFixedOrderOf38Tables) {
    QStringList expected;
    for (const char* t : kAllTables) expected << QString::fromLatin1(t);
    // Both lists must hold 38 tables before the order is compared.
    ASSERT_EQ(expected.size(), 38);
    ASSERT_EQ(int(expectedTables().size()), 38);
    // Joined into text so a failure shows both orders in full.
    EXPECT_EQ(str(common::TableCreators::allTablesInOrder().join(", ")), str(expected.join(", ")));
    EXPECT_TRUE(failures_.isEmpty()) << "failure messages shown: " << str(failures_.join(" | "));
}

TEST_F(TableSchema, FolderHoldsOneLowerCaseTableFilePerTableAndNoMemoOrIndexFiles) {
    QSet<QString> want;
    // File names are lower-cased, so "USER01" is expected as "user01.adt".
    for (const char* t : kAllTables) want << QString::fromLatin1(t).toLower() + ".adt";

    const QDir dir(folder_);
    QSet<QString> adt;
    // Only plain files are listed, and suffixes are compared regardless of case.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files)) {
        const QString suffix = f.suffix().toLower();
        if (suffix == "adt") adt << f.fileName();
        EXPECT_NE(suffix, "adm") << "memo file written: " << str(f.fileName());
        EXPECT_NE(suffix, "adi") << "index file written: " << str(f.fileName());
    }
    // Both directions are checked, so a missing table and an unexpected one are each reported.
    for (const QString& name : want) EXPECT_TRUE(adt.contains(name)) << "missing file " << str(name);
    for (const QString& name : adt) EXPECT_TRUE(want.contains(name)) << "unexpected table file " << str(name);
}

TEST_F(TableSchema, ReportListTableIsNotCreated) {
    tables::Database db(folder_);
    // RPTS is absent whether asked through a connection, by folder and lower-case name, or as a
    // file.
    EXPECT_FALSE(db.tableExists("RPTS"));
    EXPECT_FALSE(tables::tableExists(folder_, "rpts"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder_).filePath("rpts.adt")));
}

// The purge archive tables repeat the bill tables field for field (records are copied between them
// by position) and carry no index tag.
TEST_F(TableSchema, PurgeArchiveRepeatsBillTablesFieldForField) {
    // Each bill table is paired with its purge archive.
    const std::pair<const char*, const char*> pairs[] = {{"BOLH", "PRGH"}, {"BOLD", "PRGD"}};
    for (const auto& [bill, archive] : pairs) {
        const TableLayout a = layoutOf(bill);
        const TableLayout b = layoutOf(archive);
        // The field counts must match before the fields are compared position by position.
        ASSERT_EQ(a.fields.size(), b.fields.size()) << bill << " / " << archive;
        for (int i = 0; i < a.fields.size(); ++i) {
            const FieldDef& x = a.fields.at(i);
            const FieldDef& y = b.fields.at(i);
            EXPECT_EQ(x.name.compare(y.name, Qt::CaseInsensitive), 0)
                << archive << " field " << i + 1 << ": " << str(y.name) << " vs " << str(x.name);
            // Unlike the layout test, decimals are compared here for every type.
            EXPECT_EQ(describe(y.type, y.width, y.decimals), describe(x.type, x.width, x.decimals))
                << archive << " field " << i + 1 << " (" << str(x.name) << ")";
        }
        EXPECT_TRUE(b.tags.isEmpty()) << archive << " has index tags";
        // The bill tables themselves must have tags, so an archive with none is not an empty
        // comparison.
        EXPECT_FALSE(a.tags.isEmpty()) << bill << " has no index tags";
    }
}

// The counts that the layouts state, checked on the created files.
TEST_F(TableSchema, StatedFieldCounts) {
    const std::pair<const char*, int> counts[] = {
        {"BOLH", 92},   {"BOLD", 21}, {"CTRL", 74}, {"sys", 50},  {"CARR", 27}, {"desc", 21},
        {"DFT", 12},    {"lbls", 42}, {"man", 41},  {"legl", 21}, {"EACC", 17}, {"FLPW", 25},
        {"IMPBOL", 58}, {"proc", 89}, {"PRGH", 92}, {"PRGD", 21},
    };
    // Each count is checked on the table file as created, apart from the count written in its
    // expectation.
    for (const auto& [table, count] : counts) EXPECT_EQ(layoutOf(table).fields.size(), count) << table;
}

// A few fields whose exact declaration matters elsewhere: the first and last of the scheduling
// table, the carrier PRO counters, the line number, and the shipper numbers that tie tables together.
TEST_F(TableSchema, KeyFieldDeclarations) {
    struct Probe {
        const char* table;
        const char* field;
        const char* declared;
    };
    // A null declaration means the field must be absent. ardperformed and idperformed are absent
    // because the ar and i groups are built from the plain list, which has no performed fields.
    const Probe probes[] = {
        {"proc", "abactive", "Logical"},      {"proc", "arbeforeorafter", "Char 1"},
        {"proc", "aifilen", "Char 200"},      {"proc", "abfilen", "Char 50"},
        {"proc", "ardperformed", nullptr},    {"proc", "idperformed", nullptr},
        {"CARR", "ALastPro", "Numeric 19,0"}, {"CARR", "AProRangeHigh", "Numeric 19,0"},
        {"BOLD", "DLno", "AutoInc"},          {"PRGD", "DLno", "AutoInc"},
        {"BOLH", "HShipperNo", "Char 10"},    {"BOLD", "DShipperNo", "Char 10"},
        {"CTRL", "Cshpno", "Char 10"},        {"DFT", "vdftshipper", "Char 10"},
        {"FLPW", "UDFTSHIPPER", "Char 10"},   {"IMPBOL", "ShipperNo", "Char 10"},
        {"IMPBOL", "3rdPartyID", "Char 10"},  {"CTRL", "CoLogo", "Blob"},
        {"legl", "lrecmemo", "Memo"},         {"FLPW", "UPW", "Char 128"},
    };
    for (const Probe& p : probes) {
        const TableLayout layout = layoutOf(p.table);
        // fieldIndex gives -1 when the table has no field of that name.
        const int i = layout.fieldIndex(p.field);
        if (!p.declared) {
            EXPECT_EQ(i, -1) << p.table << " should have no field " << p.field;
            continue;
        }
        ASSERT_GE(i, 0) << p.table << " lacks " << p.field;
        const FieldDef& f = layout.fields.at(i);
        // Decimals are compared for every probe, so "Numeric 19,0" checks both width and decimals
        // of the PRO counters.
        EXPECT_EQ(describe(f.type, f.width, f.decimals), p.declared) << p.table << "." << p.field;
    }
}

}  // namespace
