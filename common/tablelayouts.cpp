// The layouts are written as data: one builder chain per table, in physical field order. Runs of
// numbered fields (HB01 ... HB10, qflag1 ... qflag45) are appended by `series`, with the number
// padded to the given number of digits.
#include "common/tablelayouts.h"

#include "common/userfields.h"

#include <stdexcept>

namespace common {

using tables::FieldDef;
using tables::FieldType;
using tables::IndexTag;
using tables::TableLayout;

namespace {

// Builds one TableLayout by chained calls. Each call appends to layout_ at once, so the order of
// the calls is the physical field order. Types that take no width get width 0 and decimals 0 from
// add's defaults.
class LayoutBuilder {
public:
    // Only the name is set here; the field and tag lists start empty, so a chain with no calls
    // yields a layout with no fields and no tags.
    explicit LayoutBuilder(const QString& name) { layout_.name = name; }

    // Appends one Char field of the given width, e.g. chr("HShipperNo", 10).
    LayoutBuilder& chr(const QString& field, int width) { return add(field, FieldType::Char, width); }
    // Several Char fields of one width, in the order given.
    LayoutBuilder& chars(const QStringList& fields, int width) {
        // Each name gets the same width, and the list order becomes field order: chars({"HCODPP",
        // "HCODCollect"}, 1) appends HCODPP, then HCODCollect.
        for (const QString& field : fields) add(field, FieldType::Char, width);
        return *this;
    }
    // The fixed-size types below pass no width, so their FieldDef carries width 0 and decimals 0.
    LayoutBuilder& integer(const QString& field) { return add(field, FieldType::Integer); }
    LayoutBuilder& shortInt(const QString& field) { return add(field, FieldType::ShortInt); }
    LayoutBuilder& dbl(const QString& field) { return add(field, FieldType::Double); }
    LayoutBuilder& curDouble(const QString& field) { return add(field, FieldType::CurDouble); }
    // The only call that sets decimals: numeric("ALastPro", 19, 0) gives a Numeric field 19 wide
    // with no decimals.
    LayoutBuilder& numeric(const QString& field, int width, int decimals) {
        return add(field, FieldType::Numeric, width, decimals);
    }
    LayoutBuilder& logical(const QString& field) { return add(field, FieldType::Logical); }
    LayoutBuilder& date(const QString& field) { return add(field, FieldType::Date); }
    LayoutBuilder& time(const QString& field) { return add(field, FieldType::Time); }
    LayoutBuilder& autoInc(const QString& field) { return add(field, FieldType::AutoInc); }
    LayoutBuilder& memo(const QString& field) { return add(field, FieldType::Memo); }
    LayoutBuilder& blob(const QString& field) { return add(field, FieldType::Blob); }

    // Fields named by `pattern` with %1 replaced by first ... last, each number padded with zeros
    // to `digits` digits: series("HB%1", 1, 10, 2, Logical) gives HB01 ... HB10.
    LayoutBuilder& series(const QString& pattern, int first, int last, int digits, FieldType type, int width = 0) {
        // QString::arg pads on the left with '0' up to `digits` characters. With digits 0 or 1
        // nothing is padded: sys gets qflag1 ... qflag45 and ctrl gets Copy1Name ... Copy6Name.
        // When last is below first the loop appends nothing.
        for (int n = first; n <= last; ++n) add(pattern.arg(n, digits, 10, QLatin1Char('0')), type, width);
        return *this;
    }

    // Appends the fields of another layout, in order.
    LayoutBuilder& fieldsOf(const TableLayout& other) {
        // Copies only the other layout's fields, never its tags. This is how the purge archives
        // repeat a bill layout without its indexes.
        layout_.fields += other.fields;
        return *this;
    }

    // A tag with its key expression: field names separated by ";".
    LayoutBuilder& tag(const QString& name, const QString& keyExpression, bool unique = false) {
        // The key is split on ';': "HBOLNO;HShipperNo;HDate;HConsignedto" gives a four-field key,
        // while a single name gives a one-field key. Tags are not unique unless asked.
        layout_.tags.append(IndexTag{name, keyExpression.split(QLatin1Char(';')), unique});
        return *this;
    }

    // Returns a copy, so the builder can still be appended to afterwards without changing what was
    // returned.
    TableLayout done() const { return layout_; }

private:
    // Every field goes through here; decimals stays 0 for every caller except numeric.
    LayoutBuilder& add(const QString& field, FieldType type, int width = 0, int decimals = 0) {
        layout_.fields.append(FieldDef{field, type, width, decimals});
        return *this;
    }

    // The layout being accumulated. Its name is fixed by the constructor and never changed.
    TableLayout layout_;
};

// ---- bills, shippers, system record ----

TableLayout bolhLayout() {
    // HC01 ... HC05 are Char 1 and HC06 ... HC10 are Char 10: two series calls share the pattern
    // but not the width. The first tag is the only unique one and spans four fields.
    return LayoutBuilder("BOLH")
        .integer("HBOLNO")
        .chr("HShipperNo", 10)
        .chr("HCarrierName", 40)
        .chr("HSCAC", 10)
        .chr("HCarrierNo", 10)
        .chr("HTrailerNo", 20)
        .chr("HSeal", 20)
        .date("HDate")
        .chars({"HConsignedto", "HConsAddress1", "HConsAddress2", "HConsAddress3", "HConsContact"}, 40)
        .chr("HConsPhone", 15)
        .chars({"HDeliveryAddress", "HDelAddress1", "HDelAddress2", "HDelAddress3", "HDelContact"}, 40)
        .chr("HDelPhone", 15)
        .chars({"HSpecIns", "HRoute", "HBOLMessage"}, 100)
        .chars({"HCustOrderNo", "HOurOrderNo", "HShipperPer"}, 30)
        .chr("HPRO", 40)
        .chr("HAgentPer", 30)
        .chr("Hprepaid", 10)
        .chars({"H3rdPartyName", "H3rdPartyAdd1", "H3rdPartyAdd2", "H3rdPartyAdd3"}, 40)
        .dbl("HTotalPcs")
        .dbl("HTotalWeight")
        .dbl("HTareWeight")
        .curDouble("HTotalCharges")
        .curDouble("HCODAmt")
        .curDouble("HCODFee")
        .chars({"HCODPP", "HCODCollect"}, 1)
        .chars({"HCODName", "HCODAddress1", "HCODAddress2", "HCODAddress3"}, 40)
        .chr("HCODPhone", 15)
        .chars({"HCODFlag1", "HCODFlag2"}, 1)
        .curDouble("HDeclaredValue")
        .chr("HDeclaredValuePer", 10)
        .curDouble("HChargesAdv")
        .curDouble("HReceived")
        .chr("HPlacardsReg1", 20)
        .chars({"HPlacardsReg1UM", "HPlacardsReg2UM", "HPlacardsReg3UM"}, 8)
        .chars({"HPlacardsReg2", "HPlacardsReg3"}, 20)
        .chr("HPlacardsSupplied", 1)
        .chr("HHazmatRegNo", 20)
        .series("HFlag%1", 1, 3, 2, FieldType::Char, 1)
        .chr("HDept", 20)
        .chr("HConsID", 20)
        .dbl("HNetWeight")
        .series("HB%1", 1, 10, 2, FieldType::Logical)
        .series("HC%1", 1, 5, 2, FieldType::Char, 1)
        .series("HC%1", 6, 10, 2, FieldType::Char, 10)
        .chars({"HCadd1", "HCadd2", "HCadd3"}, 40)
        .chars({"HCPhone", "HCFax"}, 15)
        .chr("H3rdID", 10)
        .tag("HBOLNO", "HBOLNO;HShipperNo;HDate;HConsignedto", true)
        .tag("CONSANDDATE", "HConsignedto;HDate")
        .tag("HPDATE", "HDate;HBOLNO;HShipperNo")
        .tag("HDATE", "HDate")
        .tag("CONSIGNEE ID", "HConsID")
        .tag("CARRIER NO", "HCarrierNo")
        .tag("CUST ORDER NO", "HCustOrderNo")
        .tag("OUR ORDER NO", "HOurOrderNo")
        .tag("PRO", "HPRO")
        // A shipper's bills in number order: the bill look-up counts and reads them through it.
        .tag("SHIPPERBOL", "HShipperNo;HBOLNO")
        .done();
}

// DLno is AutoInc, so each line gets its own number. DBOLNO1 keys on the first two fields of
// DBOLNO, which adds DLno as a third.
TableLayout boldLayout() {
    return LayoutBuilder("BOLD")
        .integer("DBolNo")
        .chr("DShipperNo", 10)
        .autoInc("DLno")
        .dbl("DQty")
        .chr("DUM", 4)
        .chr("DDesc", 75)
        .dbl("DWeight")
        .chr("DClass", 5)
        .chr("DMCFC", 10)
        .chr("DHM", 1)
        .dbl("DCharge")
        .chr("DNMFCSub", 2)
        .chr("DProdID", 20)
        .dbl("DQty2")
        .chr("DUM2", 4)
        .dbl("DTare")
        .dbl("DNet")
        .dbl("DMisc1")
        .integer("DMisc2")
        .chr("DMisc3", 10)
        .chr("DTQty", 15)
        .tag("DBOLNO1", "DBolNo;DShipperNo")
        .tag("DBOLNO", "DBolNo;DShipperNo;DLno")
        .done();
}

// CFlag01 ... CFlag05 and CFlag06 ... CFlag10 are appended by separate series calls with other
// fields between them, so the two runs are not adjacent in the record. The Copy%1Name and
// CShowFlag%1 runs use one digit, so they give Copy1Name and CShowFlag1.
TableLayout ctrlLayout() {
    return LayoutBuilder("CTRL")
        .chr("Cshpno", 10)
        .chars({"CoName", "CoAdd1", "CoAdd2", "CoAdd3"}, 40)
        .chars({"CoPhone", "CoFax"}, 15)
        .chr("CoEmail", 40)
        .chr("CoLocation", 30)
        .integer("CNxtBolNo")
        .shortInt("CNoCopies")
        .blob("CoLogo")
        .series("Copy%1Name", 1, 6, 1, FieldType::Char, 25)
        .chr("CDftShipper", 1)
        .chr("CDftPrepaid", 10)
        .chr("CShipLabelType", 1)
        .shortInt("CShipLabelCopies")
        .chr("CEmergencyContact", 35)
        .chr("CEmergencyPhone", 20)
        .chr("CDOTHazmatRegNo", 25)
        .chr("CDftMessage", 100)
        .series("CFlag%1", 1, 5, 2, FieldType::Char, 1)
        .chars(
            {"CLabelPrinterType", "CShowHazzard", "CShowPro", "CShowSCAC", "CShowCarrierNo", "CShowTrailer",
             "CShowSeal", "CShowCOD", "CShowDOTReg", "CShowPlacards", "CShowUM", "CShowNMFC", "CShowPDF", "CShowBOLNo"},
            1)
        .series("CShowFlag%1", 1, 5, 1, FieldType::Char, 1)
        .chr("CModBOLno", 1)
        .dbl("Cdclvalue")
        .chr("CdclPer", 10)
        .chars({"CShowSec7Sig", "cShowEmerResp", "cShowLblCarrier", "cShowLblPieces"}, 1)
        .chr("cdftBillToCD", 5)
        .chars({"cdftBillToName", "cdftBillToAdd1", "cdftBillToAdd2", "cdftBillToAdd3"}, 40)
        .series("CFlag%1", 6, 10, 2, FieldType::Char, 1)
        .chr("CdftCarrier", 40)
        .chr("CdftRoute", 100)
        .chr("CdftSpecInstCd", 10)
        .chars({"CdftSpecInst", "CdftBOLMessage"}, 100)
        .chr("CdftSec7SigName", 30)
        .chr("CdftItemCD", 20)
        .tag("SDFT", "CDftShipper")
        .done();
}

// With digits 0 the flags are unpadded: qflag1 ... qflag25 are Char 1, and qflag26 ... qflag45 are
// Logical. This table has no tags.
TableLayout sysLayout() {
    return LayoutBuilder("sys")
        .chr("qversion", 5)
        .chr("qusysbolno", 1)
        .integer("qsysbolno")
        .chars({"qmodbolno", "qprtondot"}, 1)
        .series("qflag%1", 1, 25, 0, FieldType::Char, 1)
        .series("qflag%1", 26, 45, 0, FieldType::Logical)
        .done();
}

// ---- master files ----

TableLayout consLayout() {
    // Both tags start with a name field and add a second field after it.
    return LayoutBuilder("cons")
        .chars({"BConsigned", "BConsAdd1", "BConsAdd2", "BConsAdd3"}, 40)
        .chars({"BSpecInst", "BRoute"}, 100)
        .chr("BDftCarrier", 40)
        .chr("BDftPrepaid", 10)
        .chr("BConsContact", 40)
        .chr("BConsPhone", 15)
        .chr("BConsID", 20)
        .chr("Bemail", 50)
        .chr("BDft3rdPartyID", 5)
        .chr("BDftDelName", 40)
        .tag("BCONSIGNED", "BConsigned;BConsAdd1")
        .tag("BCONSID", "BConsID;BConsigned")
        .done();
}

// Six 40-wide Char fields in the order given, then phone and third-party id.
TableLayout deltLayout() {
    return LayoutBuilder("delt")
        .chars({"mconsignedto", "mdelname", "mdeladd1", "mdeladd2", "mdeladd3", "mContact"}, 40)
        .chr("mPhone", 15)
        .chr("mDft3rdPartyID", 5)
        .tag("MDELNAME", "mconsignedto;mdelname;mdeladd1")
        .done();
}

// ACARRIER is unique, so two carriers of the same name cannot both be indexed. The three PRO
// numbers are Numeric 19,0, not Char.
TableLayout carrLayout() {
    return LayoutBuilder("CARR")
        .chars({"ACarrier", "AAddress1", "AAddress2", "AAddress3"}, 40)
        .chars({"APhone", "AFax"}, 15)
        .chars({"ASCAC", "ACarrierNo"}, 10)
        .chr("ADOTHazmatRegNo", 20)
        .chars({"AWeb", "AEmail"}, 50)
        .numeric("ALastPro", 19, 0)
        .numeric("AProRangeLow", 19, 0)
        .numeric("AProRangeHigh", 19, 0)
        .logical("AUsePro")
        .logical("AUseMod7")
        .chr("ALastMod7", 20)
        .series("ATrackA%1", 1, 5, 1, FieldType::Char, 100)
        .logical("ATrackStripDash")
        .integer("ATrackProPosition")
        .logical("AUseMod10")
        .logical("AUseMod11")
        .logical("AUseModYRC")
        .tag("ACARRIER", "ACarrier", true)
        .done();
}

// DMiscB1 ... DMiscB5 are one-digit Logical flags, so there is no zero padding.
TableLayout descLayout() {
    return LayoutBuilder("desc")
        .chars({"DDesc", "DDesc2"}, 75)
        .chr("DProdId", 20)
        .chr("DUM", 4)
        .dbl("Dweight")
        .chr("DClass", 5)
        .dbl("DCharge")
        .chr("DCode", 10)
        .chr("DHM", 1)
        .chr("DSub", 2)
        .chr("DUM2", 4)
        .dbl("DNetWeight")
        .dbl("DTareWeight")
        .chr("DMiscC", 10)
        .dbl("DMiscN")
        .integer("DMiscI")
        .series("DMiscB%1", 1, 5, 1, FieldType::Logical)
        .tag("DDESC", "DDesc")
        .tag("DPRODID", "DProdId")
        .done();
}

// One field and one tag, both named UUM.
TableLayout umLayout() {
    return LayoutBuilder("um").chr("UUM", 4).tag("UUM", "UUM").done();
}

// A single field and no index tag.
TableLayout clasLayout() {
    return LayoutBuilder("clas").chr("LClass", 5).done();
}

// Indexed by code only; the 100-wide description is not part of any key.
TableLayout sicdLayout() {
    return LayoutBuilder("sicd").chr("SICode", 10).chr("SIDesc", 100).tag("SICODE", "SICode").done();
}

// The J3ID key pairs the id with the name.
TableLayout thirLayout() {
    return LayoutBuilder("thir")
        .chr("j3id", 5)
        .chars({"j3name", "j3add1", "j3add2", "j3add3"}, 40)
        .tag("J3ID", "j3id;j3name")
        .done();
}

// The unique tag covers the pair, so one placard name may repeat with different units.
TableLayout placLayout() {
    return LayoutBuilder("plac")
        .chr("pPlacard", 20)
        .chr("pPlacardUM", 8)
        .tag("PPLACARD", "pPlacard;pPlacardUM", true)
        .done();
}

// ---- one-record settings tables and users ----

TableLayout dftLayout() {
    // vuser01 ... vuser10 come from three series calls in three widths: 01-05 are 10 wide, 06-07
    // are 20 wide, 08-10 are 2 wide.
    return LayoutBuilder("DFT")
        .chr("vweightdesc", 10)
        .series("vuser%1", 1, 5, 2, FieldType::Char, 10)
        .series("vuser%1", 6, 7, 2, FieldType::Char, 20)
        .series("vuser%1", 8, 10, 2, FieldType::Char, 2)
        .chr("vdftshipper", 10)
        .done();
}

// The yusedb series stops at 09, and yusedb11 is appended on its own, so the layout has no
// yusedb10. The yLabel and ypLabel runs are one-digit names in two widths: 1-3 are 10 wide and 4-6
// are 15 wide.
TableLayout lblsLayout() {
    return LayoutBuilder("lbls")
        .chars({"yCustOrderLabel", "ypCustOrderLabel"}, 20)
        .chars({"yOurOrderLabel", "ypOurOrderLabel"}, 15)
        .chars({"ySpecInst", "ypSpecInst"}, 22)
        .chars({"yRoute", "ypRoute", "yPerLabel", "ypPerLabel"}, 15)
        .chars({"yCarrierLabel", "ypCarrierLabel"}, 10)
        .chars({"yTrailerLabel", "ypTrailerLabel", "ySealLabel", "ypSealLabel"}, 15)
        .chars({"yDept", "ypDept"}, 6)
        .chr("yDOTHazLabel", 25)
        .chr("ypDOTHazLabel", 30)
        .series("yLabel%1", 1, 3, 1, FieldType::Char, 10)
        .series("yLabel%1", 4, 6, 1, FieldType::Char, 15)
        .series("yusedb%1", 1, 9, 2, FieldType::Logical)
        .logical("yusedb11")
        .series("ypLabel%1", 1, 3, 1, FieldType::Char, 10)
        .series("ypLabel%1", 4, 6, 1, FieldType::Char, 15)
        .done();
}

// All fields are Logical: muser01 ... muser10, named flags, then mother01 ... mother15. There are
// no tags.
TableLayout manLayout() {
    return LayoutBuilder("man")
        .logical("mpro")
        .logical("mscac")
        .series("muser%1", 1, 10, 2, FieldType::Logical)
        .logical("mcons")
        .logical("mdel")
        .logical("mfrtcharge")
        .logical("mbolmsg")
        .logical("mqty")
        .logical("mum")
        .logical("mqty2")
        .logical("mum2")
        .logical("mhm")
        .logical("mdesc")
        .logical("mweight")
        .logical("mclass")
        .logical("mnmfc")
        .logical("msub")
        .series("mother%1", 1, 15, 2, FieldType::Logical)
        .done();
}

// Three Memo fields, each with a Logical use flag and an Integer size field near it.
TableLayout leglLayout() {
    return LayoutBuilder("legl")
        .chr("lpw", 20)
        .logical("lrecuse")
        .memo("lrecmemo")
        .integer("lrecsize")
        .chr("lsub7signame", 40)
        .logical("ltwouse")
        .memo("ltwomem")
        .integer("ltwosize")
        .series("lflag%1", 1, 5, 1, FieldType::Char, 1)
        .series("lcheck%1", 1, 5, 1, FieldType::Logical)
        .memo("lthreememo")
        .logical("lthreeuse")
        .integer("lthreesize")
        .done();
}

// The two message bodies are Memo fields. The rest are fixed-width Char, Integer or Logical
// fields.
TableLayout eaccLayout() {
    return LayoutBuilder("EACC")
        .chr("Eaccount", 20)
        .chars({"EMailFrom", "EReplyto", "EFromName", "EUser"}, 40)
        .chr("EPass", 200)  // the mail password sealed under the data folder's key, never in clear
        .chr("Esmtp", 40)
        .integer("Eport")
        .chr("EAuthUserName", 100)
        .chr("EAuthPass", 50)
        .logical("EUseAuth")
        .chr("EConnectType", 10)
        .chr("EMSubject", 100)
        .memo("EMMsg1")
        .memo("EMMsg2")
        .logical("EMShowCustOrder")
        .logical("EMShowWebTracking")
        .done();
}

// recreateUsersTable's upgrade reads the UPW width from this layout and widens any narrower Char
// UPW of an existing table to it.
TableLayout flpwLayout() {
    return LayoutBuilder("FLPW")
        .chr("UNAME", 30)
        .chr("UPW", 128)  // a salted password hash, never the password itself
        .chr("ULVL", 1)
        .chr("UDFTSHIPPER", 10)
        .series("UBFLAG%1", 1, 10, 2, FieldType::Logical)
        .series("USFLAG%1", 1, 10, 2, FieldType::Char, 1)
        .chr("USHIPPERPER", 30)
        .tag("UNAME", "UNAME")
        .done();
}

// ---- import, archive, pick lists, scheduling, reports ----

TableLayout impbolLayout() {
    // Three tags, and SONO keys on the first field of ISONO. recreateImportTable keeps only SONO,
    // as a plain tag.
    return LayoutBuilder("IMPBOL")
        .date("Date")
        .chars({"ShipperNo", "CarrierNo"}, 10)
        .chr("CarrierName", 40)
        .chr("Custno", 20)
        .chars({"Name", "Address1", "Address2", "Address3"}, 40)
        .chr("City", 30)
        .chars({"State", "Zip"}, 10)
        .chr("Country", 30)
        .chr("Contact", 40)
        .chr("Phone", 15)
        .chars({"DelivertoName", "DelivertoAdd1", "DelivertoAdd2", "DelivertoAdd3", "DelivertoContact"}, 40)
        .chr("DelivertoPhone", 15)
        .chars({"ShipVia", "Pono", "Sono"}, 30)
        .chr("WhoPay", 10)
        .chr("SpecInst", 100)
        .curDouble("CODAmt")
        .curDouble("CODFee")
        .dbl("Qty")
        .chr("Um", 4)
        .chr("ItemCd", 20)
        .chr("ItemDesc", 75)
        .dbl("Tare")
        .dbl("Net")
        .dbl("Weight")
        .chr("Class", 5)
        .chr("Nmfc", 10)
        .chr("Nmfcsub", 2)
        .dbl("Qty2")
        .chr("Um2", 4)
        .chr("HM", 1)
        .chr("ProNo", 40)
        .chr("3rdPartyID", 10)
        .chars({"3rdPartyName", "3rdPartyAdd1", "3rdPartyAdd2", "3rdPartyAdd3"}, 40)
        .logical("BtchCD")
        .series("Flg%1", 1, 5, 2, FieldType::Char, 1)
        .integer("Boldlines")
        .chr("OtherD", 15)
        .dbl("Misc1")
        .integer("Misc2")
        .chr("Misc3", 10)
        .tag("ISONO", "Sono;ItemCd")
        .tag("CUSTNO", "Custno")
        .tag("SONO", "Sono")
        .done();
}

// A pick-list table: one Char field named like the table in lower case, one unique tag named like
// the table.
TableLayout pickListLayout(const QString& table, int width) {
    // For "USER01" with width w this gives the field "user01" of Char w and a unique tag "USER01"
    // keyed on that field.
    return LayoutBuilder(table).chr(table.toLower(), width).tag(table, table.toLower(), true).done();
}

// One group of scheduling fields. `performed`: with the performed date and time after `days`;
// `filenWidth`: width of the file-name field; `tail`: the Char 200 fields after it (path, map or
// path, opath).
void procGroup(LayoutBuilder& b, const QString& prefix, bool performed, int filenWidth, const QStringList& tail) {
    // Fields in order: active, date, time, days, then, if performed, dperformed and tperformed,
    // then check1 ... check5, filen, and one Char 200 per tail entry. For prefix "ab" that gives
    // abactive ... abcheck5, abfilen (50) and abpath.
    b.logical(prefix + "active").date(prefix + "date").time(prefix + "time").integer(prefix + "days");
    if (performed) b.date(prefix + "dperformed").time(prefix + "tperformed");
    b.series(prefix + "check%1", 1, 5, 1, FieldType::Logical);
    b.chr(prefix + "filen", filenWidth);
    for (const QString& field : tail) b.chr(prefix + field, 200);
}

// Field count: ab 13, b 13, ai 14, i 12, oai 12, oi 12, ar 12, plus arbeforeorafter, for 89
// fields. The ai, i, oai and oi groups have 200-wide file names.
TableLayout procLayout() {
    LayoutBuilder b("proc");
    procGroup(b, "ab", true, 50, {"path"});
    procGroup(b, "b", true, 50, {"path"});
    procGroup(b, "ai", true, 200, {"path", "map"});
    procGroup(b, "i", false, 200, {"path", "map"});
    procGroup(b, "oai", false, 200, {"path", "map"});
    procGroup(b, "oi", false, 200, {"path", "map"});
    procGroup(b, "ar", false, 50, {"path", "opath"});
    b.chr("arbeforeorafter", 1);
    return b.done();
}

// Unlike procLayout, every group has its performed fields and a 50-wide file name: 13 + 13 + 4×14
// + 14 + 1 = 97 fields. This layout is not in allTableLayouts, so looking up "PROC" by name
// returns procLayout, not this one.
TableLayout recreatedProc() {
    LayoutBuilder b("PROC");
    procGroup(b, "ab", true, 50, {"path"});
    procGroup(b, "b", true, 50, {"path"});
    for (const char* prefix : {"ai", "i", "oai", "oi"}) procGroup(b, prefix, true, 50, {"path", "map"});
    procGroup(b, "ar", true, 50, {"path", "opath"});
    b.chr("arbeforeorafter", 1);
    return b.done();
}

// Appended after proc in buildAll. The header describes RPTS as built only by the report-table
// re-creation.
TableLayout rptsLayout() {
    return LayoutBuilder("RPTS")
        .chars({"rptname", "rptdesc"}, 50)
        .integer("rptnumber")
        .blob("rptrbrpt")
        .chr("rptfilepath", 200)
        .chr("rptselshipper", 10)
        .date("rptseldatefrom")
        .date("rptseldateto")
        .series("rptopt%1", 1, 10, 2, FieldType::Logical)
        .tag("RPTNAME", "rptname")
        .done();
}

// The report builder's tables that follow have no tags. rbTableLayout has two 60-wide Char fields.
TableLayout rbTableLayout() {
    return LayoutBuilder("rbTable").chars({"TableName", "TableAlias"}, 60).done();
}

// Four 60-wide names, then five one-character flags.
TableLayout rbFieldLayout() {
    return LayoutBuilder("rbField")
        .chars({"TableName", "FieldName", "FieldAlias", "DataType"}, 60)
        .chars({"Selectable", "Searchable", "Sortable", "AutoSearch", "Mandatory"}, 1)
        .done();
}

// FolderId is AutoInc. ParentId is a plain Integer.
TableLayout rbFolderLayout() {
    return LayoutBuilder("rbFolder").autoInc("FolderId").chr("Name", 60).integer("ParentId").done();
}

// ItemId is AutoInc. Modified and Deleted are Double fields, not Date fields.
TableLayout rbItemLayout() {
    return LayoutBuilder("rbItem")
        .autoInc("ItemId")
        .integer("FolderId")
        .chr("Name", 60)
        .integer("Size")
        .integer("ItemType")
        .dbl("Modified")
        .dbl("Deleted")
        .blob("Template")
        .done();
}

// The two field-name lists are Char 255, the widest Char fields in this file.
TableLayout rbJoinLayout() {
    return LayoutBuilder("rbJoin")
        .chars({"TableName1", "TableName2", "JoinType"}, 60)
        .chr("FieldNames1", 255)
        .chr("Operators", 60)
        .chr("FieldNames2", 255)
        .done();
}

// The purge archive repeats a bill layout field for field, without its tags.
TableLayout archiveOf(const QString& name, const TableLayout& source) {
    // The new name with a copy of the source's fields and no tags.
    return LayoutBuilder(name).fieldsOf(source).done();
}

// bold and bolh are built once and reused for PRGD and PRGH, so each archive has the same fields
// as its bill table. The vector order is the creation order: the fixed tables first, then the pick
// lists, then proc, then RPTS.
QVector<TableLayout> buildAll() {
    const TableLayout bold = boldLayout();
    const TableLayout bolh = bolhLayout();
    QVector<TableLayout> all{
        bold,
        bolh,
        carrLayout(),
        umLayout(),
        clasLayout(),
        consLayout(),
        ctrlLayout(),
        deltLayout(),
        descLayout(),
        dftLayout(),
        eaccLayout(),
        flpwLayout(),
        impbolLayout(),
        lblsLayout(),
        leglLayout(),
        manLayout(),
        placLayout(),
        archiveOf("PRGD", bold),
        archiveOf("PRGH", bolh),
        sicdLayout(),
        sysLayout(),
        thirLayout(),
        rbTableLayout(),
        rbFieldLayout(),
        rbFolderLayout(),
        rbItemLayout(),
        rbJoinLayout(),
    };
    // Pick-list layouts are appended in the order pickLists() returns them, each with that entry's
    // own width.
    for (const UserField& f : pickLists()) all.append(pickListLayout(QString(f.table), f.listWidth));
    all.append(procLayout());
    all.append(rptsLayout());
    return all;
}

// A linear scan that ignores letter case, so "MAN" finds the "man" layout. The first match wins.
// The pointer points into the static vector from allTableLayouts, so it stays valid after the
// call.
const TableLayout* findLayout(const QString& table) {
    for (const TableLayout& layout : allTableLayouts())
        if (layout.name.compare(table, Qt::CaseInsensitive) == 0) return &layout;
    return nullptr;
}

}  // namespace

// Built on the first call only. As a function-local static, it is initialised once even when first
// called from several threads.
const QVector<TableLayout>& allTableLayouts() {
    static const QVector<TableLayout> all = buildAll();
    return all;
}

// Returns a reference into the shared vector. Callers that need changes, such as the re-creators,
// copy it first.
const TableLayout& tableLayout(const QString& table) {
    if (const TableLayout* layout = findLayout(table)) return *layout;
    throw std::out_of_range("no table named " + table.toStdString());
}

// Uses the same case-insensitive search as tableLayout, but returns false instead of throwing.
bool isKnownTable(const QString& table) {
    return findLayout(table) != nullptr;
}

// Built once on first use and kept apart from allTableLayouts.
const TableLayout& recreatedProcLayout() {
    static const TableLayout layout = recreatedProc();
    return layout;
}

// The lambda runs once, on the first call. The list keeps pickLists() order, with each name as its
// entry's table.
const QStringList& pickListTables() {
    static const QStringList tables = [] {
        QStringList names;
        for (const UserField& f : pickLists()) names << QString(f.table);
        return names;
    }();
    return tables;
}

}  // namespace common
